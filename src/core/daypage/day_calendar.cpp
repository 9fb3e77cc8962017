#include "daypage/day_calendar.h"

#include "run/run_state.h"

namespace zorvel {

void DayCalendar(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
