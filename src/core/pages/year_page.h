#pragma once

namespace zorvel {

struct RunState;

// Rebuilds "year.htm" when it is missing or shows another year.
void YearPage(RunState& rs);

}  // namespace zorvel
