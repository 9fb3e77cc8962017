#include "data/check_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

// The whole record; empty when it is missing or unreadable.
std::string recordText(const fs::path& record) {
    std::string text;
    const int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Lines "stamp<TAB>absolute path", newest first.
std::vector<std::string> recordLines(const fs::path& record) {
    const std::string text = recordText(record);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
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
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

bool recordedAsChecked(const fs::path& record, const fs::path& path, const std::string& stamp) {
    const std::string wanted = stamp + "\t" + pathKey(path);
    if (wanted.find('\n') != std::string::npos)
        return false;  // never written as one line
    const std::string text = recordText(record);
    for (std::size_t at = text.find(wanted); at != std::string::npos;
         at = text.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || text[at - 1] == '\n') && (end == text.size() || text[end] == '\n'))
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
