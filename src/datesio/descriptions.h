#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Descriptions the personal-dates table can hold and the pages can print: the pages are written
// in windows-1251, and a description is one line of bounded length.
namespace zorvel::datesio {

// The longest description stored, in characters (the largest text field of the original
// database format); a longer one is cut and ends in "…".
inline constexpr std::size_t kMaxDescriptionChars = 255;

struct StorableText {
    std::string text;
    // Some character had no windows-1251 form and was replaced.
    bool replaced = false;
    // The text was cut to kMaxDescriptionChars.
    bool shortened = false;
};

// `utf8` (valid UTF-8) on one line, blanks collapsed, Latin letters with marks reduced to their
// base letters and other characters outside windows-1251 replaced by "?", at most
// kMaxDescriptionChars characters.
StorableText storableDescription(std::string_view utf8);

}  // namespace zorvel::datesio
