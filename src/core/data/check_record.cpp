#include "data/check_record.h"

#include <sys/stat.h>

#include <system_error>
#include <vector>

#include "common/whole_files.h"
#include "data/database_files.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;

// The files a user's runs open are few; older lines (folders since moved or removed, test
// copies) are dropped so that reading the record stays cheap.
constexpr std::size_t kKeptLines = 32;

// Lines "stamp<TAB>absolute path", newest first; none when the record is missing or unreadable.
std::vector<std::string> recordLines(const fs::path& record) {
    const std::string text = readWholeFile(record).value_or(std::string());
    std::vector<std::string> lines;
    for (const std::string_view line : splitPieces(text))
        lines.emplace_back(line);
    return lines;
}

std::string pathKey(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

}  // namespace

std::optional<std::string> fileStamp(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return fileStamp(info);
}

std::string fileStamp(const struct ::stat& status) {
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ctim.tv_sec) +
           "." + std::to_string(status.st_ctim.tv_nsec);
}

bool recordedAsChecked(const fs::path& record, const fs::path& path, const std::string& stamp) {
    return recordTextHolds(readWholeFile(record).value_or(std::string()), path, stamp);
}

bool recordTextHolds(std::string_view recordText, const fs::path& path, const std::string& stamp) {
    const std::string wanted = stamp + "\t" + pathKey(path);
    if (wanted.find('\n') != std::string::npos)
        return false;  // never written as one line
    for (std::size_t at = recordText.find(wanted); at != std::string_view::npos;
         at = recordText.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || recordText[at - 1] == '\n') &&
            (end == recordText.size() || recordText[end] == '\n'))
            return true;
    }
    return false;
}

void recordChecked(const fs::path& record, const fs::path& path,
                   const std::string& stamp) noexcept {
    try {
        const std::string key = pathKey(path);
        std::string content = stamp + "\t" + key + "\n";
        std::size_t kept = 1;
        for (const auto& line : recordLines(record)) {
            const std::size_t tab = line.find('\t');
            if (kept < kKeptLines && tab != std::string::npos &&
                line.compare(tab + 1, std::string::npos, key) != 0) {
                content += line + "\n";
                ++kept;
            }
        }
        std::error_code ec;
        fs::create_directories(record.parent_path(), ec);
        replaceAtomically(record, [&content](const fs::path& temporary) {
            if (!writeWholeFile(temporary, content))
                throw std::system_error(std::make_error_code(std::errc::io_error));
        });
    } catch (...) {
        // Checked again at the next open.
    }
}

}  // namespace zorvel::data
