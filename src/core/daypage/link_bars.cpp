#include "daypage/link_bars.h"

#include "run/run_state.h"

namespace zorvel {

void DownLinks(RunState& rs) {
    (void)rs;
}
void TakeLinks(RunState& rs, const std::string& folder) {
    (void)rs;
    (void)folder;
}

}  // namespace zorvel
