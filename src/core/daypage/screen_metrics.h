#pragma once

namespace zorvel {

struct RunState;

// The screen and cell sizes shared by the day page cells; each reads its settings and raises
// 13 or 6 for a setting that is no number or too large.
int ScreenWidth(RunState& rs);
int InfoWidth(RunState& rs);
int BaseFontSize(RunState& rs);

}  // namespace zorvel
