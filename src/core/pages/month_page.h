#pragma once

namespace zorvel {

struct RunState;

// Rebuilds "month.htm" (and swaps the boot logo) on the first run of a month.
void NewMonth(RunState& rs);

}  // namespace zorvel
