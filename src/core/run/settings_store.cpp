#include "run/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/cp1251.h"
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

// Stops once past the limit: more than limit bytes tells that the file grew too large.
std::string readAtMost(int fd, std::size_t limit) {
    std::string content;
    char buffer[8192];
    while (content.size() <= limit) {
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
    return content;
}

// Why a file of this kind is not read, or nothing for a regular file.
std::optional<std::string> kindProblem(std::uint32_t mode) {
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return "это папка, а не обычный файл";
    if (S_ISFIFO(mode))
        return "это канал, а не обычный файл";
    return "это не обычный файл";
}

const std::string kTooLarge = "размер больше " + std::to_string(kMaxSettingsFileSize) + " байт";

std::string errnoReason(const RuntimeError& error) {
    return toLowerRu(error.description());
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
                   0,
                   static_cast<std::uint32_t>(status.st_mode),
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                   status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

SettingsStore::Version SettingsStore::versionNow() const {
    struct ::stat status {};
    if (::stat(file_.c_str(), &status) == 0)
        return versionOf(status);
    Version failed;
    failed.statError = errno;
    return failed;
}

SettingsStore::Parsed SettingsStore::refused(const Version& seen, int number,
                                             const std::string& reason) const {
    return Parsed{seen,
                  {},
                  SettingsFileRefused(
                      number, "Файл настроек " + file_.string() + " не прочитан (" + reason + ")")};
}

// Checked before opening, and again on the opened file, which may have been swapped meanwhile;
// opened without blocking, so that a pipe put there since cannot hold the run.
SettingsStore::Parsed SettingsStore::load(const Version& seen) const {
    if (seen.statError == ENOENT)
        return Parsed{seen, {}, std::nullopt};
    if (seen.statError != 0) {
        const RuntimeError error = errorFromErrno(seen.statError);
        return refused(seen, error.number(), errnoReason(error));
    }
    if (const auto problem = kindProblem(seen.mode))
        return refused(seen, err::kPathFileAccess, *problem);
    if (seen.size > kMaxSettingsFileSize)
        return refused(seen, err::kPathFileAccess, kTooLarge);
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const RuntimeError error = errorFromErrno(errno);
        return refused(seen, error.number(), errnoReason(error));
    }
    const FileDescriptor opened(fd);
    struct ::stat status {};
    if (::fstat(fd, &status) != 0) {
        const RuntimeError error = errorFromErrno(errno);
        return refused(seen, error.number(), errnoReason(error));
    }
    // The version is taken before the content: a change while reading shows at the next read.
    const Version version = versionOf(status);
    if (const auto problem = kindProblem(version.mode))
        return refused(version, err::kPathFileAccess, *problem);
    std::string content;
    try {
        content = readAtMost(fd, static_cast<std::size_t>(kMaxSettingsFileSize));
    } catch (const RuntimeError& error) {
        return refused(version, error.number(), errnoReason(error));
    }
    if (content.size() > static_cast<std::size_t>(kMaxSettingsFileSize))
        return refused(version, err::kPathFileAccess, kTooLarge);
    return Parsed{version, IniFile::parse(content), std::nullopt};
}

const SettingsStore::Parsed& SettingsStore::current() const {
    if (parsed_ && steadyHolds_ > 0)
        return *parsed_;
    return fresh();
}

const SettingsStore::Parsed& SettingsStore::fresh() const {
    const Version now = versionNow();
    if (!parsed_ || parsed_->version != now)
        parsed_ = load(now);
    return *parsed_;
}

std::optional<std::string> SettingsStore::read(std::string_view key) const {
    const Parsed& now = current();
    if (now.refusal)
        throw *now.refusal;
    return now.ini.get(key);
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
    // Told before the lock is tried, which the same fault may make fail on its own.
    if (refusal())
        throw *refusal();
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    fs::path lockFile = file_;
    lockFile += ".lock";
    StoreLock lock(lockFile);
    const Parsed& now = fresh();
    if (now.refusal)
        throw *now.refusal;
    IniFile ini = now.ini;
    for (const auto& [key, value] : entries)
        ini.set(key, value);
    const std::string content = ini.serialize();
    const Version version = writeReplacing(content);
    // Kept as a later read of the file would parse it.
    parsed_ = Parsed{version, IniFile::parse(content), std::nullopt};
}

std::string Settings::refusalText(const SettingsFileRefused& refusal) {
    return refusal.description() +
           ", взяты значения по умолчанию; изменения настроек в него не записываются.";
}

// Once for each reason: a run reads and writes many keys of the same refused file. The box is
// shown once for good; the line goes again to the log of a new run, which a write of the
// switches /1, /2 and /3 precedes.
void Settings::tellRefusal(const SettingsFileRefused& refusal) {
    std::string text = refusalText(refusal);
    if (text != loggedRefusal_ && warn_)
        warn_(text);
    loggedRefusal_ = text;
    if (text == toldRefusal_)
        return;
    toldRefusal_ = text;
    platform_.showMessage(
        MessageBox{std::move(text), "Zorvel", MessageIcon::kExclamation, MessageButtons::kOk});
}

void Settings::saveNamed(const std::vector<SettingsStore::Entry>& entries) {
    try {
        store_.saveAll(entries);
    } catch (const SettingsFileRefused& refusal) {
        tellRefusal(refusal);
    }
}

std::string Settings::GetParam(std::string_view key, std::string_view defaultValue) {
    try {
        return store_.read(key).value_or(std::string(defaultValue));
    } catch (const SettingsFileRefused& refusal) {
        tellRefusal(refusal);
        return std::string(defaultValue);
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
    } catch (const SettingsFileRefused& refusal) {
        tellRefusal(refusal);
        return std::nullopt;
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
