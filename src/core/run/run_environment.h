#pragma once

#include <string>

namespace zorvel {

struct RunState;

// Opens the run log, finds the folders, opens the day page and the databases, decides SafeMode.
void OpenAll(RunState& rs);

// The Windows directory; on POSIX the configured one, else the program folder.
std::string Windir(RunState& rs);

// The program folder as AppDir: with one final separator.
std::string appDirOf(const std::string& programFolder);

}  // namespace zorvel
