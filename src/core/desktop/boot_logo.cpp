#include "desktop/boot_logo.h"

#include "run/run_state.h"

namespace zorvel {

void ReplaceWinLogo(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
