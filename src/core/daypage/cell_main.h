#pragma once

#include <string>

#include "daypage/day_page_inputs.h"

namespace zorvel {

struct RunState;

// The information cell of the day page.
void CellMain(RunState& rs, const DayPageInputs& in);

}  // namespace zorvel
