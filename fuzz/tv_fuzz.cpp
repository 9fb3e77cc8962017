// Any listing bytes, read at any minute of 5 March 2024, end normally or with the type mismatch
// of a bad number or end time; every programme line formats the same way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "daypage/tv_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const zorvel::DateTime now{zorvel::Date{2024, 3, 5},
                               zorvel::TimeOfDay{data[0] % 24, data[1] % 60, 0}};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    try {
        zorvel::TVListingFromBytes(bytes, now);
    } catch (const zorvel::RuntimeError& e) {
        if (e.number() != zorvel::err::kTypeMismatch)
            std::abort();
    }
    try {
        const std::string line(bytes.substr(0, bytes.find('\r')));
        zorvel::FormatTVLine(line, " х/ф ", now);
        zorvel::FormatTVLine(line, " ", now);
    } catch (const zorvel::RuntimeError& e) {
        if (e.number() != zorvel::err::kTypeMismatch)
            std::abort();
    }
    return 0;
}
