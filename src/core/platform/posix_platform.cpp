#include "platform/posix_platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "common/errors.h"
#include "common/screen_units.h"
#include "common/whole_files.h"
#include "platform/faked_clock.h"
#include "platform/posix_spawn_arguments.h"
#include "platform/x11_display.h"
#include "run/program_files.h"
#include "zorvel_version.h"

extern char** environ;

namespace zorvel {
namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The home folder of the user in the password file, or nothing. The file itself is read: the
// program is linked statically, and the C library's lookup would load the system's name
// service modules, built for its shared copy.
fs::path homeFromPasswordFile(uid_t user) {
    const auto text = readWholeFile("/etc/passwd");
    if (!text)
        return {};
    const std::string uid = std::to_string(user);
    for (const std::string_view line : splitPieces(*text)) {
        // name:password:uid:gid:comment:home:shell
        const std::vector<std::string_view> fields = splitPieces(line, ':');
        if (fields.size() >= 6 && fields[2] == uid && !fields[5].empty())
            return fs::path(fields[5]);
    }
    return {};
}

// The home folder: HOME, else the user's entry in the password file; never a folder other
// users share. Empty when neither knows it.
fs::path homeFolder() {
    const std::string home = env("HOME");
    if (!home.empty())
        return home;
    return homeFromPasswordFile(geteuid());
}

// The cookies of the X server: XAUTHORITY, else ~/.Xauthority; none without a home folder.
fs::path xAuthorityFile() {
    const std::string authority = env("XAUTHORITY");
    if (!authority.empty())
        return authority;
    const fs::path home = homeFolder();
    return home.empty() ? fs::path() : home / ".Xauthority";
}

// Why a folder the program trusts with its files must not be used, or nothing: it must be
// absolute, and when it exists, be a real folder of this user that no one else can write to.
std::optional<std::string> unsafeFolder(const fs::path& folder) {
    if (!folder.is_absolute())
        return "не найдена домашняя папка пользователя";
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & S_IWOTH) != 0)
        return "папка принадлежит другому пользователю или открыта для записи всем: " +
               folder.string();
    return std::nullopt;
}

// Spawns through an intermediate child, so the started program is never our zombie; returns
// the spawn error (0 on success).
int spawnDetached(const std::string& program, const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0) {
        setsid();
        auto argv = spawnArguments(program, args);
        pid_t grandchild = 0;
        const int rc =
            posix_spawnp(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : (rc & 0x7F) + 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return EIO;
    return WEXITSTATUS(status) == 0 ? 0 : WEXITSTATUS(status) - 1;
}

}  // namespace

PosixPlatform::PosixPlatform()
    : generator_(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count() ^
          std::time(nullptr))),
      clockShift_(processClockShift()) {}

fs::path PosixPlatform::executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path PosixPlatform::userDataFolder() {
    const std::string xdg = env("XDG_DATA_HOME");
    const fs::path base = xdg.empty() ? homeFolder() / ".local" / "share" : fs::path(xdg);
    const fs::path folder = base / "zorvel";
    const fs::path templateFolder = executableFolder().parent_path() / "share" / "zorvel";
    std::error_code ec;
    if (fs::is_directory(templateFolder, ec))
        seedProgramFolder(templateFolder, folder);
    fs::create_directories(folder, ec);
    return folder;
}

fs::path PosixPlatform::programFolder() {
    if (!programFolder_) {
        const std::string overrideFolder = env("ZORVEL_APPDIR");
        if (!overrideFolder.empty()) {
            std::string text = overrideFolder;
            while (text.size() > 1 && text.back() == '/')
                text.pop_back();
            programFolder_ = fs::path(text);
        } else {
            const fs::path exeFolder = executableFolder();
            std::error_code ec;
            programFolder_ =
                fs::is_regular_file(exeFolder / kMainDbFile, ec) ? exeFolder : userDataFolder();
        }
    }
    return *programFolder_;
}

std::string PosixPlatform::programName() {
    return "zorvel";
}

std::optional<std::string> PosixPlatform::unsafeFolders() {
    if (auto problem = unsafeFolder(settingsFile().parent_path()))
        return "настройки: " + *problem;
    if (auto problem = unsafeFolder(programFolder()))
        return "папка программы: " + *problem;
    return std::nullopt;
}

