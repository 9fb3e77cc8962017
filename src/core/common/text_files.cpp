#include "common/text_files.h"

#include <unistd.h>

#include <cerrno>

#include "common/cp1251.h"
#include "common/errors.h"

namespace zorvel {

namespace {

constexpr std::size_t kTailSize = 256;
// The lines of a file gathered before they are written: the block the stream itself would
// have kept, so the text reaches the system as often as before.
constexpr std::size_t kPendingSize = 4096;

void keepTail(std::string& tail, std::string_view bytes) {
    if (bytes.size() >= kTailSize) {
        tail.assign(bytes.substr(bytes.size() - kTailSize));
        return;
    }
    // Room for a few lines before the front is cut, rather than a cut per line.
    if (tail.size() + bytes.size() > 4 * kTailSize)
        tail.erase(0, tail.size() - (kTailSize - bytes.size()));
    tail.append(bytes);
}

// The last bytes written, exactly as many as the page check has always looked at.
std::string_view lastBytes(std::string_view tail) {
    return tail.size() > kTailSize ? tail.substr(tail.size() - kTailSize) : tail;
}

// The last bytes of what was handed to the stream followed by what is still gathered.
bool endsComplete(const std::string& tail, std::string_view pending) {
    if (pending.size() >= kTailSize)
        return endsAsCompletePage(lastBytes(pending));
    std::string joined(lastBytes(tail));
    joined.append(pending);
    return endsAsCompletePage(lastBytes(joined));
}

}  // namespace

TextFiles::~TextFiles() {
    for (auto& [number, file] : files_) {
        try {
            finish(file);
        } catch (const std::exception&) {
            // Nothing left to report to at the end of the program.
        }
    }
}

int TextFiles::nextFreeNumber() const {
    int number = 1;
    while (files_.count(number) != 0)
        ++number;
    return number;
}

int TextFiles::add(OpenFile file) {
    // The lines are gathered in a block of our own; a second buffer in the stream would
    // only copy them again.
    std::setvbuf(file.file, nullptr, _IONBF, 0);
    file.pending.reset(new char[kPendingSize]);
    const int number = nextFreeNumber();
    files_[number] = std::move(file);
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
    return add(OpenFile{file, std::nullopt, Replace::kAlways, {}, {}, 0});
}

int TextFiles::openForOutput(const std::filesystem::path& path) {
    return open(path, "wb");
}

int TextFiles::openForAppend(const std::filesystem::path& path) {
    return open(path, "ab");
}

int TextFiles::openReplacing(const std::filesystem::path& path, Replace when) {
    TemporaryFile temporary = createBeside(path);
    std::FILE* file = ::fdopen(temporary.fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        discard(temporary);
        throw errorFromErrno(error);
    }
    return add(OpenFile{file, std::move(temporary), when, {}, {}, 0});
}

TextFiles::OpenFile& TextFiles::entry(int number) {
    const auto it = files_.find(number);
    if (it == files_.end())
        throw RuntimeError(err::kBadFileNameOrNumber);
    return it->second;
}

void TextFiles::print(int number, std::string_view text, LineEnd end) {
    printParts(number, {text}, end);
}

int TextFiles::writePending(OpenFile& file) {
    const std::string_view bytes(file.pending.get(), file.pendingSize);
    if (bytes.empty())
        return 0;
    file.pendingSize = 0;
    keepTail(file.tail, bytes);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.file) != bytes.size())
        return errno;
    return 0;
}

void TextFiles::printParts(int number, std::initializer_list<std::string_view> parts, LineEnd end) {
    OpenFile& file = entry(number);
    std::size_t room = 2 + kCp1251Slack;  // the line end and the encoder's slack
    for (const std::string_view part : parts)
        room += part.size();
    if (room > kPendingSize - file.pendingSize) {
        if (const int error = writePending(file); error != 0)
            throw errorFromErrno(error);
    }
    const bool gathered = room <= kPendingSize;
    if (!gathered)
        bytes_.resize(room);
    char* const line = gathered ? file.pending.get() + file.pendingSize : bytes_.data();
    char* to = line;
    for (const std::string_view part : parts)
        to += encodeCp1251(part, to);
    if (end == LineEnd::kEnd) {
        *to++ = '\r';
        *to++ = '\n';
    }
    const auto size = static_cast<std::size_t>(to - line);
    if (gathered) {
        file.pendingSize += size;
        return;
    }
    // Longer than a whole block: written as it is.
    if (std::fwrite(line, 1, size, file.file) != size)
        throw errorFromErrno(errno);
    keepTail(file.tail, std::string_view(line, size));
}

bool TextFiles::writtenCompletePage(int number) const {
    const auto it = files_.find(number);
    return it != files_.end() &&
           endsComplete(it->second.tail,
                        std::string_view(it->second.pending.get(), it->second.pendingSize));
}

void TextFiles::flush(int number) {
    OpenFile& file = entry(number);
    if (const int error = writePending(file); error != 0)
        throw errorFromErrno(error);
    if (std::fflush(file.file) != 0)
        throw errorFromErrno(errno);
}

bool TextFiles::finish(OpenFile& file) {
    int error = writePending(file);
    std::FILE* stream = file.file;
    file.file = nullptr;
    if (!file.temporary) {
        if (std::fclose(stream) != 0 && error == 0)
            error = errno;
        if (error != 0)
            throw errorFromErrno(error);
        return true;
    }
    TemporaryFile& temporary = *file.temporary;
    // The stream owns the descriptor; a copy of it outlives the stream for the final sync.
    if (error == 0 && std::fflush(stream) != 0)
        error = errno;
    if (error == 0) {
        temporary.fd = ::dup(::fileno(stream));
        if (temporary.fd < 0)
            error = errno;
    }
    std::fclose(stream);
    if (error != 0) {
        discard(temporary);
        throw errorFromErrno(error);
    }
    if (file.when == Replace::kWhenComplete && !endsAsCompletePage(lastBytes(file.tail)) &&
        isCompletePage(temporary.target)) {
        discard(temporary);
        return false;
    }
    // A run of the same day mostly writes the same page and log again.
    if (keepUnchangedTarget(temporary))
        return true;
    // Pages and the log are written again by the next run, which rebuilds any page that is
    // not whole: a wait for the disk per file would cost most of a run's time.
    moveIntoPlace(temporary, Flush::kToSystem);
    return true;
}

bool TextFiles::close(int number) {
    OpenFile file = std::move(entry(number));
    files_.erase(number);
    return finish(file);
}

void TextFiles::closeAll() {
    std::optional<RuntimeError> failure;
    for (auto& [number, file] : files_) {
        try {
            finish(file);
        } catch (const std::exception& caught) {
            if (!failure)
                failure = toRuntimeError(caught);
        }
    }
    files_.clear();
    if (failure)
        throw *failure;
}

}  // namespace zorvel
