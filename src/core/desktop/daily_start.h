#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zorvel {
class Platform;
}

// Running every day without being asked: an XDG autostart entry for each log-in and a systemd
// user timer shortly after midnight.
namespace zorvel::desktop {

std::filesystem::path autostartEntry(Platform& platform);

// Writes the entry and the timer's units (from the templates in the program folder) and
// enables the timer where systemd is there.
void installDailyStart(Platform& platform, const std::function<void(const std::string&)>& log);
void removeDailyStart(Platform& platform, const std::function<void(const std::string&)>& log);

// The text of the autostart entry for the program at that path.
std::string autostartText(const std::filesystem::path& program);
// A path as the one argument of an Exec= line of a desktop entry, and of a systemd unit.
std::string desktopEntryExec(const std::filesystem::path& program);
std::string systemdExec(const std::filesystem::path& program);

}  // namespace zorvel::desktop
