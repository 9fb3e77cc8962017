#include "common/paths.h"

#include "common/cp1251.h"

namespace zorvel {
namespace fs = std::filesystem;

std::optional<fs::path> findCaseInsensitive(const fs::path& base, std::string_view relative) {
    fs::path current = base;
    for (const auto& component : fs::path(std::string(relative))) {
        const std::string wanted = component.string();
        if (wanted.empty() || wanted == "/")
            continue;
        std::error_code ec;
        if (fs::exists(current / wanted, ec)) {
            current /= wanted;
            continue;
        }
        const std::string wantedLower = toLowerRu(wanted);
        std::optional<fs::path> match;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (toLowerRu(it->path().filename().string()) == wantedLower) {
                match = it->path();
                break;
            }
        }
        if (!match)
            return std::nullopt;
        current = *match;
    }
    return current;
}

bool plainFileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string cutBeforeFirstDot(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace zorvel
