#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sources.h"

// "names.htm": every name of the name-day table with its days, in alphabetical order.
namespace zorvel::datatool {

// The page as UTF-8 lines joined by "\n".
std::string namesPage(const std::vector<DayText>& days);

// Writes it in windows-1251 with CR LF line ends, as every page of the program folder.
void writeNamesPage(const std::filesystem::path& file, const std::vector<DayText>& days);

}  // namespace zorvel::datatool
