#pragma once

#include <string>

namespace zorvel {

struct RunState;

// Chooses the desktop picture from the picture folder; empty when there is none.
std::string GetPictsFromList(RunState& rs);
// A whole number from 1 to count.
int RndPicture(RunState& rs, int count);

}  // namespace zorvel
