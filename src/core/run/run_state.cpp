#include "run/run_state.h"

#include "common/errors.h"

namespace zorvel {

data::Recordset& RunState::calendar() {
    if (!CalendarRs)
        throw RuntimeError(err::kObjectNotSet);
    return *CalendarRs;
}

data::Recordset& RunState::myDates() {
    if (!MyDatesRs)
        throw RuntimeError(err::kObjectNotSet);
    return *MyDatesRs;
}

}  // namespace zorvel
