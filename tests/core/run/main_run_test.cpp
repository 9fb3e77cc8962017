/*
 * Runs Main from start to end in a temporary folder and judges it by what it leaves behind: the
 * log, the page, stored settings, message boxes and started programs. FakePlatform stands in for
 * the system and records the boxes and starts. Each run builds a new SettingsStore and RunState,
 * so settings pass from one run to the next through the file on disk. Tests therefore store their
 * settings and set up files before calling run, and read the results afterwards.
 */
#include "run/main_run.h"
#include "run/run_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "fake_platform.h"
#include "param_name.h"
#include "run/run_state.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::TempDir;

// Throws instead of returning null, so Main meets the failure as error 429 in its log and goes on
// with SafeMode=True.
std::unique_ptr<data::DbEngine> noEngine() {
    throw RuntimeError(err::kCannotCreateObject);
}

// A program folder with a settings file of its own and no database engine.
class MainRunTest : public ::testing::Test {
  protected:
    // Creates the program folder but not the config folder, so the first save has to make that
    // itself.
    MainRunTest() {
        platform.folder = dir / "app";
        platform.settings = dir / "config/Main.ini";
        fs::create_directories(platform.folder);
    }

    void run(std::string_view commandLine) {
        SettingsStore store(platform.settings);
        // The store is declared before the state that is built on it, so it is destroyed after it.
        RunState state(platform, store);
        // Must be replaced before Main is called, or the run would not use the failing factory.
        state.engineFactory = noEngine;
        Main(state, commandLine);
    }

    std::string log() { return testing::readCp1251Lines(platform.folder / "log.txt"); }
    // Reads through a store of its own, so it sees what really reached the file. A key that was
    // not stored gives no value, which differs from an empty one.
    std::optional<std::string> setting(std::string_view key) {
        return SettingsStore(platform.settings).read(key);
    }
    // Saves before a run, through a separate store; the run then loads the value from the file as
    // if an earlier start had left it.
    void set(std::string_view key, std::string_view value) {
        SettingsStore(platform.settings).save(key, value);
    }

    TempDir dir;
    FakePlatform platform;
};

// The run-environment lines and Main's own lines, byte for byte; what the page writers log in
// between is theirs and checked by their own tests.
TEST_F(MainRunTest, NormalRunWritesTheWholeLogWithoutAnEngine) {
    run("");
    const std::string app = platform.folder.string();
    // No Windows folder is set in this test, and the log is expected to name the program folder in
    // its place, here without a closing slash.
    const std::string head = app +
                             "/zorvel v.3\n"
                             "Дата: 05.03.2024\n"
                             "Наличие файлов 1..Error 2..Error 3..Error\n"
                             "Установлен каталог Windows: " +
                             app + "\n" + "Установлено место размещения файла календаря: " + app +
                             "/\n" + "Каталог расположения дополнительных файлов: " + app + "/\n" +
                             "WebLocation=file:///" + app + "/content/\n" +
                             "429: Невозможно создать объект (блок OpenAll).\n"
                             "SafeMode=True\n"
                             "Вызов формирования календаря на недельку\n";
    const std::string text = log();
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The line breaks on both sides make these searches match whole lines, not parts of longer
    // ones.
    const auto month = text.find("\nВызов формирования календаря на месяц\n");
    const auto day = text.find("\n------Начало формирования страницы календаря------\n");
    EXPECT_NE(month, std::string::npos);
    EXPECT_NE(day, std::string::npos);
    EXPECT_LT(month, day);
    const std::string tail =
        "\nВывод тегов закрытия в конец файла.\n"
        "Формирование файла календаря завершено.\n"
        "Конец работы. Все закрывается.\n";
    // With a shorter log the subtraction below would wrap around and substr would throw, hiding
    // the real failure.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_TRUE(fs::exists(platform.folder / "Zorvel.htm"));
    EXPECT_EQ(setting("FirstStartDate"), "05.03.2024");
    // The missing engine is noted in the log alone: no box appears, and without the show settings
    // no program is started.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.started.empty());
}

TEST_F(MainRunTest, DataFilesAreReportedOneByOne) {
    // Only the second of the three files exists, so just its place turns to OK. The content is a
    // single letter, as this line reports presence.
    testing::writeFile(platform.folder / "main.dat", "x");
    run("");
    EXPECT_NE(log().find("Наличие файлов 1..Error 2..OK 3..Error\n"), std::string::npos);
}

// A null fullScreen means that the switch stores no mode, and the other two values are then not
// compared.
struct SwitchCase {
    const char* commandLine;
    const char* fullScreen;  // nullptr: nothing stored
    const char* internal;
    const char* none;
};

// MainRunTest already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SwitchTest : public MainRunTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, StoresThePictureModeOfItsSwitchOnly) {
    const SwitchCase& c = GetParam();
    run(c.commandLine);
    if (c.fullScreen == nullptr) {
        EXPECT_FALSE(setting("FullScreenPicture").has_value());
        EXPECT_FALSE(setting("NoPicture").has_value());
    } else {
        EXPECT_EQ(setting("FullScreenPicture"), c.fullScreen);
        EXPECT_EQ(setting("InternalPicture"), c.internal);
        EXPECT_EQ(setting("NoPicture"), c.none);
    }
    // Shows that the run went on to the calendar; the settings switch "/p" leaves no log.
    EXPECT_TRUE(fs::exists(platform.folder / "log.txt"));
}

