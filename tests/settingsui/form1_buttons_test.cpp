#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "form1_fixture.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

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
    form->Label7_Click();
    control<QPushButton>("Применить")->click();
    form->Label9_Click();
    EXPECT_EQ(formLog(),
              "Выполнялась команда открытия mailto:support@zorvel.example.org\n"
              "Выполнялась команда открытия zorvel.example.org\n");
    EXPECT_EQ(zorvel::testing::readCp1251Lines(app() / "log.txt").find("mailto"), std::string::npos)
        << "never into the run log, whose number the window's log once had";
}

TEST_F(Form1Test, AStoreFailureInApplyStillRebuildsThePage) {
    open();
    control<QLineEdit>("txtWidth")->setText("wide");
    control<QPushButton>("Применить")->click();
    EXPECT_TRUE(fs::exists(app() / "Zorvel.htm"));
    EXPECT_EQ(formLog(), "Ошибка № 13: Несоответствие типа (SaveSettingsReg).\n");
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
