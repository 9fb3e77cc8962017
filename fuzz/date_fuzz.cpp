// Every text the date parser accepts is a valid date that survives its own short-date form;
// every accepted time of day lies within the day.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto date = zorvel::parseDate(text)) {
        if (!zorvel::isValidDate(*date))
            std::abort();
        const auto again = zorvel::parseDate(zorvel::shortDate(*date));
        if (!again || !(*again == *date))
            std::abort();
    }
    if (const auto time = zorvel::parseTime(text)) {
        if (time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59 ||
            time->second < 0 || time->second > 59) {
            std::abort();
        }
    }
    return 0;
}
