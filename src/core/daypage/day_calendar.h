#pragma once

#include "daypage/day_page_inputs.h"

namespace zorvel {

struct RunState;

// Writes the day page into PageFile; returns what it worked out for the cells.
DayPageInputs DayCalendar(RunState& rs);

}  // namespace zorvel
