#pragma once

#include <string>
#include <vector>

namespace zorvel {

struct RunState;

// Chooses the desktop picture from the picture folder; empty when there is none.
std::string GetPictsFromList(RunState& rs);
// A whole number from 1 to count.
int RndPicture(RunState& rs, int count);

// The ordinary files of a folder (no folders, no hidden files), sorted by name so that the
// walk through the pictures is the same from run to run. A missing folder lists nothing;
// an unreadable one raises the file error.
std::vector<std::string> ordinaryFiles(const std::string& folder);
// Whether the folder holds at least one ordinary file; never throws.
bool hasOrdinaryFile(const std::string& folder);

}  // namespace zorvel