bool PosixPlatform::lockProgramFolder(std::chrono::milliseconds patience) {
    const fs::path lockFile = programFolder() / kLockFile;
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return true;  // a folder the run cannot write to fails later with its own message
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(50'000);
    }
    return true;
}

int PosixPlatform::versionRevision() {
    return ZORVEL_VERSION_REVISION;
}

fs::path PosixPlatform::settingsFile() {
    const std::string xdg = env("XDG_CONFIG_HOME");
    const fs::path base = xdg.empty() ? homeFolder() / ".config" : fs::path(xdg);
    return base / "TAV" / "T4K" / "1.01" / "Main.ini";
}

std::optional<std::string> PosixPlatform::windowsDirectory() {
    const std::string overrideFolder = env("ZORVEL_WINDIR");
    if (!overrideFolder.empty())
        return overrideFolder;
    return std::nullopt;
}

DateTime PosixPlatform::now() {
    // Through the C library, so a preloaded clock-faking library works on a dynamic build;
    // the static one reads FAKETIME itself (clockShift_).
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(clockShift_);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                    TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec}};
}

ScreenSize PosixPlatform::screenSize() {
    if (!screenSize_) {
        screenSize_ = ScreenSize{800 * kTwipsPerPixel, 600 * kTwipsPerPixel};
        const std::string display = env("DISPLAY");
        // A run without a display asks nothing; one whose server does not answer keeps 800×600.
        if (const auto pixels =
                display.empty() ? std::nullopt : x11::screenSize(display, xAuthorityFile())) {
            screenSize_ =
                ScreenSize{pixels->width * kTwipsPerPixel, pixels->height * kTwipsPerPixel};
        }
    }
    return *screenSize_;
}

double PosixPlatform::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
}

MessageResult PosixPlatform::showMessage(const MessageBox& box) {
    // On a desktop the settings executable shows a real dialog; the normal run never loads Qt.
    // A named string: the argument list points into it until the helper has started.
    const std::string helper = (executableFolder() / "zorvel-settings").string();
    std::error_code ec;
    if (!env("DISPLAY").empty() && fs::is_regular_file(helper, ec)) {
        const std::vector<std::string> args = {"--message-box", box.caption, box.text,
                                               std::to_string(static_cast<int>(box.icon)),
                                               std::to_string(static_cast<int>(box.buttons))};
        auto argv = spawnArguments(helper, args);
        pid_t pid = 0;
        if (posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) >= 1 && WEXITSTATUS(status) <= 4) {
                return static_cast<MessageResult>(WEXITSTATUS(status) - 1);
            }
        }
    }
    printErrorLine(box.caption + ": " + box.text);
    return box.buttons == MessageButtons::kOk || box.buttons == MessageButtons::kOkCancel
               ? MessageResult::kOk
               : MessageResult::kCancel;
}

void PosixPlatform::startProgram(const std::string& program, const std::vector<std::string>& args) {
    const int error = spawnDetached(program, args);
    if (error == ENOENT)
        throw RuntimeError(err::kFileNotFound);
    if (error != 0)
        throw errorFromErrno(error);
}

std::string PosixPlatform::documentOpener() {
    return "xdg-open";
}

void PosixPlatform::showSettingsWindow() {
    const fs::path window = executableFolder() / "zorvel-settings";
    std::error_code ec;
    if (!fs::is_regular_file(window, ec))
        return;
    // The window keeps this process, as the normal run does; the run itself never loads Qt.
    char* argv[] = {const_cast<char*>(window.c_str()), nullptr};
    ::execv(window.c_str(), argv);
}

std::string PosixPlatform::environment(const std::string& name) {
    return env(name.c_str());
}

void seedProgramFolder(const fs::path& templateFolder, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (fs::recursive_directory_iterator it(templateFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path target = folder / fs::relative(it->path(), templateFolder, ec);
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (!fs::exists(target, ec)) {
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec);
            // The configuration holds the database account: the owner's only.
            if (target.filename() == kConfigFile) {
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
            }
        }
    }
}

void printErrorLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace zorvel
