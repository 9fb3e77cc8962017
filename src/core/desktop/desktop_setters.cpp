#include "desktop/desktop_setters.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/whole_files.h"

namespace zorvel::desktop {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (const std::string_view piece : splitPieces(text)) {
        std::string line = trimmed(piece);
        if (!line.empty())
            result.push_back(line);
    }
    return result;
}

// ---- Recognising the desktop ----

struct KnownName {
    std::string_view name;  // lower case
    DesktopKind kind;
};

constexpr std::array kDesktopNames{
    KnownName{"gnome", DesktopKind::kGnome},
    KnownName{"gnome-classic", DesktopKind::kGnome},
    KnownName{"gnome-flashback", DesktopKind::kGnome},
    KnownName{"ubuntu", DesktopKind::kGnome},
    KnownName{"unity", DesktopKind::kGnome},
    KnownName{"unity7", DesktopKind::kGnome},
    KnownName{"budgie", DesktopKind::kGnome},
    KnownName{"budgie-desktop", DesktopKind::kGnome},
    KnownName{"pop", DesktopKind::kGnome},
    KnownName{"kde", DesktopKind::kKde},
    KnownName{"plasma", DesktopKind::kKde},
    KnownName{"plasmawayland", DesktopKind::kKde},
    KnownName{"xfce", DesktopKind::kXfce},
    KnownName{"x-cinnamon", DesktopKind::kCinnamon},
    KnownName{"cinnamon", DesktopKind::kCinnamon},
    KnownName{"mate", DesktopKind::kMate},
    KnownName{"lxqt", DesktopKind::kLxqt},
    KnownName{"lxde", DesktopKind::kLxde},
    KnownName{"sway", DesktopKind::kSway},
    KnownName{"hyprland", DesktopKind::kHyprland},
};

constexpr std::array kDesktopProcesses{
    KnownName{"plasmashell", DesktopKind::kKde},   KnownName{"xfdesktop", DesktopKind::kXfce},
    KnownName{"cinnamon", DesktopKind::kCinnamon}, KnownName{"mate-session", DesktopKind::kMate},
    KnownName{"pcmanfm-qt", DesktopKind::kLxqt},   KnownName{"lxsession", DesktopKind::kLxde},
    KnownName{"sway", DesktopKind::kSway},         KnownName{"Hyprland", DesktopKind::kHyprland},
    KnownName{"gnome-shell", DesktopKind::kGnome},
};

DesktopKind kindOfName(std::string_view name) {
    const std::string key = lower(trimmed(name));
    for (const auto& known : kDesktopNames) {
        if (key == known.name)
            return known.kind;
    }
    return DesktopKind::kUnknown;
}

// "ubuntu:GNOME", "Budgie:GNOME": the first specific name wins over the GNOME family.
DesktopKind kindOfList(std::string_view list) {
    DesktopKind fallback = DesktopKind::kUnknown;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const DesktopKind kind = kindOfName(list.substr(start, end - start));
        if (kind != DesktopKind::kUnknown && kind != DesktopKind::kGnome)
            return kind;
        if (kind == DesktopKind::kGnome)
            fallback = kind;
        start = end + 1;
    }
    return fallback;
}

DesktopKind kindOfProcesses(const std::vector<std::string>& processes) {
    for (const auto& known : kDesktopProcesses) {
        if (std::find(processes.begin(), processes.end(), known.name) != processes.end())
            return known.kind;
    }
    return DesktopKind::kUnknown;
}

// ---- gsettings desktops: GNOME and its kin, Cinnamon, MATE ----

struct GsettingsDesktop {
    std::string_view schema;
    std::array<std::string_view, 2> pictureKeys;  // an empty name for none
    bool asUri;                                   // a file:// address, else a path
};

