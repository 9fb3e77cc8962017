#include "pages/month_page.h"

#include "run/run_state.h"

namespace zorvel {

void NewMonth(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
