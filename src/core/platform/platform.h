#pragma once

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
};

}  // namespace zorvel
