/*
 * Checks how the settings window turns stored text into control states on opening, and what
 * SaveSettingsReg writes back. Most tests set keys, call open(), which loads them into the form,
 * and read the controls; others go on to change a control, save, and read the keys again. The
 * store outlives an opening, so a loop that opens repeatedly sees keys left by earlier rounds
 * unless it sets them again. Loading and saving run in steps, and an error ends its step with a
 * line in the log, so several tests use the log together with untouched keys or controls to show
 * where a step stopped.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "form1_fixture.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;

// With no key stored, these are the defaults that the next test expects to be written back, for
// example 800x600 as Resolution 800.
TEST_F(Form1Test, EmptyStoreShowsTheDefaultsControlByControl) {
    open();
    EXPECT_TRUE(control<QRadioButton>("Option7")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option6")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("LogoCheck")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkAutoResolution")->isChecked());
    EXPECT_FALSE(control<QComboBox>("Combo1")->isEnabled());
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), "800x600");
    EXPECT_EQ(control<QComboBox>("Combo1")->count(), 7);
    EXPECT_TRUE(control<QRadioButton>("optNoPicture")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option8")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkChangeSize")->isChecked());
    EXPECT_EQ(control<QLineEdit>("txtWidth")->text(), "0");
    EXPECT_EQ(control<QLineEdit>("txtReminder")->text(), "1");
    for (const char* name : {"Check1", "Check2", "chkFontSize", "chkSafeMode", "chkResize",
                             "chkLinksBottom", "chkClock", "chkMonthOnScreen", "chkPictOnly",
                             "chkCenterWallpaper", "chkListTV", "chkNoRandom"}) {
        EXPECT_EQ(control<QCheckBox>(name)->checkState(), Qt::Unchecked) << name;
    }
    // The two places for the listing are disabled while chkListTV is unticked.
    EXPECT_FALSE(control<QRadioButton>("optTVCenter")->isEnabled());
    EXPECT_FALSE(control<QRadioButton>("optTVDate")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>("chkNoRandom")->isEnabled());

    auto* files = control<FileListBox>("File1");
    EXPECT_EQ(control<DirListBox>("Dir1")->path(), picts().string());
    EXPECT_EQ(files->path(), picts().string());
    // Guards the fileName(0) call below, and the first of the three pictures is the one selected.
    ASSERT_EQ(files->listCount(), 3);
    EXPECT_EQ(files->fileName(0), "leto.jpg");
    EXPECT_EQ(files->listIndex(), 0);
    EXPECT_EQ(form->storedPictureDir(), picts().string());

    EXPECT_EQ(control<QLabel>("lblVersion")->text(), "Zorvel -- Zorvel, версия № 1.1.3");
    EXPECT_EQ(form->windowTitle(),
              "Zorvel-календарь. Настройка программы.           "
              "https://zorvel.example.org/");
    EXPECT_EQ(formLog(), "");
}

// Saving right after opening must turn the defaults into explicit keys, including the selected
// picture's name and a position of 0, 0.
TEST_F(Form1Test, StoringAnUntouchedEmptyStoreWritesTheDefaults) {
    open().SaveSettingsReg();
    const std::pair<const char*, const char*> expected[] = {{"FullScreenPicture", "0"},
                                                            {"InternalPicture", "0"},
                                                            {"NoPicture", "1"},
                                                            {"Period", "1"},
                                                            {"NoRandom", "0"},
                                                            {"Left", "0"},
                                                            {"Logo", "1"},
                                                            {"BackGround", "0"},
                                                            {"Resolution", "800"},
                                                            {"AutoResolution", "1"},
                                                            {"CustomSize", "1"},
                                                            {"Width", "0"},
                                                            {"Reminder", "1"},
                                                            {"ListTVPlace", "0"},
                                                            {"PictureFileName", "leto.jpg"},
                                                            {"frmLeft", "0"},
                                                            {"frmTop", "0"},
                                                            {"WeatherIndex", "-1"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(key), value) << key;
    EXPECT_EQ(stored("PictureDirectory"), picts().string());
    // These two keys must be absent altogether; an empty stored text would fail here.
    EXPECT_FALSE(stored("BackColor"));
    EXPECT_FALSE(stored("BackGroundTextureFile"));
}

// 14 matches none of the fixed periods, so the load ticks Option4 and puts the number into
// NumDays, from where the save takes it back.
TEST_F(Form1Test, AnUnlistedPeriodSelectsThroughDaysAndIsStoredAgain) {
    set("Period", "14");
    open();
    EXPECT_TRUE(control<QRadioButton>("Option4")->isChecked());
    EXPECT_EQ(control<QLineEdit>("NumDays")->text(), "14");
    form->SaveSettingsReg();
    EXPECT_EQ(stored("Period"), "14");
}

// ReadSettings disables "Без повторов" for every period but 1; the option the load selects
// then decides.
TEST_F(Form1Test, NoRepeatBoxAfterLoadFollowsThePeriodOption) {
    // Of the periods listed, 0 is the one that swaps the two controls: the file list becomes
    // enabled and the no-repeat box disabled. 14 behaves like the fixed periods, although it is
    // entered as a number of days.
    const struct {
        const char* period;
        bool noRandomEnabled;
        bool fileListEnabled;
    } cases[] = {{"1", true, false},
                 {"7", true, false},
                 {"30", true, false},
                 {"14", true, false},
                 {"0", false, true}};
    for (const auto& c : cases) {
        set("Period", c.period);
        open();
        EXPECT_EQ(control<QCheckBox>("chkNoRandom")->isEnabled(), c.noRandomEnabled) << c.period;
        EXPECT_EQ(control<FileListBox>("File1")->isEnabled(), c.fileListEnabled) << c.period;
    }
}

TEST_F(Form1Test, NoRepeatIsStoredOnlyWhileItsBoxIsEnabled) {
    set("Period", "0");
    set("NoRandom", "1");
    open();
    // Period 0 has disabled this box, so unticking it from code must not reach the store: the "1"
    // set above survives the save.
    control<QCheckBox>("chkNoRandom")->setChecked(false);
    form->SaveSettingsReg();
    EXPECT_EQ(stored("NoRandom"), "1");
}

// The stored numbers are compared as numbers, however they are written.
TEST_F(Form1Test, StoredNumbersChooseTheirOptionsWhateverTheirSpelling) {
    // The spellings cover a leading zero, surrounding blanks, a decimal comma and a decimal point.
    // A comparison as text would miss them: "07" is not "7".
    const struct {
        const char* key;
        const char* value;
        const char* option;
    } cases[] = {{"Period", "07", "Option2"},
                 {"Period", " 30 ", "Option3"},
                 {"Period", "0,0", "Option5"},
                 {"FullScreenPicture", "01", "optFullScreen"},
                 {"InternalPicture", "1.0", "optInternal"}};
    set("NoPicture", "0");
    // Keys from earlier rounds stay set. In the last round FullScreenPicture is still "01" while
    // InternalPicture becomes "1.0", and the internal option is the one expected to be ticked.
    for (const auto& c : cases) {
        set(c.key, c.value);
        open();
        EXPECT_TRUE(control<QRadioButton>(c.option)->isChecked()) << c.key << "=" << c.value;
    }
    set("Resolution", "1024.0");
    set("AutoResolution", "0");
    open();
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), "1024x768");
}

// The list has no entry for 1366, so nothing is selected. The save then has no entry to take a
// width from and writes the screen's: 15360 twips at 15 per pixel give 1024.
TEST_F(Form1Test, AnUnlistedResolutionChoosesNoEntryAndStoresTheScreenWidth) {
    set("Resolution", "1366");
    open();
    EXPECT_EQ(control<QComboBox>("Combo1")->currentIndex(), -1);
    form->SaveSettingsReg();
    EXPECT_EQ(stored("Resolution"), "1024");
}

TEST_F(Form1Test, InformationWidthIsStoredWithinItsLimits) {
    // Both limits are inclusive: 50 and 500 are stored as typed. One below, 49, becomes 0, and one
    // above, 501, ends as 300, which is also the width set before the opening.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"500", "500"}, {"50", "50"}, {"49", "0"}, {"501", "300"}, {"600", "300"}};
    for (const auto& c : cases) {
        set("Width", "300");
        open();
        control<QLineEdit>("txtWidth")->setText(c.typed);
        form->SaveSettingsReg();
        EXPECT_EQ(stored("Width"), c.stored) << c.typed;
    }
}

// The save writes keys in a fixed order, and a width that cannot be converted stops it there.
// CustomSize comes earlier and is written, while the position and WeatherIndex come later and keep
// their old values.
TEST_F(Form1Test, AWidthThatIsNoNumberEndsTheStoreBeforeThePosition) {
    set("frmLeft", "150");
    set("frmTop", "300");
    set("WeatherIndex", "4");
    for (const char* typed : {"", "abc"}) {
        open();
        control<QLineEdit>("txtWidth")->setText(typed);
        // Had the save gone on, this position would have been stored as 600 and 750 twips, so the
        // 150 and 300 below prove that it stopped.
        form->move(40, 50);
        form->SaveSettingsReg();
        EXPECT_EQ(stored("Width"), std::nullopt);
        EXPECT_EQ(stored("CustomSize"), "1") << "the keys before Width are written";
        EXPECT_EQ(stored("frmLeft"), "150");
        EXPECT_EQ(stored("frmTop"), "300");
        EXPECT_EQ(stored("WeatherIndex"), "4");
        EXPECT_EQ(formLog(), "Ошибка № 13: Несоответствие типа (SaveSettingsReg).\n") << typed;
    }
}

// The screen is 15360 x 11520 twips; the window 7800 x 5790.
TEST_F(Form1Test, StoredPositionIsUsedUnlessTheWindowStandsOutTooFar) {
    // The window may stand out by up to 1000 twips on the right and at the bottom. Left 8560 plus
    // the width 7800 is 16360, exactly 1000 past 15360, and is kept; 8561 is one too far and falls
    // back to 0. The same holds for 6730 and 6731 with the height 5790. Pixels are twips divided
    // by 15 and rounded to the nearest: 8560 gives 570.67, so 571. Small negative positions are
    // kept.
    const struct {
        const char* left;
        const char* top;
        int x;
        int y;
    } cases[] = {{"8000", "6000", 533, 400},
                 {"9000", "7000", 0, 0},
                 {"8560", "6730", 571, 449},
                 {"8561", "6731", 0, 0},
                 {"-300", "-150", -20, -10}};
    for (const auto& c : cases) {
        set("frmLeft", c.left);
        set("frmTop", c.top);
        open();
        EXPECT_EQ(form->pos().x(), c.x) << c.left;
        EXPECT_EQ(form->pos().y(), c.y) << c.top;
    }
}

TEST_F(Form1Test, PositionIsStoredInTwips) {
    open();
    // At 15 twips per pixel, 100 becomes 1500 and 40 becomes 600.
    form->move(100, 40);
    form->SaveSettingsReg();
    EXPECT_EQ(stored("frmLeft"), "1500");
    EXPECT_EQ(stored("frmTop"), "600");
}

TEST_F(Form1Test, AFolderThatIsGoneFallsBackToThePicturesOfTheProgramFolder) {
    set("PictureDirectory", (dir / "gone").string());
    set("PictureFileName", "leto.jpg");
    open();
    EXPECT_EQ(control<DirListBox>("Dir1")->path(), picts().string());
    EXPECT_EQ(control<FileListBox>("File1")->listCount(), 3);
    // The fallback folder does contain leto.jpg, but the error ended the load before a picture was
    // chosen.
    EXPECT_EQ(control<FileListBox>("File1")->listIndex(), -1);
    // The form still remembers the stored folder after the fallback. The save at the end goes by
    // the folder shown, so the missing one is replaced in the store.
    EXPECT_EQ(form->storedPictureDir(), (dir / "gone").string());
    EXPECT_EQ(formLog(), "Ошибка № 53: Файл не найден (Form_Load).\n");
    form->SaveSettingsReg();
    EXPECT_EQ(stored("PictureDirectory"), picts().string());
}

TEST_F(Form1Test, StoredPictureIsShownAndChosenByItsExactName) {
    fs::create_directories(dir / "mine");
    // Two names differing only in case, which needs a file system that keeps them apart. A search
    // ignoring case could stop at b.jpg.
    for (const char* name : {"a.jpg", "b.jpg", "B.JPG"})
        writePicture(dir / "mine" / name);
    set("PictureDirectory", (dir / "mine").string());
    set("PictureFileName", "B.JPG");
    open();
    auto* files = control<FileListBox>("File1");
    // The index must be valid before it is passed to fileName().
    ASSERT_GE(files->listIndex(), 0);
    EXPECT_EQ(files->fileName(files->listIndex()), "B.JPG");
    EXPECT_FALSE(control<QLabel>("Image1")->pixmap().isNull());
    EXPECT_EQ(formLog(), "");
}

// The file exists and is listed, but its content cannot be decoded. The load ends with error 481
// and leaves no entry selected.
TEST_F(Form1Test, AnUnreadablePreviewEndsTheLoad) {
    zorvel::testing::writeFile(picts() / "broken.jpg", "not a picture");
    set("PictureDirectory", picts().string());
    set("PictureFileName", "broken.jpg");
    open();
    EXPECT_EQ(control<FileListBox>("File1")->listIndex(), -1);
    EXPECT_EQ(formLog(), "Ошибка № 481: Недопустимый рисунок (Form_Load).\n");
}

// The clock overrides the stored LinksBottom of 0, and its own box ends up disabled although it is
// ticked.
TEST_F(Form1Test, ClockOnScreenAlsoTicksTheLinksAtTheBottom) {
    set("ClockOnScreen", "1");
    set("LinksBottom", "0");
    open();
    EXPECT_TRUE(control<QCheckBox>("chkClock")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkLinksBottom")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkClock")->isEnabled());
}

TEST_F(Form1Test, ReminderAndBackgroundTextureAreLoaded) {
    set("Reminder", "5");
    set("BackGround", "3");
    set("BackGroundTextureFile", "/x/tex.gif");
    open();
    EXPECT_EQ(control<QLineEdit>("txtReminder")->text(), "5");
    EXPECT_TRUE(control<QRadioButton>("optTexture")->isChecked());
    EXPECT_TRUE(control<QPushButton>("cmdTexture")->isEnabled());
    // The texture chooser will start at the stored file, even though no such file is created here.
    EXPECT_EQ(form->BackDialog().InitDir, "/x/tex.gif");
}

// 7 matches no background option, so Option8, the one ticked for an empty store, stays. Unlike a
// text that is no number, this is not logged.
TEST_F(Form1Test, UnknownBackgroundKeepsTheSeasonalOne) {
    set("BackGround", "7");
    open();
    EXPECT_TRUE(control<QRadioButton>("Option8")->isChecked());
    EXPECT_EQ(formLog(), "");
}

// A value that must be a number and is not ends its loading step through its log line; the
// window still opens with what was loaded up to there.
// A stored text that is no number is read as the key's default and told once in the window's
// log; a number the control cannot take still ends its loading step.
TEST_F(Form1Test, ABadStoredValueIsReadAsItsDefaultOrEndsItsStep) {
    // The line is compared with the whole log, so a second message would fail the case too. "yes"
    // is no number and gives the default, whereas 3 is a number that the check box refuses, which
    // ends ReadSettings with error 380.
    const struct {
        const char* key;
        const char* value;
        const char* line;
    } cases[] = {
        {"CustomSize", "yes",
         "Неверное значение настройки CustomSize, взято значение по умолчанию: 1\n"},
        {"CustomSize", "3", "Ошибка № 380: Недопустимое значение свойства (ReadSettings).\n"},
        {"Period", "", "Неверное значение настройки Period, взято значение по умолчанию: 1\n"},
        {"frmLeft", "x", "Неверное значение настройки frmLeft, взято значение по умолчанию: 0\n"},
        {"Left", "links", "Неверное значение настройки Left, взято значение по умолчанию: 0\n"},
    };
    for (const auto& c : cases) {
        // A new store per round keeps one bad value from adding its log line to the next case. The
        // window therefore needs its own RunState, which borrows the fixture's configuration so
        // that formLog() reads the right log.
        zorvel::testing::TempDir fresh;
        SettingsStore other(fresh / "Main.ini");
        RunState state(platform, other);
        state.config = rs.config;
        other.save(c.key, c.value);
        Form1 window(state, dialogs);
        // The load is called directly here because open() works on the fixture's own store.
        window.Form_Load();
        window.show();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(formLog(), c.line) << c.key << "=" << c.value;
        // Closes the files opened through this state before the next round builds another window
        // that writes to the same log.
        state.files.closeAll();
    }
}

TEST_F(Form1Test, AnEmptyPeriodIsReadAsItsDefaultAndTheLoadGoesOn) {
    set("Period", "");
    set("MonthOnScreen", "1");
    // MonthOnScreen is loaded as well, which shows that the empty Period did not end the step.
    open();
    EXPECT_TRUE(control<QCheckBox>("chkMonthOnScreen")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option1")->isChecked()) << "the default period, 1 day";
    EXPECT_EQ(form->storedPictureFile(), "");
}

TEST_F(Form1Test, EachOpeningStartsAnEmptyLog) {
    set("frmLeft", "x");
    open();
    EXPECT_NE(formLog(), "");
    set("frmLeft", "0");
    // The second opening has nothing to report, so an empty log proves that the first one's line
    // was removed.
    open();
    EXPECT_EQ(formLog(), "");
}

TEST_F(Form1Test, AnUnopenableLogShowsItsMessageAndTheLoadGoesOn) {
    // A folder in the place of the log file makes opening it fail with error 75.
    fs::create_directories(app() / "logform.txt");
    set("MonthOnScreen", "1");
    open();
    // Then the two openings of the data, which find no engine here.
    ASSERT_EQ(platform.messages.size(), 3u);
    EXPECT_EQ(platform.messages[1].caption, "OpenMyDate");
    EXPECT_EQ(platform.messages[2].caption, "OpenWeather");
    EXPECT_EQ(platform.messages[0].caption, "Ошибка.Zorvel.Настройка");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::kCritical);
    EXPECT_EQ(platform.messages[0].text.substr(0, 3), "75.");
    EXPECT_TRUE(control<QCheckBox>("chkMonthOnScreen")->isChecked());
}

}  // namespace
}  // namespace zorvel::settingsui::testing
