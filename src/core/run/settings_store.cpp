#include "run/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/errors.h"
#include "common/values.h"
#include "platform/platform.h"
#include "run/ini_file.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

// Holds an exclusive lock on the store's lock file while alive.
class StoreLock {
  public:
    explicit StoreLock(const fs::path& lockFile) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw errorFromErrno(errno);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                throw errorFromErrno(error);
            }
        }
    }
    ~StoreLock() { ::close(fd_); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    int fd_ = -1;
};

void writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFromErrno(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// Opens the temporary file beside the store, for a replacement.
int openTemporary(const fs::path& temp) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw errorFromErrno(errno);
    return fd;
}

void syncFolderOf(const fs::path& file) {
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string readAll(int fd) {
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFromErrno(errno);
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

// Closes the descriptor when the scope ends, however it ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {}

SettingsStore::Version SettingsStore::versionOf(const struct ::stat& status) {
    return Version{true,
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                   status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

SettingsStore::Parsed SettingsStore::load() const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        throw errorFromErrno(errno);
    }
    const FileDescriptor opened(fd);
    struct ::stat status {};
    if (::fstat(fd, &status) != 0)
        throw errorFromErrno(errno);
    // The version is taken before the content: a change while reading shows at the next read.
    return Parsed{versionOf(status), IniFile::parse(readAll(fd))};
}

const IniFile& SettingsStore::current() const {
    struct ::stat status {};
    Version now;
    if (::stat(file_.c_str(), &status) == 0)
        now = versionOf(status);
    else if (errno != ENOENT)
        throw errorFromErrno(errno);
    if (!parsed_ || parsed_->version != now)
        parsed_ = load();
    return parsed_->ini;
}

std::optional<std::string> SettingsStore::read(std::string_view key) const {
    return current().get(key);
}

SettingsStore::Version SettingsStore::writeReplacing(const std::string& content) const {
    fs::path temp = file_;
    temp += ".tmp";
    const FileDescriptor written(openTemporary(temp));
    try {
        writeAll(written.get(), content);
        if (::fsync(written.get()) != 0)
            throw errorFromErrno(errno);
        if (::rename(temp.c_str(), file_.c_str()) != 0)
            throw errorFromErrno(errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    syncFolderOf(file_);
    // Taken after the rename, which itself changes the file's status.
    struct ::stat status {};
    if (::fstat(written.get(), &status) != 0)
        return {};
    return versionOf(status);
}

void SettingsStore::saveAll(const std::vector<Entry>& entries) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    fs::path lockFile = file_;
    lockFile += ".lock";
    StoreLock lock(lockFile);
    IniFile ini = current();
    for (const auto& [key, value] : entries)
        ini.set(key, value);
    const std::string content = ini.serialize();
    const Version version = writeReplacing(content);
    // Kept as a later read of the file would parse it.
    parsed_ = Parsed{version, IniFile::parse(content)};
}

std::string Settings::GetParam(std::string_view key, std::string_view defaultValue) {
    try {
        return store_.read(key).value_or(std::string(defaultValue));
    } catch (const RuntimeError& e) {
        platform_.showMessage(MessageBox{
            "Ошибка чтения из реестра: " + std::to_string(e.number()) + " -- " + e.description(),
            "Обратитесь к разработчику", MessageIcon::kInformation, MessageButtons::kOk});
        return {};
    }
}

std::optional<std::string> Settings::stored(SettingKey key) {
    try {
        return store_.read(settingName(key));
    } catch (const RuntimeError& e) {
        platform_.showMessage(MessageBox{
            "Ошибка чтения из реестра: " + std::to_string(e.number()) + " -- " + e.description(),
            "Обратитесь к разработчику", MessageIcon::kInformation, MessageButtons::kOk});
        return std::string();
    }
}

std::string Settings::text(SettingKey key, SettingReader reader) {
    return GetParam(settingName(key), settingDefault(key, reader));
}

namespace {

std::optional<double> numberIn(std::string_view text) {
    try {
        return toNumber(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string Settings::badValueLine(SettingKey key, SettingReader reader) {
    return "Неверное значение настройки " + std::string(settingName(key)) +
           ", взято значение по умолчанию: " + std::string(settingDefault(key, reader));
}

std::string Settings::fallBack(SettingKey key, SettingReader reader) {
    if (warned_.insert(key).second && warn_)
        warn_(badValueLine(key, reader));
    return std::string(settingDefault(key, reader));
}

double Settings::number(SettingKey key, SettingReader reader) {
    if (const auto value = numberIn(text(key, reader)))
        return *value;
    return toNumber(fallBack(key, reader));
}

std::int16_t Settings::int16(SettingKey key, SettingReader reader) {
    const double value = roundHalfEven(number(key, reader));
    if (value >= -32768.0 && value <= 32767.0)
        return static_cast<std::int16_t>(value);
    return toInt16(fallBack(key, reader));
}

bool Settings::truth(SettingKey key) {
    return number(key) != 0;
}

std::string Settings::numberText(SettingKey key, SettingReader reader) {
    std::string value = text(key, reader);
    if (numberIn(value))
        return value;
    return fallBack(key, reader);
}

}  // namespace zorvel
