#pragma once

#include <string>

namespace zorvel {

struct RunState;

// The link bar at the bottom of the day page.
void DownLinks(RunState& rs);
// The user's own links from "mylinks.txt" in the given folder (ending in "/").
void TakeLinks(RunState& rs, const std::string& folder);

}  // namespace zorvel
