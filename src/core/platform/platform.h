#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/dates.h"

// Everything the program needs of the operating system, behind one interface: a POSIX
// implementation here, a Windows one later, a fake in the tests.
namespace zorvel {

enum class MessageIcon { kNone, kCritical, kQuestion, kExclamation, kInformation };
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageResult { kOk, kCancel, kYes, kNo };

struct MessageBox {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::kNone;
    MessageButtons buttons = MessageButtons::kOk;
};

// How a program run with a bounded wait ended.
struct ProgramRun {
    bool started = false;
    bool timedOut = false;  // still running at the deadline: it was killed
    int exitCode = -1;      // -1 unless it exited by itself
    std::string output;     // its standard output, cut at a limit

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

struct ScreenSize {
    long widthTwips = 0;
    long heightTwips = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // The program folder, without a final separator (unless it is the root).
    virtual std::filesystem::path programFolder() = 0;
    // The executable's name without extension ("zorvel").
    virtual std::string programName() = 0;
    // The third part of the version, as log line 1 shows it.
    virtual int versionRevision() = 0;

    // The settings file of the per-user store.
    virtual std::filesystem::path settingsFile() = 0;

    // The Windows directory, if this system has one (on POSIX: an environment override).
    virtual std::optional<std::string> windowsDirectory() = 0;

    virtual DateTime now() = 0;
    // Seconds the program's clock runs ahead of the system's (FAKETIME read by the program
    // itself); file times are shifted alike, as the faketime library shifts them.
    virtual std::int64_t clockShiftSeconds() { return 0; }
    virtual ScreenSize screenSize() = 0;
    // A uniform number in [0, 1), from a generator seeded from the clock.
    virtual double random() = 0;

    virtual MessageResult showMessage(const MessageBox& box) = 0;

    // Starts a program with an argument list, without a shell and without waiting;
    // raises a run-time error when it cannot be started.
    virtual void startProgram(const std::string& program, const std::vector<std::string>& args) = 0;

    // The program that opens a document with the user's default application ("xdg-open").
    virtual std::string documentOpener() = 0;

    // Hands the process over to the settings window; returns only when there is none to show.
    virtual void showSettingsWindow() = 0;

    // An environment value, empty when unset.
    virtual std::string environment(const std::string& name) = 0;

    // Runs a program with an argument list, without a shell, and waits for it at most the
    // timeout; one still running then is killed with whatever it started. The defaults here
    // are those of a platform that starts nothing and finds nothing.
    virtual ProgramRun runProgram(const std::string& /*program*/,
                                  const std::vector<std::string>& /*args*/,
                                  std::chrono::milliseconds /*timeout*/) {
        return {};
    }
    // Whether a program of that name can be started (found on the search path).
    virtual bool hasProgram(const std::string& /*name*/) { return false; }
    // The full name of one of this program's own helper executables ("zorvel-wallpaper").
    virtual std::filesystem::path helperProgram(const std::string& name) { return name; }
    // The names of the running processes, to recognise a desktop by.
    virtual std::vector<std::string> runningProcesses() { return {}; }
    // The per-user configuration folder ("~/.config"); empty where there is none.
    virtual std::filesystem::path userConfigFolder() { return {}; }
};

}  // namespace zorvel
