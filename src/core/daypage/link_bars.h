#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

struct RunState;

// The link bar at the bottom of the day page.
void DownLinks(RunState& rs);
// The user's own links from "mylinks.txt" in the given folder (ending in "/").
void TakeLinks(RunState& rs, const std::string& folder);

// The page lines (UTF-8) that a "mylinks.txt" of these windows-1251 bytes yields.
std::vector<std::string> LinkLinesFromBytes(std::string_view bytes);

}  // namespace zorvel