constexpr GsettingsDesktop kGnomeSettings{
    "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true};
constexpr GsettingsDesktop kCinnamonSettings{
    "org.cinnamon.desktop.background", {"picture-uri", ""}, true};
constexpr GsettingsDesktop kMateSettings{"org.mate.background", {"picture-filename", ""}, false};

std::vector<std::string> schemaKeys(CommandRunner& runner, std::string_view schema) {
    const ProgramRun run = runner.run({"gsettings", "list-keys", std::string(schema)});
    return run.succeeded() ? lines(run.output) : std::vector<std::string>{};
}

bool hasKey(const std::vector<std::string>& keys, std::string_view key) {
    return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::vector<Command> rememberGsettings(CommandRunner& runner, const GsettingsDesktop& desktop) {
    const std::string schema(desktop.schema);
    const auto keys = schemaKeys(runner, schema);
    std::vector<Command> restore;
    const std::array<std::string_view, 3> wanted{desktop.pictureKeys[0], desktop.pictureKeys[1],
                                                 "picture-options"};
    for (const auto key : wanted) {
        if (!hasKey(keys, key))
            continue;
        const ProgramRun run = runner.run({"gsettings", "get", schema, std::string(key)});
        if (run.succeeded())
            restore.push_back({"gsettings", "set", schema, std::string(key), trimmed(run.output)});
    }
    return restore;
}

bool applyGsettings(CommandRunner& runner, const GsettingsDesktop& desktop,
                    const fs::path& picture) {
    const std::string schema(desktop.schema);
    const auto keys = schemaKeys(runner, schema);
    if (!hasKey(keys, desktop.pictureKeys[0])) {
        runner.log("Нет схемы настроек " + schema);
        return false;
    }
    const std::string value = gvariantString(desktop.asUri ? fileUri(picture) : picture.string());
    bool applied = true;
    for (const auto key : desktop.pictureKeys) {
        if (hasKey(keys, key))
            applied =
                runner.succeeds({"gsettings", "set", schema, std::string(key), value}) && applied;
    }
    // A desktop set to show no picture would hide the new one.
    if (hasKey(keys, "picture-options")) {
        const ProgramRun options = runner.run({"gsettings", "get", schema, "picture-options"});
        if (options.succeeded() && trimmed(options.output) == "'none'")
            runner.succeeds({"gsettings", "set", schema, "picture-options", "'zoom'"});
    }
    return applied;
}

// ---- XFCE: every monitor's and workspace's last-image property ----

constexpr std::string_view kXfceChannel = "xfce4-desktop";

std::vector<std::string> xfceImageKeys(CommandRunner& runner) {
    const ProgramRun run = runner.run({"xfconf-query", "-c", std::string(kXfceChannel), "-l"});
    std::vector<std::string> keys;
    for (const auto& line : lines(run.output)) {
        if (line.size() > 11 && line.ends_with("/last-image"))
            keys.push_back(line);
    }
    return keys;
}

// One property per connected monitor, named as xrandr names it, when the desktop has none yet.
std::vector<std::string> newXfceImageKeys(CommandRunner& runner) {
    std::vector<std::string> monitors;
    const ProgramRun run = runner.run({"xrandr", "--listmonitors"});
    for (const auto& line : lines(run.output)) {
        const auto space = line.find_last_of(' ');
        if (line.rfind("Monitors:", 0) != 0 && space != std::string::npos)
            monitors.push_back(line.substr(space + 1));
    }
    if (monitors.empty())
        monitors.push_back("0");
    std::vector<std::string> keys;
    for (const auto& monitor : monitors)
        keys.push_back("/backdrop/screen0/monitor" + monitor + "/workspace0/last-image");
    return keys;
}

std::vector<Command> rememberXfce(CommandRunner& runner) {
    std::vector<Command> restore;
    const std::string channel(kXfceChannel);
    for (const auto& key : xfceImageKeys(runner)) {
        const ProgramRun run = runner.run({"xfconf-query", "-c", channel, "-p", key});
        if (run.succeeded())
            restore.push_back(
                {"xfconf-query", "-c", channel, "-p", key, "-s", trimmed(run.output)});
    }
    return restore;
}

bool applyXfce(CommandRunner& runner, const fs::path& picture) {
    const std::string channel(kXfceChannel);
    auto keys = xfceImageKeys(runner);
    const bool create = keys.empty();
    if (create)
        keys = newXfceImageKeys(runner);
    bool applied = true;
    for (const auto& key : keys) {
        Command command{"xfconf-query", "-c", channel, "-p", key};
        if (create)
            command.insert(command.end(), {"-n", "-t", "string"});
        command.insert(command.end(), {"-s", picture.string()});
        applied = runner.succeeds(command) && applied;
    }
    return applied;
}

// ---- Desktops with one command ----

fs::path homeConfig(CommandRunner& runner) {
    return runner.platform.userConfigFolder();
}

std::vector<Command> rememberKde(CommandRunner& runner) {
    const std::string text =
        readWholeFile(homeConfig(runner) / "plasma-org.kde.plasma.desktop-appletsrc")
            .value_or(std::string());
    for (const std::string_view line : splitPieces(text)) {
        if (!line.starts_with("Image="))
            continue;
        std::string image = trimmed(line.substr(6));
        if (image.rfind("file://", 0) == 0)
            image.erase(0, 7);
        return {{"plasma-apply-wallpaperimage", image}};
    }
    return {};
}

bool applyKde(CommandRunner& runner, const fs::path& picture) {
    return runner.succeeds({"plasma-apply-wallpaperimage", picture.string()});
}

std::vector<Command> rememberNothing(CommandRunner&) {
    return {};
}

bool applyLxqt(CommandRunner& runner, const fs::path& picture) {
    return runner.succeeds({"pcmanfm-qt", "--set-wallpaper", picture.string()});
}

bool applyLxde(CommandRunner& runner, const fs::path& picture) {
    return runner.succeeds({"pcmanfm", "-w", picture.string()});
}

// Sway runs and replaces its own background program.
bool applySway(CommandRunner& runner, const fs::path& picture) {
    return runner.succeeds({"swaymsg", "output", "*", "bg", picture.string(), "fill"});
}

bool applyHyprland(CommandRunner& runner, const fs::path& picture) {
    return runner.succeeds({"hyprctl", "hyprpaper", "preload", picture.string()}) &&
           runner.succeeds({"hyprctl", "hyprpaper", "wallpaper", "," + picture.string()}) &&
           runner.succeeds({"hyprctl", "hyprpaper", "unload", "unused"});
}

bool applyX11(CommandRunner& runner, const fs::path& picture) {
    if (runner.platform.hasProgram("xwallpaper"))
        return runner.succeeds({"xwallpaper", "--zoom", picture.string()});
    if (runner.platform.hasProgram("feh"))
        return runner.succeeds({"feh", "--no-fehbg", "--bg-fill", picture.string()});
    runner.log("Не найдена программа для фона X11 (xwallpaper или feh)");
    return false;
}

const std::array kSetters{
    DesktopSetter{
        DesktopKind::kGnome, [](CommandRunner& r) { return rememberGsettings(r, kGnomeSettings); },
        [](CommandRunner& r, const fs::path& p) { return applyGsettings(r, kGnomeSettings, p); }},
    DesktopSetter{DesktopKind::kCinnamon,
                  [](CommandRunner& r) { return rememberGsettings(r, kCinnamonSettings); },
                  [](CommandRunner& r, const fs::path& p) {
                      return applyGsettings(r, kCinnamonSettings, p);
                  }},
    DesktopSetter{
        DesktopKind::kMate, [](CommandRunner& r) { return rememberGsettings(r, kMateSettings); },
        [](CommandRunner& r, const fs::path& p) { return applyGsettings(r, kMateSettings, p); }},
    DesktopSetter{DesktopKind::kXfce, rememberXfce, applyXfce},
    DesktopSetter{DesktopKind::kKde, rememberKde, applyKde},
    DesktopSetter{DesktopKind::kLxqt, rememberNothing, applyLxqt},
    DesktopSetter{DesktopKind::kLxde, rememberNothing, applyLxde},
    DesktopSetter{DesktopKind::kSway, rememberNothing, applySway},
    DesktopSetter{DesktopKind::kHyprland, rememberNothing, applyHyprland},
    DesktopSetter{DesktopKind::kX11, rememberNothing, applyX11},
};

constexpr std::array<std::string_view, 11> kKindNames{"unknown",  "gnome",    "kde",  "xfce",
                                                      "cinnamon", "mate",     "lxqt", "lxde",
                                                      "sway",     "hyprland", "x11"};

}  // namespace

DesktopClues cluesOf(Platform& platform) {
    DesktopClues clues;
    clues.currentDesktop = platform.environment("XDG_CURRENT_DESKTOP");
    clues.sessionDesktop = platform.environment("XDG_SESSION_DESKTOP");
    clues.desktopSession = platform.environment("DESKTOP_SESSION");
    clues.x11 = !platform.environment("DISPLAY").empty();
    const bool named = kindOfList(clues.currentDesktop) != DesktopKind::kUnknown ||
                       kindOfList(clues.sessionDesktop) != DesktopKind::kUnknown ||
                       kindOfList(clues.desktopSession) != DesktopKind::kUnknown;
    if (!named)
        clues.processes = platform.runningProcesses();
    return clues;
}

DesktopKind detectDesktop(const DesktopClues& clues) {
    for (const auto& list : {clues.currentDesktop, clues.sessionDesktop, clues.desktopSession}) {
        const DesktopKind kind = kindOfList(list);
        if (kind != DesktopKind::kUnknown)
            return kind;
    }
    const DesktopKind running = kindOfProcesses(clues.processes);
    if (running != DesktopKind::kUnknown)
        return running;
    return clues.x11 ? DesktopKind::kX11 : DesktopKind::kUnknown;
}

std::string_view desktopName(DesktopKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

DesktopKind desktopByName(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == name)
            return static_cast<DesktopKind>(i);
    }
    return DesktopKind::kUnknown;
}

ProgramRun CommandRunner::run(const Command& command) {
    const ProgramRun result =
        platform.runProgram(command.front(), Command(command.begin() + 1, command.end()), timeout);
    if (result.succeeded())
        return result;
    std::string why = !result.started ? "не запускается"
                      : result.timedOut ? "не ответила вовремя и остановлена"
                                        : "завершилась с кодом " + std::to_string(result.exitCode);
    log("Команда рабочего стола " + command.front() + " " + why);
    return result;
}

const DesktopSetter* setterFor(DesktopKind kind) {
    for (const auto& setter : kSetters) {
        if (setter.kind == kind)
            return &setter;
    }
    return nullptr;
}

Command userCommand(std::string_view line, const fs::path& picture) {
    Command command;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                command.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        command.push_back(word);
    for (auto& argument : command) {
        for (auto at = argument.find("%f"); at != std::string::npos;
             at = argument.find("%f", at + picture.string().size())) {
            argument.replace(at, 2, picture.string());
        }
    }
    return command;
}

std::string fileUri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

std::string gvariantString(std::string_view text) {
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + "'";
}

}  // namespace zorvel::desktop
