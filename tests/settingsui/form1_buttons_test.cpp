#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "form1_fixture.h"
#include "param_name.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;

TEST_F(Form1Test, OkStoresAndClosesWithEveryFileClosed) {
    open();
    form->show();
    control<QRadioButton>("Option9")->setChecked(true);
    control<QPushButton>("SaveSettings")->click();
    EXPECT_EQ(stored("BackGround"), "1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rs.FormLogFile, 0);
    EXPECT_EQ(rs.files.nextFreeNumber(), 1) << "nothing left open";
}

TEST_F(Form1Test, CancelAndEscapeCloseWithoutStoring) {
    for (const bool escape : {false, true}) {
        open();
        form->show();
        control<QRadioButton>("Option9")->setChecked(true);
        if (escape)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            control<QPushButton>("Cancel")->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(stored("BackGround")) << escape;
    }
}

TEST_F(Form1Test, EnterPressesOk) {
    open();
    form->show();
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored("NoPicture"), "1");
}

TEST_F(Form1Test, ApplyStoresAndRebuildsTheDayPageEveryTime) {
    open();
    control<QRadioButton>("Option9")->setChecked(true);
    control<QPushButton>("Применить")->click();
    EXPECT_EQ(stored("BackGround"), "1");
    EXPECT_TRUE(fs::exists(app() / "Zorvel.htm"));
    EXPECT_NE(
        zorvel::testing::readCp1251Lines(app() / "log.txt").find("Конец работы. Все закрывается."),
        std::string::npos);
    EXPECT_EQ(rs.FormLogFile, 0) << "the window's log was closed with every other file";

    fs::remove(app() / "Zorvel.htm");
    fs::remove(app() / "log.txt");
    control<QRadioButton>("Option10")->setChecked(true);
    control<QPushButton>("Применить")->click();
    EXPECT_EQ(stored("BackGround"), "2");
    EXPECT_TRUE(fs::exists(app() / "Zorvel.htm"));
    EXPECT_TRUE(fs::exists(app() / "log.txt"));
    EXPECT_EQ(formLog(), "");
}

TEST_F(Form1Test, LogLinesAfterApplyAreAppendedToTheWindowsLog) {
    open();
    form->SaveSettingsReg();
    control<QPushButton>("Применить")->click();
    platform.failStart = true;
    QTest::mouseClick(control<QLabel>("Label7"), Qt::LeftButton);
    control<QPushButton>("Применить")->click();
    QTest::mouseClick(control<QLabel>("Label9"), Qt::LeftButton);
    EXPECT_EQ(formLog(),
              "Выполнялась команда открытия mailto:support@zorvel.example.org\n"
              "Выполнялась команда открытия zorvel.example.org\n");
    EXPECT_EQ(zorvel::testing::readCp1251Lines(app() / "log.txt").find("mailto"), std::string::npos)
        << "never into the run log, whose number the window's log once had";
}

TEST_F(Form1Test, AStoreFailureInApplyStillRebuildsThePage) {
    open();
    fs::create_directories(dir / "config/Main.ini.tmp");  // no replacement can be written
    control<QPushButton>("Применить")->click();
    EXPECT_TRUE(fs::exists(app() / "Zorvel.htm"));
    EXPECT_EQ(formLog(), "Ошибка № 75: Ошибка доступа к пути или файлу (SaveSettingsReg).\n");
}

// ---- Numeric fields are checked before anything is stored ----

struct NumericFieldCase {
    const char* field;
    const char* typed;
    const char* message;  // empty: stored
};

const char* const kReminderMessage =
    "Введите число от 0 до 365 в поле «Предупреждать о моей дате за, дней».";
const char* const kPeriodMessage = "Введите число от 0 до 32767 в поле «Через дней».";
const char* const kWidthMessage = "Введите число от 0 до 500 в поле «Ширина (50-500)».";

const NumericFieldCase kNumericFieldCases[] = {
    // Refused: the window says which field, the focus goes there, the file stays as it was.
    {"txtReminder", "", kReminderMessage},
    {"txtReminder", "abc", kReminderMessage},
    {"txtReminder", "-1", kReminderMessage},
    {"txtReminder", "366", kReminderMessage},
    {"txtReminder", "1.5", kReminderMessage},
    {"NumDays", "", kPeriodMessage},
    {"NumDays", "32768", kPeriodMessage},
    {"txtWidth", "", kWidthMessage},
    {"txtWidth", "wide", kWidthMessage},
    {"txtWidth", "501", kWidthMessage},
    // Stored.
    {"txtReminder", "0", ""},
    {"txtReminder", "365", ""},
    {"NumDays", "45", ""},
    {"txtWidth", "220", ""},
};

