#include "daypage/cell_main.h"

#include "run/run_state.h"

namespace zorvel {

void CellMain(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
