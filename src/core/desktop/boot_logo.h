#pragma once

#include <string>

namespace zorvel {

struct RunState;

// Swaps the boot logo for the month's calendar picture, or puts the original back.
void ReplaceWinLogo(RunState& rs);

}  // namespace zorvel
