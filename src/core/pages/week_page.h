#pragma once

namespace zorvel {

struct RunState;

// Rebuilds "week.htm" when it is missing or on the first run of a Monday.
void Week(RunState& rs);

}  // namespace zorvel
