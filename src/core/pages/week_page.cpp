#include "pages/week_page.h"

#include "run/run_state.h"

namespace zorvel {

void Week(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
