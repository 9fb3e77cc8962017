#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

// FAKETIME read by the program itself. The release `zorvel` is linked statically, so the
// faketime wrapper's preloaded library cannot reach its clock; `faketime '2024-02-29 18:00'
// zorvel` must still build the pages of that day, as the guide and the manual page promise.
namespace zorvel {

// The seconds to add to the system's clock for the FAKETIME text: an offset ("-88295019", as
// the wrapper passes a date, or "+2d", "-1.5h", "+1y": s, m, h, d, y) or a local date and time
// ("2024-02-29 18:00:00", "@2024-02-29 18:00:00") taken as the current moment. Nothing for an
// empty or unknown text.
std::optional<std::int64_t> fakedClockShift(std::string_view faketime, std::time_t realNow);

// The shift to apply in this process: nothing when FAKETIME is unset or the C library's clock
// already differs from the kernel's (the preloaded library works, as in a dynamic build).
std::int64_t processClockShift();

}  // namespace zorvel
