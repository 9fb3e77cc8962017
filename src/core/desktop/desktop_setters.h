#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// Putting a picture on the desktop through each desktop's own mechanism.
namespace zorvel::desktop {

enum class DesktopKind {
    kUnknown,
    kGnome,
    kKde,
    kXfce,
    kCinnamon,
    kMate,
    kLxqt,
    kLxde,
    kSway,
    kHyprland,
    kX11
};

// What a desktop is recognised by.
struct DesktopClues {
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP, names separated by ':'
    std::string sessionDesktop;  // XDG_SESSION_DESKTOP
    std::string desktopSession;  // DESKTOP_SESSION
    std::vector<std::string> processes;
    bool x11 = false;  // DISPLAY is set
};

DesktopClues cluesOf(Platform& platform);
// The desktop variables first (a specific name before "GNOME", which derived desktops list
// after their own), then the running processes, then plain X11.
DesktopKind detectDesktop(const DesktopClues& clues);
std::string_view desktopName(DesktopKind kind);
DesktopKind desktopByName(std::string_view name);

// A program followed by its arguments.
using Command = std::vector<std::string>;

// Runs the desktop tools with a bounded wait and logs each that fails.
struct CommandRunner {
    Platform& platform;
    std::function<void(const std::string&)> log;
    std::chrono::milliseconds timeout{10000};

    ProgramRun run(const Command& command);
    bool succeeds(const Command& command) { return run(command).succeeded(); }
};

struct DesktopSetter {
    DesktopKind kind;
    // Commands that put the user's own picture back, read before the first change.
    std::vector<Command> (*remember)(CommandRunner& runner);
    // Shows the picture; false when the desktop tool is missing or refused.
    bool (*apply)(CommandRunner& runner, const std::filesystem::path& picture);
};

const DesktopSetter* setterFor(DesktopKind kind);

// A user's command line with "%f": split into arguments (quotes group), the picture's path
// put in place of "%f" inside an argument.
Command userCommand(std::string_view line, const std::filesystem::path& picture);

// "file://" and the percent-encoded absolute path.
std::string fileUri(const std::filesystem::path& path);
// A text as a GVariant string literal, as gsettings parses it.
std::string gvariantString(std::string_view text);

}  // namespace zorvel::desktop
