#pragma once

namespace zorvel {

// The title of the program's message boxes.
inline constexpr const char* kProgramTitle = "Zorvel";

}  // namespace zorvel
