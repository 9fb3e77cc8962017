#pragma once

#include <string_view>

namespace zorvel {

struct RunState;

// How a run ended, for the exit status of the process.
enum class RunOutcome { kDone, kDayPageNotWritten };

// The entry procedure: "/p" shows the settings window, "/1" … "/3" store a picture mode, and
// everything else runs unattended: pages, the browser when asked for, shut-down.
RunOutcome Main(RunState& rs, std::string_view commandLine);

// Closes the database objects (unless SafeMode) and every open file.
void CloseAll(RunState& rs);

}  // namespace zorvel
