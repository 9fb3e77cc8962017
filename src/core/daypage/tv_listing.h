#pragma once

#include <string>
#include <string_view>

#include "common/dates.h"

namespace zorvel {

struct RunState;

// Today's remaining TV programmes from the listing file, into the given page file.
void TakeListTV(RunState& rs, int pageFile);

// One programme line (UTF-8) with its genre label: its page text, or "" when the programme
// ended before `now`. Raises 13 for an end time that is no time of day.
std::string FormatTVLine(const std::string& line, const std::string& genre, const DateTime& now);

// What TakeListTV writes after its opening line for a listing of these windows-1251 bytes
// (UTF-8, without the closing "</p>"); raises the error that ends the listing.
std::string TVListingFromBytes(std::string_view bytes, const DateTime& now);

}  // namespace zorvel
