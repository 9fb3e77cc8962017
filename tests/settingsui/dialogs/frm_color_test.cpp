#include "dialogs/frm_color.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/errors.h"
#include "dialog_fixture.h"

namespace zorvel::testing {
namespace {

using settingsui::frmColor;

class FrmColorTest : public DialogFixture {
  protected:
    static QLineEdit* text(frmColor& window) { return window.findChild<QLineEdit*>("txtColor"); }
};

TEST_F(FrmColorTest, IsAFixedColourWindowWithItsButtonAndReadOnlyText) {
    frmColor window(*settings, dialogs);
    window.show();
    EXPECT_EQ(window.windowTitle(), QString("Выбор цвета"));
    auto* button = window.findChild<QPushButton*>("cmdColorSelect");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString("Выбор цвета"));
    ASSERT_NE(text(window), nullptr);
    EXPECT_TRUE(text(window)->isReadOnly());
    EXPECT_EQ(text(window)->palette().color(QPalette::Base),
              text(window)->palette().color(QPalette::Button));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST_F(FrmColorTest, ReopensWhereItWasClosedAndFirstOpensAtTheTopLeftCorner) {
    {
        frmColor window(*settings, dialogs);
        window.Form_Load();
        EXPECT_EQ(window.pos(), QPoint(0, 0));
        window.show();
        window.move(40, 20);
        window.close();
    }
    // Twips: 15 to a pixel.
    EXPECT_EQ(stored("frmColorLeft"), "600");
    EXPECT_EQ(stored("frmColorTop"), "300");

    reopen();  // a later run
    frmColor again(*settings, dialogs);
    again.Form_Load();
    EXPECT_EQ(again.pos(), QPoint(40, 20));
}

TEST_F(FrmColorTest, TakesTheSettingsWindowsIcon) {
    QWidget settingsWindow;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    settingsWindow.setWindowIcon(QIcon(pixmap));
    frmColor window(*settings, dialogs, &settingsWindow);
    window.Form_Load();
    EXPECT_EQ(window.windowIcon().cacheKey(), settingsWindow.windowIcon().cacheKey());
}

TEST_F(FrmColorTest, StoredPositionThatIsNoNumberRaisesForTheCaller) {
    store->save("frmColorTop", "oben");
    frmColor window(*settings, dialogs);
    try {
        window.Form_Load();
        FAIL() << "a position that is no number must raise";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::kTypeMismatch);
    }
}

TEST_F(FrmColorTest, ChosenColourPaintsTheWindowAndShowsItsHtmlText) {
    frmColor window(*settings, dialogs);
    dialogs.colorAnswers.push_back({0x000080FFu, std::nullopt});
    window.findChild<QPushButton*>("cmdColorSelect")->click();

    EXPECT_EQ(text(window)->text(), QString("#FF8000"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 128, 0));
    ASSERT_EQ(dialogs.colorCalls.size(), 1u);
    EXPECT_EQ(dialogs.colorCalls[0].owner, &window);
    EXPECT_FALSE(dialogs.colorCalls[0].startFromInitial);

    // A later cancel keeps the colour the window's dialog holds.
    window.cmdColorSelect_Click();
    EXPECT_EQ(text(window)->text(), QString("#FF8000"));
}

TEST_F(FrmColorTest, CancelledFirstChoiceShowsBlack) {
    frmColor window(*settings, dialogs);
    window.cmdColorSelect_Click();
    EXPECT_EQ(text(window)->text(), QString("#000000"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 0, 0));
}

}  // namespace
}  // namespace zorvel::testing
