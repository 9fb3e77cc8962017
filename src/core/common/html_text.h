#pragma once

#include <string>
#include <string_view>

// Outside text on its way into a page: it shows as text and never becomes markup.
namespace zorvel {

// "&", "<" and ">" as character references; every other byte as it is (any code page).
std::string escapeHtmlText(std::string_view text);

// A path (UTF-8) as it goes into a quoted "file:///" attribute: quotes, angle brackets,
// control characters, "%", "#", "?", bytes that are no UTF-8 and characters windows-1251 has no
// form for are percent-encoded; everything else, Cyrillic and blanks included, stays as it is.
std::string fileUrlPath(std::string_view utf8Path);

}  // namespace zorvel
