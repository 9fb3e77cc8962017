#include "common/text_files.h"

#include <cerrno>

#include "common/cp1251.h"
#include "common/errors.h"

namespace zorvel {

TextFiles::~TextFiles() {
    for (auto& [number, file] : files_)
        std::fclose(file);
}

int TextFiles::nextFreeNumber() const {
    int number = 1;
    while (files_.count(number) != 0)
        ++number;
    return number;
}

int TextFiles::open(const std::filesystem::path& path, const char* mode) {
    if (path.empty() || path.native().find('\0') != std::string::npos) {
        throw RuntimeError(err::kBadFileNameOrNumber);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw RuntimeError(err::kPathFileAccess);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr)
        throw errorFromErrno(errno);
    const int number = nextFreeNumber();
    files_[number] = file;
    return number;
}

int TextFiles::openForOutput(const std::filesystem::path& path) {
    return open(path, "wb");
}

int TextFiles::openForAppend(const std::filesystem::path& path) {
    return open(path, "ab");
}

std::FILE* TextFiles::handle(int number) const {
    const auto it = files_.find(number);
    if (it == files_.end())
        throw RuntimeError(err::kBadFileNameOrNumber);
    return it->second;
}

void TextFiles::print(int number, std::string_view text, LineEnd end) {
    std::FILE* file = handle(number);
    std::string bytes = utf8ToCp1251(text);
    if (end == LineEnd::kEnd)
        bytes += "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        throw errorFromErrno(errno);
    }
}

void TextFiles::flush(int number) {
    if (std::fflush(handle(number)) != 0)
        throw errorFromErrno(errno);
}

void TextFiles::close(int number) {
    std::FILE* file = handle(number);
    files_.erase(number);
    if (std::fclose(file) != 0)
        throw errorFromErrno(errno);
}

void TextFiles::closeAll() {
    int failure = 0;
    for (auto& [number, file] : files_) {
        if (std::fclose(file) != 0 && failure == 0)
            failure = errno;
    }
    files_.clear();
    if (failure != 0)
        throw errorFromErrno(failure);
}

}  // namespace zorvel
