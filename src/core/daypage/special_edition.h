#pragma once

#include <string>

namespace zorvel {

struct RunState;

// Copies the include file's lines into the day page.
void SpecialEdition(RunState& rs, const std::string& includeFileName);

}  // namespace zorvel
