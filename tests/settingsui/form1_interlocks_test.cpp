#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "form1_fixture.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

class InterlockTest : public Form1Test {
  protected:
    InterlockTest() { open(); }

    QRadioButton* option(std::string_view name) { return control<QRadioButton>(name); }
    QCheckBox* box(std::string_view name) { return control<QCheckBox>(name); }
    bool enabled(std::string_view name) { return control<QWidget>(name)->isEnabled(); }
};

TEST_F(InterlockTest, ChangingPeriodsDisableTheFileListAndAllowNoRepeats) {
    for (const char* name : {"Option1", "Option2", "Option3", "Option4"}) {
        option("Option5")->setChecked(true);
        ASSERT_TRUE(enabled("File1"));
        ASSERT_FALSE(enabled("chkNoRandom"));
        option(name)->setChecked(true);
        EXPECT_FALSE(enabled("File1")) << name;
        EXPECT_TRUE(enabled("chkNoRandom")) << name;
    }
}

TEST_F(InterlockTest, BackgroundOptionsEnableTheirOwnButtonOnly) {
    option("Option10")->setChecked(true);
    EXPECT_TRUE(enabled("cmdColor"));
    EXPECT_FALSE(enabled("cmdTexture"));
    option("optTexture")->setChecked(true);
    EXPECT_TRUE(enabled("cmdColor")) << "left as it was";
    EXPECT_TRUE(enabled("cmdTexture"));
    for (const char* name : {"Option8", "Option9"}) {
        option("Option10")->setChecked(true);
        option("optTexture")->setChecked(true);
        option(name)->setChecked(true);
        EXPECT_FALSE(enabled("cmdColor")) << name;
        EXPECT_FALSE(enabled("cmdTexture")) << name;
    }
}

