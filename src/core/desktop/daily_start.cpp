#include "desktop/daily_start.h"

#include "common/whole_files.h"
#include "platform/platform.h"

namespace zorvel::desktop {
namespace fs = std::filesystem;

namespace {

using Log = std::function<void(const std::string&)>;

constexpr std::string_view kTimer = "zorvel-daily.timer";
constexpr std::string_view kService = "zorvel-daily.service";
constexpr std::chrono::milliseconds kSystemctlWait{15000};

std::string escaped(const std::string& text, std::string_view special, std::string_view percent) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '%') {
            result += percent;
            continue;
        }
        if (special.find(c) != std::string_view::npos)
            result += '\\';
        result += c;
    }
    return result + "\"";
}

fs::path program(Platform& platform) {
    return platform.helperProgram(platform.programName());
}

fs::path unitFolder(Platform& platform) {
    return platform.userConfigFolder() / "systemd" / "user";
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path part = path.string() + ".part";
    if (!writeWholeFile(part, text))
        return false;
    fs::rename(part, path, ec);
    return !ec;
}

std::string readFile(const fs::path& path) {
    return readWholeFile(path).value_or(std::string());
}

// `systemctl --user VERB`, with `--now UNIT` when a unit is named. The arguments are built in
// one go: inserting before the verb trips a false null-dereference warning of GCC 12 at -O2.
bool systemctl(Platform& platform, const Log& log, const std::string& verb,
               const std::string& unit = {}) {
    const std::vector<std::string> args =
        unit.empty() ? std::vector<std::string>{"--user", verb}
                     : std::vector<std::string>{"--user", verb, "--now", unit};
    const ProgramRun run = platform.runProgram("systemctl", args, kSystemctlWait);
    if (!run.succeeded())
        log("systemctl --user " + verb + " не выполнена");
    return run.succeeded();
}

// The units come from the templates of the program folder, with this program's path put in.
bool writeUnits(Platform& platform, const Log& log) {
    const fs::path templates = platform.programFolder() / "systemd";
    for (const auto name : {kService, kTimer}) {
        std::string text = readFile(templates / name);
        if (text.empty()) {
            log("Нет шаблона " + std::string(name) + " в папке программы");
            return false;
        }
        for (auto at = text.find("@ZORVEL@"); at != std::string::npos; at = text.find("@ZORVEL@"))
            text.replace(at, 8, systemdExec(program(platform)));
        if (!writeFile(unitFolder(platform) / name, text))
            return false;
    }
    return true;
}

}  // namespace

std::string desktopEntryExec(const fs::path& path) {
    return escaped(path.string(), "\"`$\\", "%%");
}

std::string systemdExec(const fs::path& path) {
    std::string text = escaped(path.string(), "\"\\", "%%");
    // A dollar would start a variable there.
    for (auto at = text.find('$'); at != std::string::npos; at = text.find('$', at + 2))
        text.insert(at, 1, '$');
    return text;
}

fs::path autostartEntry(Platform& platform) {
    return platform.userConfigFolder() / "autostart" / "zorvel.desktop";
}

std::string autostartText(const fs::path& path) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zorvel\n"
           "Comment=Календарь — рисунок рабочего стола\n"
           "Exec=" +
           desktopEntryExec(path) +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void installDailyStart(Platform& platform, const Log& log) {
    if (platform.userConfigFolder().empty())
        return;
    if (!writeFile(autostartEntry(platform), autostartText(program(platform))))
        log("Не удалось записать " + autostartEntry(platform).string());
    if (!platform.hasProgram("systemctl") || !writeUnits(platform, log))
        return;
    if (systemctl(platform, log, "daemon-reload"))
        systemctl(platform, log, "enable", std::string(kTimer));
}

void removeDailyStart(Platform& platform, const Log& log) {
    if (platform.userConfigFolder().empty())
        return;
    std::error_code ec;
    fs::remove(autostartEntry(platform), ec);
    const fs::path timer = unitFolder(platform) / kTimer;
    if (!fs::exists(timer, ec))
        return;
    if (platform.hasProgram("systemctl"))
        systemctl(platform, log, "disable", std::string(kTimer));
    fs::remove(timer, ec);
    fs::remove(unitFolder(platform) / kService, ec);
    if (platform.hasProgram("systemctl"))
        systemctl(platform, log, "daemon-reload");
}

}  // namespace zorvel::desktop
