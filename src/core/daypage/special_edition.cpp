#include "daypage/special_edition.h"

#include "run/run_state.h"

namespace zorvel {

void SpecialEdition(RunState& rs, const std::string& includeFileName) {
    (void)rs;
    (void)includeFileName;
}

}  // namespace zorvel