TEST_F(InterlockTest, FullScreenDisablesTheBackgroundsButNotTheirButtons) {
    option("Option10")->setChecked(true);
    option("optFullScreen")->setChecked(true);
    for (const char* name : {"Option8", "Option9", "Option10", "optTexture"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("chkCenterWallpaper"));
    EXPECT_TRUE(enabled("chkPictOnly"));
    EXPECT_TRUE(enabled("cmdColor"));
    EXPECT_FALSE(enabled("cmdTexture"));
}

TEST_F(InterlockTest, LeavingFullScreenClearsPictureOnlyAndItsChain) {
    for (const char* mode : {"optInternal", "optNoPicture"}) {
        option("optFullScreen")->setChecked(true);
        box("chkPictOnly")->setChecked(true);
        for (const char* name : {"chkLinksBottom", "chkSafeMode", "chkFontSize"})
            ASSERT_FALSE(enabled(name)) << name;
        option(mode)->setChecked(true);
        EXPECT_FALSE(box("chkPictOnly")->isChecked()) << mode;
        EXPECT_FALSE(enabled("chkPictOnly")) << mode;
        EXPECT_FALSE(enabled("chkCenterWallpaper")) << mode;
        for (const char* name : {"chkLinksBottom", "chkSafeMode", "chkFontSize", "Option8",
                                 "Option9", "Option10", "optTexture"})
            EXPECT_TRUE(enabled(name)) << mode << " " << name;
    }
}

TEST_F(InterlockTest, ClockAndBottomLinksGoTogether) {
    box("chkClock")->setChecked(true);
    EXPECT_TRUE(box("chkLinksBottom")->isChecked());
    box("chkLinksBottom")->setChecked(false);
    EXPECT_FALSE(box("chkClock")->isChecked());
    box("chkLinksBottom")->setChecked(true);
    EXPECT_FALSE(box("chkClock")->isChecked()) << "the user cannot check the clock back";
}

TEST_F(InterlockTest, EveryStartImpliesTheFirstStart) {
    box("Check2")->setChecked(true);
    EXPECT_TRUE(box("Check1")->isChecked());
    EXPECT_FALSE(enabled("Check1"));
    box("Check2")->setChecked(false);
    EXPECT_TRUE(enabled("Check1"));
    EXPECT_TRUE(box("Check1")->isChecked()) << "its state unchanged";
}

TEST_F(InterlockTest, KeepingTheSizesDisablesTheTenSizeControls) {
    const char* sizeControls[] = {"txtWidth", "txtHeight", "txtLeft", "txtTop", "txtFDateSize",
                                  "lblWidth", "lblHeight", "lblLeft", "lblTop", "Label18"};
    box("chkChangeSize")->setChecked(false);
    for (const char* name : sizeControls)
        EXPECT_TRUE(enabled(name)) << name;
    box("chkChangeSize")->setChecked(true);
    for (const char* name : sizeControls)
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(InterlockTest, LeavingAutoBringsBackTheStoredResolution) {
    set("Resolution", "1024");
    open();
    auto* sizes = control<QComboBox>("Combo1");
    box("chkAutoResolution")->setChecked(false);
    EXPECT_TRUE(sizes->isEnabled());
    sizes->setCurrentIndex(6);
    box("chkAutoResolution")->setChecked(true);
    EXPECT_FALSE(sizes->isEnabled());
    EXPECT_EQ(sizes->currentIndex(), 6) << "entry unchanged while disabled";
    box("chkAutoResolution")->setChecked(false);
    EXPECT_EQ(sizes->currentText(), "1024x768");
}

TEST_F(InterlockTest, AnUnlistedStoredResolutionLeavesTheUsersEntry) {
    set("Resolution", "1366");
    open();
    auto* sizes = control<QComboBox>("Combo1");
    box("chkAutoResolution")->setChecked(false);
    sizes->setCurrentIndex(2);
    box("chkAutoResolution")->setChecked(true);
    box("chkAutoResolution")->setChecked(false);
    EXPECT_EQ(sizes->currentIndex(), 2);
}

TEST_F(Form1Test, PictureOnlyWithoutPicturesStaysCheckedButDisabled) {
    set("PictureOnly", "1");
    open();
    EXPECT_TRUE(control<QCheckBox>("chkPictOnly")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkPictOnly")->isEnabled());
    for (const char* name : {"chkLinksBottom", "chkSafeMode", "chkFontSize"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    form->SaveSettingsReg();
    EXPECT_EQ(stored("PictureOnly"), "1");
}

TEST_F(Form1Test, PictureOnlyWithTheBuiltInPictureIsCleared) {
    set("PictureOnly", "1");
    set("InternalPicture", "1");
    set("NoPicture", "0");
    open();
    EXPECT_FALSE(control<QCheckBox>("chkPictOnly")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkPictOnly")->isEnabled());
    for (const char* name : {"chkLinksBottom", "chkSafeMode", "chkFontSize"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    form->SaveSettingsReg();
    EXPECT_EQ(stored("PictureOnly"), "0");
    EXPECT_EQ(stored("InternalPicture"), "1");
    EXPECT_EQ(stored("NoPicture"), "0");
}

TEST_F(Form1Test, LastStoredPictureModeWins) {
    set("FullScreenPicture", "1");
    set("InternalPicture", "1");
    set("NoPicture", "0");
    open();
    EXPECT_TRUE(control<QRadioButton>("optInternal")->isChecked());
    set("NoPicture", "1");
    set("InternalPicture", "0");
    open();
    EXPECT_TRUE(control<QRadioButton>("optNoPicture")->isChecked());
    EXPECT_TRUE(control<QWidget>("Option8")->isEnabled())
        << "full screen disabled them, the later change to no picture enabled them again";
    form->SaveSettingsReg();
    EXPECT_EQ(stored("FullScreenPicture"), "0");
    EXPECT_EQ(stored("NoPicture"), "1");
}

TEST_F(Form1Test, EveryStartStoredChecksTheFirstStartToo) {
    set("AllwaysShow", "1");
    set("StartupShowIE", "0");
    open();
    EXPECT_TRUE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isEnabled());
    form->SaveSettingsReg();
    EXPECT_EQ(stored("StartupShowIE"), "1");
}

// A stored 2 gives the grey state, which counts as "not checked" except for the links box,
// where it counts as "not unchecked".
TEST_F(Form1Test, GreyStatesFromTheStore) {
    set("AllwaysShow", "2");
    set("LinksBottom", "2");
    set("ClockOnScreen", "0");
    open();
    EXPECT_EQ(control<QCheckBox>("Check2")->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(control<QCheckBox>("Check1")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(control<QCheckBox>("chkLinksBottom")->checkState(), Qt::PartiallyChecked);
    form->SaveSettingsReg();
    EXPECT_EQ(stored("AllwaysShow"), "2");
    EXPECT_EQ(stored("LinksBottom"), "2");
}

TEST_F(Form1Test, TheTvPlacesFollowTheStoredListing) {
    set("ListTV", "1");
    set("ListTVPlace", "1");
    open();
    EXPECT_TRUE(control<QCheckBox>("chkListTV")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optTVCenter")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("optTVDate")->isChecked());
    form->SaveSettingsReg();
    EXPECT_EQ(stored("ListTVPlace"), "1");
}

}  // namespace
}  // namespace zorvel::settingsui::testing
