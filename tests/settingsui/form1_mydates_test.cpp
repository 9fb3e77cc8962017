#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <tuple>

#include "data/database.h"
#include "form1_fixture.h"
#include "run/main_run.h"
#include "settingsui/data_control.h"

extern char** environ;

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;
using zorvel::testing::PersonalDate;
using Row = std::tuple<std::string, std::string, std::string>;

data::Value text(const char* value) {
    return data::Value(std::string(value));
}

const std::vector<PersonalDate> kThreeDates = {
    {1, 1, text("Первая")}, {2, 2, text("Вторая")}, {3, 3, text("Третья")}};

// The editor over real data files; every check of what was saved reads the file anew.
class MyDatesTest : public Form1Test {
  protected:
    // The three boxes as the user sees them.
    Row boxes() {
        return {control<QLineEdit>("txtDay")->text().toStdString(),
                control<QLineEdit>("txtMonth")->text().toStdString(),
                control<QPlainTextEdit>("txtDayDescription")->toPlainText().toStdString()};
    }

    void type(const std::string& day, const std::string& month, const std::string& description) {
        control<QLineEdit>("txtDay")->setText(QString::fromStdString(day));
        control<QLineEdit>("txtMonth")->setText(QString::fromStdString(month));
        control<QPlainTextEdit>("txtDayDescription")
            ->setPlainText(QString::fromStdString(description));
    }

    void click(const char* button) { control<QPushButton>(button)->click(); }
    void navigate(const char* button) {
        control<DataControl>("Data1")->findChild<QToolButton*>(button)->click();
    }

    // The table as another process would find it in "mydates.mdb".
    std::vector<Row> savedDates(const fs::path& file = {}) {
        auto engine = data::createEngine();
        engine->setSystemDB(dataFiles.workgroupFile.string());
        auto workspace = engine->CreateWorkspace("check", zorvel::testing::kTestAccount.user,
                                                 zorvel::testing::kTestAccount.password);
        auto database =
            workspace->OpenDatabase(file.empty() ? dataFiles.myDatesDb.string() : file.string());
        auto dates = database->OpenRecordset("Т_МоиДаты");
        std::vector<Row> rows;
        for (; !dates->EOF_(); dates->MoveNext()) {
            rows.emplace_back(dates->field("День").text(), dates->field("Месяц").text(),
                              dates->field("Описание").text());
        }
        return rows;
    }
};

TEST_F(MyDatesTest, NavigatorShowsEachRecordAndStaysAtEitherEnd) {
    useDataFiles(kThreeDates);
    open();
    EXPECT_EQ(boxes(), Row("1", "1", "Первая"));
    const std::pair<const char*, Row> steps[] = {
        {"Next", {"2", "2", "Вторая"}},  {"Last", {"3", "3", "Третья"}},
        {"Next", {"3", "3", "Третья"}},  {"Previous", {"2", "2", "Вторая"}},
        {"First", {"1", "1", "Первая"}}, {"Previous", {"1", "1", "Первая"}},
    };
    for (const auto& [button, shown] : steps) {
        navigate(button);
        EXPECT_EQ(boxes(), shown) << button;
    }
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(formLog(), "");
}

TEST_F(MyDatesTest, MovingAwayWritesTheEditsEvenWithAnEmptyDay) {
    useDataFiles(kThreeDates);
    open();
    type("11", "1", "Первая, исправленная");
    navigate("Next");
    type("", "2", "Без дня");
    navigate("Previous");
    EXPECT_EQ(boxes(), Row("11", "1", "Первая, исправленная"));
    EXPECT_EQ(savedDates(), (std::vector<Row>{{"11", "1", "Первая, исправленная"},
                                              {"", "2", "Без дня"},
                                              {"3", "3", "Третья"}}));
}

TEST_F(MyDatesTest, SaveWithAnEmptyDayDoesNothing) {
    useDataFiles(kThreeDates);
    open();
    type("", "7", "Изменено");
    click("cmdSave");
    EXPECT_EQ(savedDates()[0], Row("1", "1", "Первая"));

    open();
    click("cmdAddNew");
    type("", "8", "Новая без дня");
    click("cmdSave");
    EXPECT_EQ(boxes(), Row("", "8", "Новая без дня")) << "the typed text stays";
    EXPECT_EQ(savedDates().size(), 3u);
    EXPECT_EQ(formLog(), "");
}

TEST_F(MyDatesTest, AddFillSaveAddsOneRecordThatSavingAgainEdits) {
    useDataFiles(kThreeDates);
    open();
    navigate("Next");
    click("cmdAddNew");
    EXPECT_EQ(boxes(), Row("", "", ""));
    type("05", "3", "День рождения");
    click("cmdSave");
    EXPECT_EQ(boxes(), Row("5", "3", "День рождения")) << "as the number field keeps it";
    type("5", "3", "День рождения Тани");
    click("cmdSave");
    EXPECT_EQ(savedDates(), (std::vector<Row>{{"1", "1", "Первая"},
                                              {"2", "2", "Вторая"},
                                              {"3", "3", "Третья"},
                                              {"5", "3", "День рождения Тани"}}));
    EXPECT_EQ(formLog(), "");
}

TEST_F(MyDatesTest, ANewRecordNobodyTypedIntoIsDroppedOnMoving) {
    useDataFiles(kThreeDates);
    open();
    click("cmdAddNew");
    navigate("Last");
    EXPECT_EQ(boxes(), Row("3", "3", "Третья"));
    EXPECT_EQ(savedDates().size(), 3u);
}

