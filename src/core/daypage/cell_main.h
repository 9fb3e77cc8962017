#pragma once

#include <string>

namespace zorvel {

struct RunState;

// The information cell of the day page.
void CellMain(RunState& rs);

}  // namespace zorvel
