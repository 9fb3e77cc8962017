#pragma once

#include <ostream>
#include <string_view>

// A test parameter with a name prints as that name. CTest lists each case with what its
// parameter prints; the raw bytes GoogleTest prints otherwise hold addresses, so the listed
// names would change from build to build. A file brings it in with `using testing::PrintTo;`
// in the namespace of its parameter types.
namespace zorvel::testing {

template <typename Param>
requires requires(const Param& param) {
    std::string_view(param.name);
}
void PrintTo(const Param& param, std::ostream* out) {
    *out << std::string_view(param.name);
}

}  // namespace zorvel::testing
