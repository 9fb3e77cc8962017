#pragma once

#include <string>

namespace zorvel {

struct RunState;

// The picture cell of the built-in picture mode.
void CellInternalPicture(RunState& rs);
// The cell without a picture (with the include file when asked for).
void CellNoPicture(RunState& rs);

}  // namespace zorvel
