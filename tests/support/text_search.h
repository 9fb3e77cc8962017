#pragma once

#include <cstddef>
#include <string_view>

namespace zorvel::testing {

// True when part occurs anywhere in text.
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// How often part occurs in text, overlapping occurrences included.
inline std::size_t count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string_view::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

}  // namespace zorvel::testing
