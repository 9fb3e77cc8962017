#include "run/run_environment.h"

#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/program_title.h"
#include "common/values.h"
#include "run/program_files.h"
#include "run/run_state.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

// The folder of the day page: the wallpaper folder of the Windows directory when there is one.
std::string chooseWallpaperDir(const std::string& winDir, const std::string& programFolder) {
    std::string chosen;
    // Both names live in the same "web" folder, looked up once.
    const auto web = findCaseInsensitive(winDir, "web");
    const auto inWeb = [&web](std::string_view name) {
        return web ? findCaseInsensitive(*web, name) : std::nullopt;
    };
    if (auto english = inWeb("wallpaper")) {
        chosen = withFinalSeparator(english->string());
    } else if (auto russian = inWeb("Рисунок рабочего стола");
               russian && isFolder(russian->string())) {
        chosen = withFinalSeparator(russian->string());
    } else {
        chosen = withFinalSeparator(winDir);
    }
    if (!isFolder(chosen))
        chosen = withFinalSeparator(programFolder);
    return chosen;
}

std::string contentBaseFor(RunState& rs, const std::string& location) {
    if (location == "home")
        return rs.config.get("HomeContentAddress");
    if (location == "www")
        return rs.config.get("WwwContentAddress");
    if (location == "local")
        return "file:///c:/kelvada/";
    return rs.ContentBase;
}

// The user's cache folder holds the engine's record of data files found sound, which spares an
// unchanged file the full check at each run; with no such folder every run checks.
std::string checkRecordFile(RunState& rs) {
    std::string cache = rs.platform.environment("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = rs.platform.environment("HOME");
        if (home.empty())
            return {};
        cache = home + "/.cache";
    }
    return cache + "/zorvel/checked-databases";
}

void logProgramFilesPresent(RunState& rs, const std::string& folder) {
    const auto present = [&folder](std::string_view name) {
        return plainFileExists(programFile(folder, name));
    };
    rs.log(present(kWorkgroupFile) ? "Наличие файлов 1..OK " : "Наличие файлов 1..Error ",
           LineEnd::kOpen);
    rs.log(present(kMainDbFile) ? "2..OK " : "2..Error ", LineEnd::kOpen);
    rs.log(present(kMyDatesDbFile) ? "3..OK" : "3..Error");
}

void openDatabases(RunState& rs) {
    rs.DBEngine = rs.engineFactory();
    rs.log("DBEngine.Version=" + rs.DBEngine->Version());
    rs.DBEngine->setCheckRecord(checkRecordFile(rs));
    useProgramAccount(*rs.DBEngine, rs.SystemDbPath, rs.config, [&rs](int step) {
        rs.log(step == 0 ? "DBEngine 0 " : std::to_string(step) + " ", LineEnd::kOpen);
    });
    rs.DbWorkspace = rs.DBEngine->DefaultWorkspace();
    rs.log("3 ", LineEnd::kOpen);
    rs.MainDb = rs.DbWorkspace->OpenDatabase(rs.MainDbPath);
    rs.log("4 ", LineEnd::kOpen);
    rs.MyDatesDb = rs.DbWorkspace->OpenDatabase(rs.MyDatesDbPath);
    rs.log("5 ", LineEnd::kOpen);
    for (data::Database* db : {rs.MainDb.get(), rs.MyDatesDb.get()})
        rs.DatabasesReading.push_back(db->readTogether());
    rs.CalendarRs = rs.MainDb->OpenRecordset("Т_Календарь");
    rs.log("6 ");
    rs.MyDatesRs = rs.MyDatesDb->OpenRecordset("Т_МоиДаты");
}

void openAllSteps(RunState& rs) {
    const std::string programFolder = rs.platform.programFolder().string();
    rs.config = Config::load(programFolder);
    rs.settings.forgetWarnings();

    rs.LogFile = rs.files.openReplacing(programFile(programFolder, kRunLogFile), Replace::kAlways);
    rs.log(withFinalSeparator(programFolder) + rs.platform.programName() + " v." +
           std::to_string(rs.platform.versionRevision()));
    rs.log("Дата: " + shortDate(rs.today()));
    logProgramFilesPresent(rs, programFolder);

    rs.WinDirPath = Windir(rs);
    rs.log("Установлен каталог Windows: " + rs.WinDirPath);
    rs.WallpaperDir = chooseWallpaperDir(rs.WinDirPath, programFolder);
    rs.log("Установлено место размещения файла календаря: " + rs.WallpaperDir);

    rs.DayPagePath = rs.WallpaperDir + "Zorvel.htm";
    rs.PageFile = rs.files.openReplacing(rs.DayPagePath, Replace::kWhenComplete);

    rs.AppDir = appDirOf(programFolder);
    rs.log("Каталог расположения дополнительных файлов: " + rs.AppDir);

    rs.ContentBase = contentBaseFor(rs, rs.settings.text(SettingKey::WebLocation));
    rs.log("WebLocation=" + rs.ContentBase);

    rs.MainDbPath = programFile(rs.AppDir, kMainDbFile);
    rs.MyDatesDbPath = programFile(rs.AppDir, kMyDatesDbFile);
    rs.SystemDbPath = programFile(rs.AppDir, kWorkgroupFile);
    openDatabases(rs);

    if (rs.settings.isOn(SettingKey::WithoutInfo)) {
        rs.log("WithoutInfo=1");
        rs.SafeMode = true;
    } else {
        rs.log("WithoutInfo=0");
        rs.SafeMode = false;
    }
}

}  // namespace

std::string appDirOf(const std::string& programFolder) {
    return withFinalSeparator(programFolder);
}

std::string Windir(RunState& rs) {
    try {
        if (auto overridden = rs.platform.windowsDirectory())
            return *overridden;
        const std::string configured = rs.config.get("WindowsDirectory");
        if (!configured.empty())
            return configured;
        return rs.platform.programFolder().string();
    } catch (const std::exception& e) {
        rs.log(numberedErrorLine(toRuntimeError(e), "Windir"));
        return rs.platform.programFolder().string();
    }
}

void OpenAll(RunState& rs) {
    try {
        openAllSteps(rs);
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        if (e.number() == err::kCannotCreateObject || e.number() == err::kObjectNotSet) {
            rs.log(errorLine(e, "OpenAll"));
            rs.SafeMode = true;
            return;
        }
        rs.platform.showMessage(
            MessageBox{"Ошибка: " + std::to_string(e.number()) + ": " + e.description() +
                           " (блок OpenAll). Обратитесь за помощью по e-mail: " +
                           rs.config.get("SupportMailAddress"),
                       kProgramTitle, MessageIcon::kNone, MessageButtons::kOk});
    }
}

}  // namespace zorvel
