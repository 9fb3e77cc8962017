#include "desktop/picture_rotation.h"

#include "run/run_state.h"

namespace zorvel {

std::string GetPictsFromList(RunState& rs) {
    (void)rs;
    return {};
}
int RndPicture(RunState& rs, int count) {
    (void)rs;
    return count > 0 ? 1 : 0;
}

}  // namespace zorvel
