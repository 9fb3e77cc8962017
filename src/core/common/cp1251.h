#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text inside the program is UTF-8; files the program writes or reads are windows-1251.
namespace zorvel {

// A character with no windows-1251 form becomes "?"; invalid UTF-8 bytes too.
std::string utf8ToCp1251(std::string_view utf8);
// The same, appended to `out`.
void appendCp1251(std::string& out, std::string_view utf8);
// Room the encoder may write past the converted text: it stores whole blocks ahead.
inline constexpr std::size_t kCp1251Slack = 16;
// The same, written to `out`, which has room for utf8.size() + kCp1251Slack bytes: every
// character takes at least one byte in UTF-8 and exactly one in windows-1251, so the text never
// grows. Returns the number of bytes written.
std::size_t encodeCp1251(std::string_view utf8, char* out);

// Byte 0x98 (no character in windows-1251) becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view cp1251);

// Upper-case with the Russian rules (ё included); other characters are kept.
std::string toUpperRu(std::string_view utf8);
std::string toLowerRu(std::string_view utf8);
// toLowerRu(a) == toLowerRu(b), without building either when both are plain ASCII.
bool equalsIgnoringCaseRu(std::string_view a, std::string_view b);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);

}  // namespace zorvel