// A switch sets its own mode to 1 and the other two to 0. "/P" and "/1 /p" store no mode yet still
// write a log, so they count neither as "/1" nor as "/p": the case and the whole text matter.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest,
                         ::testing::Values(SwitchCase{"/1", "1", "0", "0"},
                                           SwitchCase{"/2", "0", "1", "0"},
                                           SwitchCase{"/3", "0", "0", "1"},
                                           SwitchCase{"", nullptr, nullptr, nullptr},
                                           SwitchCase{"/P", nullptr, nullptr, nullptr},
                                           SwitchCase{"/1 /p", nullptr, nullptr, nullptr},
                                           SwitchCase{"/4", nullptr, nullptr, nullptr}));

TEST_F(MainRunTest, SettingsSwitchShowsTheWindowAndWritesNothing) {
    run("/p");
    EXPECT_EQ(platform.settingsWindowShown, 1);
    EXPECT_FALSE(fs::exists(platform.folder / "log.txt"));
    // Not even the first-start date is stored, so opening the settings does not use up the day's
    // first start.
    EXPECT_FALSE(fs::exists(platform.settings));
}

// First start of a day, then later starts, with the two flags that open the page.
TEST_F(MainRunTest, OpensTheDayPageAtFirstStartAndOnEveryStartWhenAsked) {
    set("StartupShowIE", "1");
    run("");
    // Stops the test here if nothing was started, since the next lines read the first element.
    ASSERT_EQ(platform.started.size(), 1u);
    const std::string page = (platform.folder / "Zorvel.htm").string();
    EXPECT_EQ(platform.started[0].program, "xdg-open");
    // The page is passed as one argument without quotes; the quotes belong to the log line only.
    EXPECT_EQ(platform.started[0].args, std::vector<std::string>{page});
    EXPECT_NE(log().find("Выполняется команда открытия календаря: xdg-open \"" + page + "\"\n"),
              std::string::npos);

    // The first run stored the day, so this one is a later start, and StartupShowIE alone does not
    // open the page again.
    run("");  // same day, AllwaysShow off
    EXPECT_EQ(platform.started.size(), 1u);
    set("AllwaysShow", "1");
    run("");
    EXPECT_EQ(platform.started.size(), 2u);
}

// AllwaysShow by itself does not open the page at the first start of the day. The date is stored
// all the same, which makes the second run a later start, and that one opens the page.
TEST_F(MainRunTest, FirstStartWithoutShowingStillStoresTheDay) {
    set("AllwaysShow", "1");
    run("");
    EXPECT_TRUE(platform.started.empty());
    EXPECT_EQ(setting("FirstStartDate"), "05.03.2024");
    run("");
    EXPECT_EQ(platform.started.size(), 1u);
}

// Text that cannot be read as a date must not end the run with an error; it is replaced by the
// current day.
TEST_F(MainRunTest, AStoredDayThatIsNoDateCountsAsAFirstStart) {
    set("FirstStartDate", "garbage");
    run("");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(setting("FirstStartDate"), "05.03.2024");
}

TEST_F(MainRunTest, AFailedStartEndsMainWithItsBoxAndStoresNothing) {
    set("StartupShowIE", "1");
    platform.failStart = true;
    run("");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Ошибка");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::kCritical);
    EXPECT_EQ(platform.messages[0].text,
              "Ошибка № 53: Файл не найден. Блок Main. Для получения помощи обращайтесь по "
              "e-mail: support@zorvel.example.org");
    // The day is not stored when the start fails, so the next run counts as a first start again
    // and can retry.
    EXPECT_FALSE(setting("FirstStartDate").has_value());
    // Main leaves through its error box, before it writes its closing line.
    EXPECT_EQ(log().find("Конец работы"), std::string::npos);
}

TEST_F(MainRunTest, StoreThatCannotBeWrittenEndsMainBeforeAnyPage) {
    fs::path temporary = platform.settings;
    // += extends the file name to "Main.ini.tmp"; /= would have named something below Main.ini.
    temporary += ".tmp";
    fs::create_directories(temporary);  // the replacement cannot be written
    // "/1" has to store a picture mode, so the blocked store is met before the log is created.
    run("/1");
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Ошибка");
    EXPECT_FALSE(fs::exists(platform.folder / "log.txt"));
}

