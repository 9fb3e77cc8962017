#include "daypage/small_month.h"

#include "run/run_state.h"

namespace zorvel {

void SmallMonth(RunState& rs, int pageFile) {
    (void)rs;
    (void)pageFile;
}

}  // namespace zorvel
