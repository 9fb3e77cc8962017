#include "daypage/tv_listing.h"

#include "run/run_state.h"

namespace zorvel {

void TakeListTV(RunState& rs, int pageFile) {
    (void)rs;
    (void)pageFile;
}

}  // namespace zorvel
