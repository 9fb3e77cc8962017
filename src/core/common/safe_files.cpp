#include "common/safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "common/errors.h"
#include "common/whole_files.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";

// ".Zorvel.htm.": the start of every temporary name of that target.
std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".";
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".Zorvel.htm.1234-5.tmp": a temporary name createBeside gives, for any target.
bool isTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporaryEnd))
        return false;
    name.remove_suffix(kTemporaryEnd.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2)
        return false;
    const std::string_view number = name.substr(dot + 1);
    const std::size_t dash = number.find('-');
    return dash != std::string_view::npos && allDigits(number.substr(0, dash)) &&
           allDigits(number.substr(dash + 1));
}

// True when no process holds the temporary file any more: its writer keeps it locked while
// it lives, and the system drops the lock when the writer ends, however it ends.
bool isAbandoned(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return abandoned;
}

// A run killed while writing leaves its temporary files behind. The first file this process
// writes into a folder removes every abandoned one there, whatever its target: one read of the
// folder per process instead of one per page. One killed while this process runs is left to
// the next.
void removeLeftovers(const fs::path& folder) {
    static std::set<std::string> cleared;
    if (!cleared.insert(folder.native()).second)
        return;
    // The names alone decide, so a plain read of the folder does.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (isTemporaryName(name)) {
            const fs::path path = folder / name;
            std::error_code ignored;
            if (isAbandoned(path))
                fs::remove(path, ignored);
        }
    }
    ::closedir(dir);
}

// True when the two open files hold the same bytes (same length known); any failure to read
// counts as a difference.
bool sameBytes(int fd, int other) {
    // Left uninitialised: only what is read is looked at, and untouched stack costs nothing.
    std::array<char, 8 * 1024> mine;
    std::array<char, 8 * 1024> theirs;
    for (off_t offset = 0;;) {
        std::size_t got = 0;
        std::size_t gotOther = 0;
        if (!readFullAt(fd, offset, mine, got) || !readFullAt(other, offset, theirs, gotOther) ||
            got != gotOther || !std::equal(mine.begin(), mine.begin() + got, theirs.begin())) {
            return false;
        }
        if (got < mine.size())
            return true;
        offset += static_cast<off_t>(got);
    }
}

bool sameBytes(int fd, const fs::path& path) {
    const int other = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (other < 0)
        return false;
    const bool same = sameBytes(fd, other);
    ::close(other);
    return same;
}

RuntimeError failure(TemporaryFile& file, int errnoValue) {
    discard(file);
    return errorFromErrno(errnoValue);
}

}  // namespace

TemporaryFile createBeside(const fs::path& target) {
    if (target.empty() || target.native().find('\0') != std::string::npos ||
        !target.has_filename()) {
        throw RuntimeError(err::kBadFileNameOrNumber);
    }
    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw RuntimeError(err::kPathFileAccess);
    removeLeftovers(target.parent_path());
    static unsigned counter = 0;
    TemporaryFile file;
    file.target = target;
    for (;;) {
        file.path =
            target.parent_path() / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                    std::to_string(++counter) + std::string(kTemporaryEnd));
        // The mode an ordinary new file gets; a replaced file's own mode is restored later.
        file.fd =
            ::open(file.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd >= 0) {
            ::flock(file.fd, LOCK_EX | LOCK_NB);
            return file;
        }
        if (errno != EEXIST)
            throw errorFromErrno(errno);
    }
}

void moveIntoPlace(TemporaryFile& file, Flush flush) {
    if (flush == Flush::kToDisk && ::fsync(file.fd) != 0)
        throw failure(file, errno);
    struct stat old {};
    if (::lstat(file.target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file.fd, old.st_mode & 07777);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0)
        throw failure(file, errno);
    if (::rename(file.path.c_str(), file.target.c_str()) != 0)
        throw failure(file, errno);
    file.path.clear();
}

bool keepUnchangedTarget(TemporaryFile& file) {
    const int target = ::open(file.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target < 0)
        return false;
    struct stat old {};
    struct stat written {};
    // Only a file a rename would give back as it is: plain, this user's, no second name.
    const bool same = ::fstat(target, &old) == 0 && ::fstat(file.fd, &written) == 0 &&
                      S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_uid == ::geteuid() &&
                      old.st_size == written.st_size && sameBytes(file.fd, target);
    // Stamped as written all the same, for whoever looks at when the file was made.
    const bool kept = same && ::futimens(target, nullptr) == 0;
    ::close(target);
    if (kept)
        discard(file);
    return kept;
}

void discard(TemporaryFile& file) noexcept {
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    if (!file.path.empty())
        ::unlink(file.path.c_str());
    file.path.clear();
}

bool endsAsCompletePage(std::string_view text) {
    constexpr std::string_view kEnd = "</html>\r\n";
    if (text.ends_with(kEnd))
        return true;
    // One trailing comment line, as the year page marks its year.
    if (!text.ends_with("-->\r\n"))
        return false;
    const std::size_t lineStart = text.rfind("\r\n", text.size() - 3);
    return lineStart != std::string_view::npos && text.substr(lineStart + 2).starts_with("<!--") &&
           text.substr(0, lineStart + 2).ends_with(kEnd);
}

bool isCompletePage(const fs::path& path) {
    const auto tail = readFileTail(path, 256);
    return tail && !tail->empty() && endsAsCompletePage(*tail);
}

void copyReplacing(const fs::path& from, const fs::path& to) {
    // A folder or device at the target is no file to replace, as a plain copy refuses it.
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode))
        throw RuntimeError(err::kBadFileNameOrNumber);
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        throw errorFromErrno(errno);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        throw RuntimeError(err::kPathFileAccess);
    }
    if (S_ISREG(target.st_mode) && target.st_size == info.st_size && sameBytes(in, to)) {
        // Nothing to replace: spares the temporary file, the copy and its wait for the disk.
        ::close(in);
        return;
    }
    TemporaryFile out;
    // On the heap: in this frame it would put the comparison above 64 KiB deeper into the stack.
    constexpr std::size_t kBufferSize = 64 * 1024;
    std::unique_ptr<char[]> buffer;
    try {
        out = createBeside(to);
        buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    } catch (...) {
        ::close(in);
        throw;
    }
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), kBufferSize);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(in);
            throw failure(out, error);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(out.fd, buffer.get() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                const int error = errno;
                ::close(in);
                throw failure(out, error);
            }
            done += put;
        }
    }
    ::close(in);
    moveIntoPlace(out);
}

}  // namespace zorvel