TEST_F(MainRunTest, ReadOnlyProgramFolderShowsBothBoxesAndWritesNoPage) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    // Without write permission the folder can still be listed and entered, but no file can be
    // created in it.
    fs::permissions(platform.folder, fs::perms::owner_read | fs::perms::owner_exec);
    run("");
    ASSERT_EQ(platform.messages.size(), 2u);
    // Searching from position 0 backwards can match only at the start, so this checks the
    // beginning of the text. The first box comes from opening the log, the second from Main.
    EXPECT_EQ(platform.messages[0].text.rfind("Ошибка: 70: Отказано в доступе (блок OpenAll).", 0),
              0u);
    EXPECT_EQ(platform.messages[1].caption, "Ошибка");
    EXPECT_FALSE(fs::exists(platform.folder / "Zorvel.htm"));
}

TEST_F(MainRunTest, LogFolderThatIsAFileShowsBothBoxes) {
    // A folder takes the log's name. This blocks the log without using permissions, so unlike the
    // test above it also works for root, and the error is 75 instead of 70.
    fs::create_directories(platform.folder / "log.txt");  // the log cannot be created
    run("");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text.rfind("Ошибка: 75: ", 0), 0u);
    EXPECT_EQ(platform.messages[0].caption, "Zorvel");
    EXPECT_FALSE(fs::exists(platform.folder / "Zorvel.htm"));
}

struct WallpaperCase {
    const char* name;
    const char* createdFolder;        // below the Windows directory; nullptr: none
    const char* expectedBelowWindir;  // nullptr: the program folder
};

class WallpaperTest : public MainRunTest, public ::testing::WithParamInterface<WallpaperCase> {};

TEST_P(WallpaperTest, ChoosesTheDayPageFolder) {
    const WallpaperCase& c = GetParam();
    const fs::path windir = dir / "Windows";
    // Created even when no wallpaper folder is asked for, so the last case tests a Windows folder
    // without one, not a missing Windows folder.
    fs::create_directories(windir);
    if (c.createdFolder != nullptr)
        fs::create_directories(windir / c.createdFolder);
    platform.windowsDir = windir.string();
    run("");
    // Both forms end in a slash, as the log line has it, so the page name can be appended directly
    // below.
    const std::string expected = c.expectedBelowWindir == nullptr
                                     ? platform.folder.string() + "/"
                                     : windir.string() + c.expectedBelowWindir;
    EXPECT_NE(log().find("Установлено место размещения файла календаря: " + expected + "\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(expected + "Zorvel.htm"));
}

// The expected path keeps the spelling found on disk: "Web/РИСУНОК рабочего стола" is accepted
// despite its other case and is not rewritten. With no wallpaper folder the page goes into the
// Windows folder itself.
INSTANTIATE_TEST_SUITE_P(
    Folders, WallpaperTest,
    ::testing::Values(WallpaperCase{"english", "WEB/Wallpaper", "/WEB/Wallpaper/"},
                      WallpaperCase{"lower", "web/wallpaper", "/web/wallpaper/"},
                      WallpaperCase{"russian", "web/Рисунок рабочего стола",
                                    "/web/Рисунок рабочего стола/"},
                      WallpaperCase{"russianOtherCase", "Web/РИСУНОК рабочего стола",
                                    "/Web/РИСУНОК рабочего стола/"},
                      WallpaperCase{"none", nullptr, "/"}),
    [](const auto& param) { return std::string(param.param.name); });

// The log still names the missing folder as the Windows folder; only the place of the page falls
// back.
TEST_F(MainRunTest, MissingWindowsFolderFallsBackToTheProgramFolder) {
    platform.windowsDir = (dir / "NoSuchWindows").string();
    run("");
    EXPECT_NE(log().find("Установлен каталог Windows: " + (dir / "NoSuchWindows").string() +
                         "\n"
                         "Установлено место размещения файла календаря: " +
                         platform.folder.string() + "/\n"),
              std::string::npos);
}

struct LocationCase {
    const char* stored;
    const char* expectedBase;  // "{app}" stands for the program folder
};

class WebLocationTest : public MainRunTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(WebLocationTest, ChoosesTheContentBase) {
    // Supplies the bases for "home" and "www"; the file must exist before the run.
    testing::writeFile(platform.folder / "config.ini",
                       "HomeContentAddress=http://home.example/\n"
                       "WwwContentAddress=http://www.example/\n");
    set("WebLocation", GetParam().stored);
    run("");
    EXPECT_NE(log().find(std::string("\nWebLocation=") + GetParam().expectedBase + "\n"),
              std::string::npos);
}

// The match depends on case: "Local" is unknown and gives an empty base. A stored empty value does
// the same, whereas a setting that was not stored gives the content folder below the program
// folder, as the whole-log test shows.
INSTANTIATE_TEST_SUITE_P(Locations, WebLocationTest,
                         ::testing::Values(LocationCase{"home", "http://home.example/"},
                                           LocationCase{"www", "http://www.example/"},
                                           LocationCase{"local", "file:///c:/kelvada/"},
                                           LocationCase{"Local", ""}, LocationCase{"", ""}));

// The root already ends in a separator, so adding one as for other folders would give "//".
TEST(AppDir, RootKeepsOneSeparator) {
    EXPECT_EQ(appDirOf("/"), "/");
    EXPECT_EQ(appDirOf("/opt/zorvel"), "/opt/zorvel/");
}

}  // namespace
}  // namespace zorvel
