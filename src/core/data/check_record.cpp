#include "data/check_record.h"

#include <sys/stat.h>

#include <fstream>
#include <system_error>
#include <vector>

#include "data/database_files.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;

// Lines "stamp<TAB>absolute path".
std::vector<std::string> recordLines(const fs::path& record) {
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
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
    for (const auto& line : recordLines(record)) {
        if (line == wanted)
            return true;
    }
    return false;
}

void recordChecked(const fs::path& record, const fs::path& path,
                   const std::string& stamp) noexcept {
    try {
        const std::string key = pathKey(path);
        std::string content = stamp + "\t" + key + "\n";
        for (const auto& line : recordLines(record)) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos && line.compare(tab + 1, std::string::npos, key) != 0)
                content += line + "\n";
        }
        std::error_code ec;
        fs::create_directories(record.parent_path(), ec);
        replaceAtomically(record, [&content](const fs::path& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << content;
            if (!out.flush())
                throw std::system_error(std::make_error_code(std::errc::io_error));
        });
    } catch (...) {
        // Checked again at the next open.
    }
}

}  // namespace zorvel::data
