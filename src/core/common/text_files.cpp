#include "common/text_files.h"

#include <unistd.h>

#include <cerrno>

#include "common/cp1251.h"
#include "common/errors.h"

namespace zorvel {

namespace {

constexpr std::size_t kTailSize = 256;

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
    return add(OpenFile{file, std::nullopt, Replace::kAlways, {}});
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
    return add(OpenFile{file, std::move(temporary), when, {}});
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

void TextFiles::printParts(int number, std::initializer_list<std::string_view> parts, LineEnd end) {
    OpenFile& file = entry(number);
    std::size_t room = 2;  // the line end
    for (const std::string_view part : parts)
        room += part.size();
    bytes_.resize(room);
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += encodeCp1251(part, bytes_.data() + size);
    if (end == LineEnd::kEnd) {
        bytes_[size++] = '\r';
        bytes_[size++] = '\n';
    }
    bytes_.resize(size);
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file.file) != bytes_.size()) {
        throw errorFromErrno(errno);
    }
    keepTail(file.tail, bytes_);
}

bool TextFiles::writtenCompletePage(int number) const {
    const auto it = files_.find(number);
    return it != files_.end() && endsAsCompletePage(lastBytes(it->second.tail));
}

void TextFiles::flush(int number) {
    if (std::fflush(entry(number).file) != 0)
        throw errorFromErrno(errno);
}

bool TextFiles::finish(OpenFile& file) {
    std::FILE* stream = file.file;
    file.file = nullptr;
    if (!file.temporary) {
        if (std::fclose(stream) != 0)
            throw errorFromErrno(errno);
        return true;
    }
    TemporaryFile& temporary = *file.temporary;
    // The stream owns the descriptor; a copy of it outlives the stream for the final sync.
    int error = std::fflush(stream) == 0 ? 0 : errno;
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
