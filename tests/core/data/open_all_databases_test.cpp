/*
 * Runs the program's main sequence on a temporary program folder and judges it by what it leaves
 * behind: the text of log.txt, the messages recorded by the fake platform and the page file. The
 * fixture writes the data files and config.ini first; run() then builds a settings store and a run
 * state over them and calls Main. The failure cases spoil a file or the account between those two
 * steps, and the marks in the log show how far the opening got. One test calls OpenAll and
 * CloseAll directly, to check that the files can be written afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/database.h"
#include "data/sqlite_handle.h"
#include "data_files.h"
#include "fake_platform.h"
#include "param_name.h"
#include "run/main_run.h"
#include "run/run_environment.h"
#include "run/run_state.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::TempDir;

const std::string kSupport = "support@example.com";

void writeConfig(const fs::path& app, const data::Account& account) {
    testing::writeAccountConfig(app, account);
    // The address is added to what writeAccountConfig has just written, so that call has to come
    // first, and the account lines are kept.
    testing::writeFile(app / "config.ini", testing::readFile(app / "config.ini") +
                                               "SupportMailAddress=" + kSupport + "\n");
}

// A program folder like the demo's: the three data files and a config.ini with the account.
class OpenAllDatabasesTest : public ::testing::Test {
  protected:
    OpenAllDatabasesTest() {
        platform.folder = dir / "app";
        platform.settings = dir / "config/Main.ini";
        // The folder has to exist before the data files and config.ini are written into it.
        fs::create_directories(platform.folder);
        files = testing::writeDataFiles(platform.folder, {{5, 3, data::Value(std::string("x"))}});
        writeConfig(platform.folder, testing::kTestAccount);
    }

    // The store and the state are built anew here and are gone on return, so a test makes its
    // settings and spoils its files before this call and reads the log after it.
    void run() {
        SettingsStore store(platform.settings);
        RunState state(platform, store);
        Main(state, "");
    }
    // Saves through a short-lived store over the same ini file that run() opens.
    void set(std::string_view key, std::string_view value) {
        SettingsStore(platform.settings).save(key, value);
    }
    std::string log() { return testing::readCp1251Lines(platform.folder / "log.txt"); }
    // Reads the log anew at each call. A text spanning several lines also pins their order and
    // that nothing was logged between them.
    bool logHas(const std::string& text) { return log().find(text) != std::string::npos; }
    std::string version() { return data::createEngine()->Version(); }

    TempDir dir;
    FakePlatform platform;
    testing::DataFiles files;
};

TEST_F(OpenAllDatabasesTest, NormalRunOpensBothDatabasesWithAllMarks) {
    run();
    EXPECT_TRUE(logHas("DBEngine.Version=" + version() +
                       "\nDBEngine 0 1 2 3 4 5 6 \nWithoutInfo=0\nSafeMode=False\n"))
        << log();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(logHas("НЕВЕРНАЯ ДАТА!"));
}

TEST_F(OpenAllDatabasesTest, WithoutInfoStillOpensTheDatabases) {
    set("WithoutInfo", "1");
    run();
    EXPECT_TRUE(logHas("DBEngine.Version=" + version() +
                       "\nDBEngine 0 1 2 3 4 5 6 \nWithoutInfo=1\nSafeMode=True\n"))
        << log();
}

// The settings window opens, builds the day page and closes with the same state, which it
// keeps: its reading of the files must end with CloseAll, or no one else could write them.
TEST_F(OpenAllDatabasesTest, CloseAllLeavesTheFilesFreeForAWriter) {
    SettingsStore store(platform.settings);
    RunState state(platform, store);
    OpenAll(state);
    // If OpenAll had opened nothing, the writes below would succeed without proving anything about
    // CloseAll.
    ASSERT_FALSE(state.DatabasesReading.empty());
    CloseAll(state);
    for (const fs::path& file : {files.mainDb, files.myDatesDb}) {
        SCOPED_TRACE(file.filename().string());
        const data::sqlite::Connection writer =
            data::sqlite::open(file, data::sqlite::OpenMode::kReadWrite);
        // With a timeout of 0 a lock still held fails the write at once instead of being waited
        // for.
        sqlite3_busy_timeout(writer.get(), 0);
        data::sqlite::Transaction transaction(writer.get());
        // Creating a table makes this transaction a writer. In rollback-journal mode a read lock
        // left by another connection would then block its commit.
        data::sqlite::exec(writer.get(), "CREATE TABLE written (x)");
        EXPECT_NO_THROW(transaction.commit());
    }
}

struct FailureCase {
    const char* name;
    // Gets the folder as well as the files, because one case rewrites config.ini and no data file.
    std::function<void(const testing::DataFiles&, const fs::path& app)> spoil;
    const char* marks;  // the open line of marks the box interrupts
    const char* error;
};

class OpenAllFailureTest : public OpenAllDatabasesTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// A damaged or refused file shows OpenAll's box; the run goes on without the databases and
// ends normally.
TEST_P(OpenAllFailureTest, ShowsTheBoxAndTheRunEndsNormally) {
    // Comes after the fixture has written sound files and before the run opens them.
    GetParam().spoil(files, platform.folder);
    run();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, std::string("Ошибка: ") + GetParam().error +
                                             " (блок OpenAll). Обратитесь за помощью по "
                                             "e-mail: " +
                                             kSupport);
    EXPECT_EQ(platform.messages[0].caption, "Zorvel");
    const std::string text = log();
    // The newline in front makes the marks begin a line of the log.
    const std::string marks = std::string("\n") + GetParam().marks;
    const std::size_t at = text.find(marks);
    ASSERT_NE(at, std::string::npos) << text;
    // The next log line continues the unfinished line of marks.
    EXPECT_NE(text[at + marks.size()], '\n');
    // A sound run logs WithoutInfo between the marks and SafeMode; after a failure that line is
    // absent, while SafeMode is still logged.
    EXPECT_TRUE(logHas("SafeMode=False\n"));
    EXPECT_FALSE(logHas("WithoutInfo="));
    // The page writers meet the unopened record sets through their own error exits.
    EXPECT_TRUE(logHas("Формирование файла календаря завершено.\n")) << text;
    EXPECT_TRUE(fs::exists(platform.folder / "Zorvel.htm"));
}

void garble(const fs::path& path, const std::string& bytes) {
    testing::writeFile(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OpenAllFailureTest,
    ::testing::Values(
        FailureCase{"MainMissing", [](const auto& f, const auto&) { fs::remove(f.mainDb); },
                    "DBEngine 0 1 2 3 ", "3024: Не удается найти файл"},
        FailureCase{"MainTruncated",
                    [](const auto& f, const auto&) {
                        // The first third is kept, so the file still begins with its header while
                        // the later pages are gone.
                        fs::resize_file(f.mainDb, fs::file_size(f.mainDb) / 3);
                    },
                    "DBEngine 0 1 2 3 ", "3343: Нераспознанный формат базы данных"},
        FailureCase{"MainRandomBytes",
                    [](const auto& f, const auto&) {
                        std::string bytes(65536, '\0');
                        // A fixed formula gives the same bytes in each run, so a failure can be
                        // repeated. Byte 0 comes out as 0, where an SQLite file begins with "S".
                        for (std::size_t i = 0; i < bytes.size(); ++i)
                            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
                        garble(f.mainDb, bytes);
                    },
                    "DBEngine 0 1 2 3 ", "3343: Нераспознанный формат базы данных"},
        FailureCase{"MainText",
                    [](const auto& f, const auto&) { garble(f.mainDb, "Это не база данных\r\n"); },
                    "DBEngine 0 1 2 3 ", "3343: Нераспознанный формат базы данных"},
        FailureCase{"MyDatesDamaged",
                    [](const auto& f, const auto&) { garble(f.myDatesDb, "SQLite format 3"); },
                    "DBEngine 0 1 2 3 4 ", "3343: Нераспознанный формат базы данных"},
        FailureCase{"WrongPassword",
                    [](const auto&, const fs::path& app) {
                        // The data files stay sound. The marks end at 2, as with a missing
                        // workgroup file and one mark before a bad main file, so the account is
                        // refused before the main database is opened.
                        writeConfig(app, {"zrv", "wrong123"});
                    },
                    "DBEngine 0 1 2 ", "3029: Недопустимое имя учетной записи или пароль"},
        FailureCase{"WorkgroupMissing",
                    [](const auto& f, const auto&) { fs::remove(f.workgroupFile); },
                    "DBEngine 0 1 2 ", "3028: Файл рабочей группы отсутствует или поврежден"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenAllDatabasesTest, MissingMainDatIsReportedInTheFileLine) {
    fs::remove(files.mainDb);
    run();
    // The line numbers three files, and only the second is in error.
    EXPECT_TRUE(logHas("Наличие файлов 1..OK 2..Error 3..OK\n"));
}

}  // namespace
}  // namespace zorvel