class NumericFieldTest : public Form1Test,
                         public ::testing::WithParamInterface<NumericFieldCase> {};

TEST_P(NumericFieldTest, ApplyAndOkStoreNothingUntilTheFieldHoldsANumber) {
    const NumericFieldCase& c = GetParam();
    set("Reminder", "3");
    set("Period", "45");     // "Через дней" chosen, its days in NumDays
    set("CustomSize", "0");  // the width can be typed
    for (const char* button : {"Применить", "SaveSettings"}) {
        open();
        form->show();
        const std::string before = zorvel::testing::readFile(dir / "config/Main.ini");
        platform.messages.clear();
        QLineEdit* field = control<QLineEdit>(c.field);
        field->clear();
        QTest::keyClicks(field, c.typed);
        control<QPushButton>(button)->click();
        if (std::string_view(c.message).empty()) {
            EXPECT_TRUE(platform.messages.empty()) << button;
            const char* key = std::string_view(c.field) == "txtReminder" ? "Reminder"
                              : std::string_view(c.field) == "NumDays"   ? "Period"
                                                                         : "Width";
            EXPECT_EQ(stored(key), c.typed) << button;
            continue;
        }
        ASSERT_EQ(platform.messages.size(), 1u) << button;
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(form->focusWidget(), field) << button;
        EXPECT_TRUE(form->isVisible()) << button;
        EXPECT_EQ(zorvel::testing::readFile(dir / "config/Main.ini"), before) << button;
        EXPECT_FALSE(fs::exists(app() / "Zorvel.htm")) << "no page rebuilt";
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, NumericFieldTest, ::testing::ValuesIn(kNumericFieldCases));

// The days of "Через дней" are not stored, nor checked, while another period is chosen.
TEST_F(Form1Test, DaysOfAnotherPeriodAreNotChecked) {
    open();
    control<QRadioButton>("Option2")->setChecked(true);
    control<QLineEdit>("NumDays")->setText("many");
    platform.messages.clear();  // those of the load
    control<QPushButton>("Применить")->click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(stored("Period"), "7");
}

// A settings file the window could not read is not replaced by Apply or OK.
TEST_F(Form1Test, ARefusedSettingsFileIsNotReplaced) {
    fs::remove(dir / "config/Main.ini");
    fs::create_directories(dir / "config/Main.ini");
    open();
    form->show();
    ASSERT_FALSE(platform.messages.empty()) << "the load told the refusal";
    for (const char* button : {"Применить", "SaveSettings"}) {
        platform.messages.clear();
        control<QPushButton>(button)->click();
        ASSERT_EQ(platform.messages.size(), 1u) << button;
        EXPECT_EQ(platform.messages[0].text, "Настройки не сохранены. Файл настроек " +
                                                 (dir / "config/Main.ini").string() +
                                                 " не прочитан (это папка, а не обычный файл).");
        EXPECT_TRUE(fs::is_directory(dir / "config/Main.ini"));
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(Form1Test, AboutLinksOpenMailAndSiteWithoutAShell) {
    open();
    form->show();
    QTest::mouseClick(control<QLabel>("Label7"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>("Label9"), Qt::LeftButton);
    ASSERT_EQ(platform.started.size(), 2u);
    EXPECT_EQ(platform.started[0].program, "xdg-open");
    EXPECT_EQ(platform.started[0].args,
              std::vector<std::string>{"mailto:support@zorvel.example.org?subject=Zorvel"});
    EXPECT_EQ(platform.started[1].args,
              std::vector<std::string>{"https://zorvel.example.org/calendar.htm"});
    EXPECT_EQ(control<QLabel>("Label7")->text(), "support@zorvel.example.org");
    EXPECT_EQ(control<QLabel>("Label9")->text(), "https://zorvel.example.org/");
    EXPECT_EQ(formLog(), "");
}

}  // namespace
}  // namespace zorvel::settingsui::testing
