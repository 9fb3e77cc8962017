#pragma once

#include <string>

#include "common/values.h"

namespace zorvel {

// Screen sizes and window positions are kept in twips, a fixed 15 to the pixel.
inline constexpr long kTwipsPerPixel = 15;

// Whole pixels of a distance in twips, rounded half to even.
inline int pixelsFromTwips(double twips) {
    return static_cast<int>(roundHalfEven(twips / kTwipsPerPixel));
}

// A distance in pixels as the settings store keeps it in twips.
inline std::string twipsText(int pixels) {
    return formatSingle(static_cast<float>(pixels * kTwipsPerPixel));
}

}  // namespace zorvel
