#include "dialogs/html_color.h"

#include <cstdio>

namespace zorvel::settingsui {

std::string htmlColorText(std::uint32_t color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(color));
    std::string digits = buffer;
    if (digits.size() < 6)
        digits.insert(0, 6 - digits.size(), '0');
    // The digits read BBGGRR: swap the outer pairs to get red, green, blue.
    return "#" + digits.substr(4, 2) + digits.substr(2, 2) + digits.substr(0, 2);
}

}  // namespace zorvel::settingsui
