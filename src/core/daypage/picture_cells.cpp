#include "daypage/picture_cells.h"

#include "run/run_state.h"

namespace zorvel {

void CellInternalPicture(RunState& rs) {
    (void)rs;
}
void CellNoPicture(RunState& rs) {
    (void)rs;
}

}  // namespace zorvel
