#include "desktop/desktop_picture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/values.h"
#include "common/whole_files.h"
#include "daypage/screen_metrics.h"
#include "desktop/daily_start.h"
#include "desktop/desktop_setters.h"
#include "run/run_state.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kRendererWait{90000};
constexpr std::string_view kRenderer = "zorvel-wallpaper";
constexpr std::string_view kStateFile = "page.hash";
constexpr std::string_view kOwnPictureFile = "own-picture.txt";

struct PictureState {
    std::string hash;
    std::string picture;  // file name in the picture folder
};

std::string readText(const fs::path& path) {
    return readWholeFile(path).value_or(std::string());
}

bool writeText(const fs::path& path, const std::string& text) {
    const fs::path part = path.string() + ".part";
    if (!writeWholeFile(part, text))
        return false;
    std::error_code ec;
    fs::rename(part, path, ec);
    return !ec;
}

// FNV-1a: enough to tell one day page from another, and cheap.
std::string hashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

PictureState readState(const fs::path& folder) {
    const std::string text = readText(folder / kStateFile);
    const auto lines = splitPieces(text);
    PictureState state;
    if (!lines.empty())
        state.hash = lines[0];
    if (lines.size() > 1)
        state.picture = lines[1];
    return state;
}

bool graphicalSession(Platform& platform) {
    return !platform.environment("DISPLAY").empty() ||
           !platform.environment("WAYLAND_DISPLAY").empty();
}

struct PictureSize {
    int width;
    int height;
};

// The width the page was laid out for; the height in the display's proportions.
PictureSize pictureSize(RunState& rs) {
    const int width = ScreenWidth(rs);
    const ScreenSize screen = rs.platform.screenSize();
    if (screen.widthTwips <= 0 || screen.heightTwips <= 0)
        return {width, width * 3 / 4};
    const double ratio = static_cast<double>(screen.heightTwips) / screen.widthTwips;
    return {width, static_cast<int>(std::lround(width * ratio))};
}

std::string pictureName(RunState& rs, const std::string& hash) {
    const Date today = rs.today();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
    return "zorvel-" + std::string(date) + "-" + hash.substr(0, 12) + ".png";
}

bool render(RunState& rs, const fs::path& page, const fs::path& picture, PictureSize size) {
    std::vector<std::string> args{"--page",   page.string(),
                                  "--out",    picture.string(),
                                  "--width",  std::to_string(size.width),
                                  "--height", std::to_string(size.height)};
    const std::string renderer = rs.settings.text(SettingKey::DesktopPictureRenderer);
    if (!renderer.empty())
        args.insert(args.end(), {"--renderer", renderer});
    const fs::path program = rs.platform.helperProgram(std::string(kRenderer));
    const ProgramRun run = rs.platform.runProgram(program.string(), args, kRendererWait);
    std::error_code ec;
    if (run.succeeded() && fs::is_regular_file(picture, ec))
        return true;
    rs.log("Рисунок рабочего стола не создан: " + std::string(kRenderer) +
           (run.timedOut ? " не ответила вовремя" : " завершилась с ошибкой"));
    fs::remove(picture, ec);
    return false;
}

std::string commandLine(const desktop::Command& command) {
    std::string line;
    for (const auto& argument : command)
        line += (line.empty() ? "" : "\t") + argument;
    return line;
}

desktop::Command commandOf(const std::string& line) {
    desktop::Command command;
    for (const std::string_view argument : splitPieces(line, '\t'))
        command.emplace_back(argument);
    return command;
}

// The user's own picture, read once before our first change.
void rememberOwnPicture(desktop::CommandRunner& runner, const desktop::DesktopSetter& setter,
                        const fs::path& folder) {
    const fs::path file = folder / kOwnPictureFile;
    std::error_code ec;
    if (fs::exists(file, ec))
        return;
    std::string text = std::string(desktop::desktopName(setter.kind)) + "\n";
    for (const auto& command : setter.remember(runner))
        text += commandLine(command) + "\n";
    writeText(file, text);
}

