// Any bytes in "mylinks.txt" give well-formed link lines: the first without "<br>", every later
// one with it, each a whole anchor.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "daypage/link_bars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = zorvel::LinkLinesFromBytes(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view head = i == 0 ? "<a href='" : "<br><a href='";
        if (!line.starts_with(head) || !line.ends_with("</a>") ||
            line.find("' class='MyLinks'>") == std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
