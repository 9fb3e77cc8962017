#pragma once

#include <string>

namespace zorvel {

struct RunState;

// Today's remaining TV programmes from the listing file, into the given page file.
void TakeListTV(RunState& rs, int pageFile);

}  // namespace zorvel
