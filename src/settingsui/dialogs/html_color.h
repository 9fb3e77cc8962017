#pragma once

#include <cstdint>
#include <string>

namespace zorvel::settingsui {

// The HTML colour text of a colour dialog value 0x00BBGGRR: "#RRGGBB" in upper-case hexadecimal.
// Values with a non-zero high byte are cut the same way, so they keep the same pairs of digits.
std::string htmlColorText(std::uint32_t color);

}  // namespace zorvel::settingsui
