#pragma once

#include <string>

#include "daypage/day_page_inputs.h"

namespace zorvel {

struct RunState;

// The picture cell of the built-in picture mode.
void CellInternalPicture(RunState& rs, const DayPageInputs& in);
// The cell without a picture (with the include file when asked for).
void CellNoPicture(RunState& rs);

}  // namespace zorvel