TEST_F(MyDatesTest, DeletingTheThirdRecordShowsTheFirst) {
    useDataFiles(kThreeDates);
    open();
    navigate("Last");
    click("cmdDel");
    EXPECT_EQ(boxes(), Row("1", "1", "Первая"));
    EXPECT_EQ(savedDates(), (std::vector<Row>{{"1", "1", "Первая"}, {"2", "2", "Вторая"}}));
}

TEST_F(MyDatesTest, AnEmptyTableTakesItsFirstDate) {
    useDataFiles();
    open();
    click("cmdSave");
    click("cmdDel");
    navigate("Next");
    EXPECT_EQ(boxes(), Row("", "", ""));
    click("cmdAddNew");
    type("9", "5", "День Победы");
    click("cmdSave");
    EXPECT_EQ(savedDates(), (std::vector<Row>{{"9", "5", "День Победы"}}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MyDatesTest, ARefusedValueIsLoggedAndTheTypedTextStays) {
    struct Case {
        const char* day;
        const char* month;
    };
    for (const Case c : {Case{"abc", "3"}, Case{"5", "март"}, Case{"5.5", "3"}}) {
        useDataFiles(kThreeDates);
        open();
        type(c.day, c.month, "Не сохранится");
        click("cmdSave");
        EXPECT_EQ(boxes(), Row(c.day, c.month, "Не сохранится"));
        const std::string log = formLog();
        EXPECT_EQ(log.rfind("Ошибка № ", 0), 0u) << log;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
        EXPECT_NE(log.find(" (Сохранить =Мою дату=).\n"), std::string::npos) << log;
        EXPECT_EQ(savedDates()[0], Row("1", "1", "Первая")) << c.day << " " << c.month;
    }
}

TEST_F(MyDatesTest, ARefusedEditKeepsTheNavigatorOnItsRecord) {
    useDataFiles(kThreeDates);
    open();
    type("abc", "1", "Первая");
    navigate("Next");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::kExclamation);
    EXPECT_EQ(boxes(), Row("abc", "1", "Первая"));
    type("12", "1", "Первая");
    navigate("Next");
    EXPECT_EQ(boxes(), Row("2", "2", "Вторая"));
    EXPECT_EQ(savedDates()[0], Row("12", "1", "Первая"));
}

TEST_F(MyDatesTest, MissingFileShowsItsMessageAndLeavesAnEditorThatDoesNothing) {
    useDataFiles(kThreeDates);
    fs::remove(dataFiles.myDatesDb);
    open();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "OpenMyDate");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::kExclamation);
    EXPECT_TRUE(platform.messages[0].text.ends_with(" - 3024")) << platform.messages[0].text;
    EXPECT_EQ(boxes(), Row("", "", ""));
    type("5", "3", "Некуда");
    for (const char* button : {"cmdAddNew", "cmdSave", "cmdDel"})
        click(button);
    navigate("Next");
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(formLog(), "");
    EXPECT_FALSE(fs::exists(dataFiles.myDatesDb));
}

TEST_F(MyDatesTest, TheFileIsFoundWhateverTheLetterCaseOfItsName) {
    useDataFiles(kThreeDates);
    fs::rename(dataFiles.myDatesDb, app() / "MYDATES.MDB");
    open();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(boxes(), Row("1", "1", "Первая"));
}

TEST_F(MyDatesTest, WithoutAnEngineTheWindowStillOpens) {
    open();
    ASSERT_GE(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "OpenMyDate");
    EXPECT_TRUE(platform.messages[0].text.ends_with(" - 429"));
    click("cmdAddNew");
    EXPECT_EQ(formLog(), "");
}

TEST_F(MyDatesTest, ADateSavedInTheWindowIsAnnouncedByTheNextRun) {
    useDataFiles();
    open();
    click("cmdAddNew");
    type("5", "3", "День рождения Тани");  // the fake clock's day
    click("cmdSave");
    form.reset();
    rs.files.closeAll();

    SettingsStore nextStore(dir / "config/Next.ini");
    RunState next(platform, nextStore);
    Main(next, "");
    next.files.closeAll();
    const std::string page = zorvel::testing::readCp1251Lines(app() / "Zorvel.htm");
    EXPECT_NE(page.find("День рождения Тани. "), std::string::npos);
}

// ---- Durability: the saving process is killed at once, then the file is opened anew ----

constexpr const char* kDurabilityFolder = "ZORVEL_TEST_DURABILITY_FOLDER";

// Run only as the child of the test below: saves one date and dies without any clean-up.
TEST_F(MyDatesTest, DISABLED_SaveThenDieAtOnce) {
    const char* folder = std::getenv(kDurabilityFolder);
    ASSERT_NE(folder, nullptr);
    platform.folder = folder;
    rs.config = Config::load(platform.folder);
    rs.engineFactory = data::createEngine;
    open();
    click("cmdAddNew");
    type("31", "12", "Сохранено перед смертью");
    click("cmdSave");
    std::raise(SIGKILL);
}

TEST_F(MyDatesTest, ASavedDateOutlivesAProcessKilledRightAfterSaving) {
    useDataFiles(kThreeDates);
    const std::string filter = "--gtest_filter=MyDatesTest.DISABLED_SaveThenDieAtOnce";
    const std::string env = std::string(kDurabilityFolder) + "=" + app().string();
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char*>(env.c_str()));
    environment.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), alsoDisabled.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    EXPECT_EQ(savedDates().back(), Row("31", "12", "Сохранено перед смертью"));
    open();
    navigate("Last");
    EXPECT_EQ(boxes(), Row("31", "12", "Сохранено перед смертью"));
}

}  // namespace
}  // namespace zorvel::settingsui::testing
