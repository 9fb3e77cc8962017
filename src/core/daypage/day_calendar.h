#pragma once

namespace zorvel {

struct RunState;

// Writes the day page into PageFile.
void DayCalendar(RunState& rs);

}  // namespace zorvel
