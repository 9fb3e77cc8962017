#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/dates.h"

// Pieces the calendar pages (week, month, year) share.
namespace zorvel {

// The page's code-page declaration, the same on every page the program writes.
inline constexpr const char* kCharsetMetaLine =
    "<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>";

// The body line with the season's background for a month (1 … 12).
std::string seasonBodyLine(int month);

// The local date on which the file was last written, on the program's clock (shifted as the
// platform's); raises the file error when it cannot be read.
Date fileModifiedDate(const std::filesystem::path& path, std::int64_t clockShift);

}  // namespace zorvel
