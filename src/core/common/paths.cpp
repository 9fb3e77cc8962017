/*
 * Finds files whose names are given without regard to letter case, and offers small helpers for
 * path text and file checks. The lookup descends one component at a time, trying the exact name
 * first and reading the folder only when that fails. Nothing is kept between calls.
 */
#include "common/paths.h"

#include <dirent.h>

#include "common/cp1251.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

// The first entry of the folder whose name matches without regard to case. Reads the names
// only: a directory iterator builds a path per entry, which costs more than the whole match.
std::optional<std::string> entryIgnoringCase(const fs::path& folder, std::string_view wanted) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::optional<std::string> match;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && equalsIgnoringCaseRu(name, wanted)) {
            // Copied because the name lives in the directory stream's own storage, which closedir
            // releases.
            match = std::string(name);
            break;
        }
    }
    ::closedir(dir);
    return match;
}

}  // namespace

std::optional<fs::path> findCaseInsensitive(const fs::path& base, std::string_view relative) {
    fs::path current = base;
    for (const auto& component : fs::path(std::string(relative))) {
        const std::string wanted = component.string();
        // A trailing slash yields an empty component and a leading one yields "/", which, appended
        // with the path operator, would discard base and start from the root.
        if (wanted.empty() || wanted == "/")
            continue;
        std::error_code ec;
        if (fs::exists(current / wanted, ec)) {
            current /= wanted;
            continue;
        }
        const auto match = entryIgnoringCase(current, wanted);
        if (!match)
            return std::nullopt;
        current /= *match;
    }
    return current;
}

std::string withFinalSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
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
    // Without a dot, find gives npos and substr takes the whole text; ".htm" gives "".
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace zorvel
