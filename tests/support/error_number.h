#pragma once

#include <functional>

#include "common/errors.h"

namespace zorvel::testing {

// The number of the run-time error the call raises; 0 when it raises none.
inline int errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace zorvel::testing