bool applyPicture(RunState& rs, desktop::CommandRunner& runner, const fs::path& folder,
                  const fs::path& picture) {
    const std::string own = rs.settings.text(SettingKey::DesktopPictureCommand);
    if (own.find("%f") != std::string::npos) {
        const desktop::Command command = desktop::userCommand(own, picture);
        return !command.empty() && runner.succeeds(command);
    }
    const auto kind = desktop::detectDesktop(desktop::cluesOf(rs.platform));
    const desktop::DesktopSetter* setter = desktop::setterFor(kind);
    if (setter == nullptr) {
        rs.log("Рабочий стол не распознан: рисунок " + picture.string() +
               " не установлен (укажите команду с %f в настройках)");
        return false;
    }
    rs.log("Рабочий стол: " + std::string(desktop::desktopName(kind)));
    rememberOwnPicture(runner, *setter, folder);
    return setter->apply(runner, picture);
}

void deletePicture(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (!name.empty() && name.find('/') == std::string::npos)
        fs::remove(folder / name, ec);
}

void updatePicture(RunState& rs) {
    const fs::path folder = desktop::pictureFolder(rs.platform);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const PictureSize size = pictureSize(rs);
    const std::string renderer = rs.settings.text(SettingKey::DesktopPictureRenderer);
    const std::string hash = hashOf(readText(rs.DayPagePath) + "\n" + std::to_string(size.width) +
                                    "x" + std::to_string(size.height) + renderer);
    const PictureState previous = readState(folder);
    if (previous.hash == hash && fs::is_regular_file(folder / previous.picture, ec))
        return;

    const fs::path picture = folder / pictureName(rs, hash);
    if (!render(rs, rs.DayPagePath, picture, size))
        return;
    desktop::CommandRunner runner{rs.platform, [&rs](const std::string& line) { rs.log(line); }};
    if (!applyPicture(rs, runner, folder, picture)) {
        if (previous.picture != picture.filename().string())
            fs::remove(picture, ec);
        return;
    }
    rs.log("Рисунок рабочего стола установлен: " + picture.string());
    if (previous.picture != picture.filename().string())
        deletePicture(folder, previous.picture);
    writeText(folder / kStateFile, hash + "\n" + picture.filename().string() + "\n");
    if (!fs::exists(desktop::autostartEntry(rs.platform), ec))
        desktop::installDailyStart(rs.platform, runner.log);
}

}  // namespace

void DesktopPicture(RunState& rs) {
    try {
        if (!rs.settings.isOn(SettingKey::DesktopPicture)) {
            if (desktop::leftovers(rs.platform))
                desktop::turnOff(rs.platform, [&rs](const std::string& line) { rs.log(line); });
            return;
        }
        // The daily start may come before any log-in: nothing to show the picture on then.
        if (!graphicalSession(rs.platform))
            return;
        updatePicture(rs);
    } catch (const std::exception& caught) {
        rs.log(std::string("Рисунок рабочего стола не установлен: ") + caught.what());
    }
}

namespace desktop {

fs::path pictureFolder(Platform& platform) {
    return platform.programFolder() / "wallpaper";
}

bool leftovers(Platform& platform) {
    std::error_code ec;
    return fs::exists(pictureFolder(platform) / kOwnPictureFile, ec) ||
           (!platform.userConfigFolder().empty() && fs::exists(autostartEntry(platform), ec));
}

void turnOff(Platform& platform, const Log& log) {
    const fs::path folder = pictureFolder(platform);
    std::error_code ec;
    const std::string own = readText(folder / kOwnPictureFile);
    const auto lines = splitPieces(own);
    CommandRunner runner{platform, log};
    bool restored = true;
    // The first line names the picture; the commands that bring it back follow.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Command command = commandOf(std::string(lines[i]));
        if (!command.empty())
            restored = runner.succeeds(command) && restored;
    }
    removeDailyStart(platform, log);
    if (!restored)
        return;  // kept for another try
    fs::remove(folder / kOwnPictureFile, ec);
    const PictureState state = readState(folder);
    deletePicture(folder, state.picture);
    fs::remove(folder / kStateFile, ec);
    log("Рисунок рабочего стола выключен, прежний рисунок возвращён");
}

}  // namespace desktop
}  // namespace zorvel
