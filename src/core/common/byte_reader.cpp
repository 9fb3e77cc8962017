#include "common/byte_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

RuntimeError openError(const fs::path& path, int errnoValue) {
    // A missing file in a folder that exists is "file not found", as the readers report it;
    // a missing folder stays "path not found".
    std::error_code ec;
    if (errnoValue == ENOENT &&
        fs::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        return RuntimeError(err::kFileNotFound);
    }
    return errorFromErrno(errnoValue);
}

}  // namespace

ByteReader::ByteReader(const fs::path& path) {
    if (path.empty() || path.native().find('\0') != std::string::npos)
        throw RuntimeError(err::kBadFileNameOrNumber);
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw RuntimeError(err::kPathFileAccess);
    // Never blocking: a pipe or device put in a file's place is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw openError(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw RuntimeError(err::kPathFileAccess);
    }
    ownedByUser_ = info.st_uid == ::geteuid();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        throw errorFromErrno(error);
    }
    // The buffer of this class is the only one needed.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

ByteReader::~ByteReader() {
    if (file_ != nullptr)
        std::fclose(file_);
}

int ByteReader::refill() {
    if (ended_)
        return kEnd;
    pos_ = 0;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (size_ == 0) {
        ended_ = true;
        if (std::ferror(file_) != 0)
            throw RuntimeError(err::kIoError);
        return kEnd;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
}

std::string_view ByteReader::chunk() {
    if (pos_ >= size_) {
        if (refill() == kEnd)
            return {};
        --pos_;  // refill() took the first byte; it belongs to this chunk
    }
    const std::string_view rest(buffer_.data() + pos_, size_ - pos_);
    pos_ = size_;
    return rest;
}

bool ByteReader::readLine(std::string& line) {
    line.clear();
    int c = get();
    if (c == kEnd)
        return false;
    while (c != kEnd && c != '\r') {
        line += static_cast<char>(c);
        c = get();
    }
    if (c == '\r') {
        // CR LF ends the line as one; a CR alone ends it too, and the byte after it stays.
        // get() has just taken that byte from the buffer, so stepping back returns it.
        const int next = get();
        if (next != '\n' && next != kEnd)
            --pos_;
    }
    return true;
}

}  // namespace zorvel
