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
    std::error_code ec;
    // A folder the user may not read is still a folder, refused as one.
    if (fs::is_directory(path, ec))
        return RuntimeError(err::kPathFileAccess);
    // A missing file in a folder that exists is "file not found", as the readers report it;
    // a missing folder stays "path not found".
    if (errnoValue == ENOENT &&
        fs::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        return RuntimeError(err::kFileNotFound);
    }
    return errorFromErrno(errnoValue);
}

// The program never changes its user, so one question to the system does.
uid_t effectiveUser() {
    static const uid_t user = ::geteuid();
    return user;
}

}  // namespace

ByteReader::ByteReader(const fs::path& path) {
    if (path.empty() || path.native().find('\0') != std::string::npos)
        throw RuntimeError(err::kBadFileNameOrNumber);
    // Never blocking: a pipe or device put in a file's place is refused, not waited on. For the
    // plain file that is read, the flag changes nothing.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw openError(path, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw RuntimeError(err::kPathFileAccess);
    }
    ownedByUser_ = info.st_uid == effectiveUser();
}

ByteReader::~ByteReader() {
    ::close(fd_);
}

int ByteReader::refill() {
    if (ended_)
        return kEnd;
    pos_ = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        size_ = 0;
        ended_ = true;
        throw RuntimeError(err::kIoError);
    }
    size_ = static_cast<std::size_t>(got);
    if (size_ == 0) {
        ended_ = true;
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
