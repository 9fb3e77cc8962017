#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The text of an address book or calendar file, checked before any reader sees it: not too
// large, not binary, UTF-8; and its content lines with folded continuations joined.
namespace zorvel::datesio {

// Larger files are refused: an address book with photos stays well below it.
inline constexpr std::uintmax_t kMaxImportBytes = 64u << 20;

// The file's bytes, UTF-8 without a byte order mark; ImportError (Russian, with the line) for a
// missing, unreadable, too large, binary or non-UTF-8 file.
std::string readImportFile(const std::filesystem::path& path);

// The same checks on text already in memory.
std::string checkedText(std::string text);

// A content line after unfolding: "NAME;PARAM=x:value", and the line of the file it starts on.
struct ContentLine {
    std::string text;
    int line = 0;
};

// Joins lines folded with a leading blank or tab, and quoted-printable values continued by a
// final "="; empty lines are dropped.
std::vector<ContentLine> unfoldLines(std::string_view text);

// The line number (from 1) of the byte at `offset`.
int lineOf(std::string_view text, std::size_t offset);

}  // namespace zorvel::datesio
