#pragma once

#include <string>

namespace zorvel {

struct RunState;

// The small month grid of the day page, into the given page file.
void SmallMonth(RunState& rs, int pageFile);

}  // namespace zorvel
