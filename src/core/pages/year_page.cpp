#include "pages/year_page.h"

#include "run/run_state.h"

namespace zorvel {

void YearPage(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
