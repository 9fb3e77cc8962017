#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "form1_fixture.h"
#include "temp_dir.h"

namespace zorvel::settingsui::testing {
namespace {

using zorvel::testing::writeFile;

TEST_F(Form1Test, DesktopPictureIsOnUntilTurnedOff) {
    open();
    EXPECT_TRUE(control<QCheckBox>("chkDesktopPicture")->isChecked());
    control<QPushButton>("SaveSettings")->click();
    EXPECT_EQ(stored("DesktopPicture"), "1");
}

// Turning it off gives the user's own picture back at once, and only then.
TEST_F(Form1Test, TurningDesktopPictureOffRestoresTheOwnPicture) {
    writeFile(
        app() / "wallpaper" / "own-picture.txt",
        "gnome\ngsettings\tset\torg.gnome.desktop.background\tpicture-uri\t'file:///m.jpg'\n");
    open();
    control<QPushButton>("SaveSettings")->click();
    EXPECT_TRUE(platform.ran.empty()) << "still on: nothing restored";

    open();
    control<QCheckBox>("chkDesktopPicture")->setChecked(false);
    control<QPushButton>("SaveSettings")->click();
    EXPECT_EQ(stored("DesktopPicture"), "0");
    ASSERT_EQ(platform.ran.size(), 1u);
    EXPECT_EQ(platform.ran[0].program, "gsettings");
    EXPECT_EQ(platform.ran[0].args.back(), "'file:///m.jpg'");
    EXPECT_FALSE(std::filesystem::exists(app() / "wallpaper" / "own-picture.txt"));
}

TEST_F(Form1Test, UnknownDesktopIsToldBesideTheOption) {
    platform.env["XDG_CURRENT_DESKTOP"] = "weston";
    open();
    auto* note = control<QLabel>("lblDesktopPicture");
    EXPECT_TRUE(note->text().startsWith(QString::fromUtf8("Рабочий стол не распознан")));
    control<QCheckBox>("chkDesktopPicture")->setChecked(false);
    EXPECT_TRUE(note->text().isEmpty());
    set("DesktopPictureCommand", "my-setter %f");
    control<QCheckBox>("chkDesktopPicture")->setChecked(true);
    EXPECT_TRUE(note->text().isEmpty()) << "an own command needs no desktop";
}

}  // namespace
}  // namespace zorvel::settingsui::testing
