// The window's texts with the fonts of the system it runs on (and at 150 % in a second run of
// these tests with QT_SCALE_FACTOR=1.5): no caption, label, combo text or tab title is cut, and
// no control runs under the buttons or out of its frame.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "form1_fixture.h"

namespace zorvel::settingsui::testing {
namespace {

// The width a control's text needs, or 0 when it shows no text of its own.
int textWidth(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().isEmpty() || label->wordWrap() ? 0 : label->sizeHint().width();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
    if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
        qobject_cast<QComboBox*>(widget) != nullptr)
        return widget->sizeHint().width();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->fontMetrics().horizontalAdvance(frame->title());
    return 0;
}

class Form1FitTest : public Form1Test {
  protected:
    // Loaded with real data files (weather regions, resolutions, version) and shown, so that
    // every text is the one the user sees.
    Form1& shown() {
        useDataFiles();
        Form1& window = open();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    // The controls of the window itself, not of its combo boxes' pop-ups.
    QList<QWidget*> controls(Form1& window) {
        QList<QWidget*> found;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (widget->window() == &window && !widget->isHidden())
                found.append(widget);
        }
        return found;
    }
};

TEST_F(Form1FitTest, EveryTextFitsItsControl) {
    Form1& window = shown();
    for (int tab = 0; tab < 5; ++tab) {
        control<QTabWidget>("SSTab1")->setCurrentIndex(tab);
        for (QWidget* widget : controls(window)) {
            if (!widget->isVisible())
                continue;
            EXPECT_LE(textWidth(widget), widget->width())
                << widget->objectName().toStdString() << " on tab " << tab;
            if (auto* label = qobject_cast<QLabel*>(widget);
                label != nullptr && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << label->objectName().toStdString();
            }
        }
    }
}

TEST_F(Form1FitTest, EveryTabTitleShowsWhole) {
    Form1& window = shown();
    QTabBar* bar = control<QTabWidget>("SSTab1")->tabBar();
    // The row shortens its titles only when it has less room than its size hint.
    EXPECT_LE(bar->sizeHint().width(), bar->width());
    EXPECT_LE(bar->mapTo(&window, QPoint(bar->width(), 0)).x(), window.width());
}

// Grown controls push what stands beside and below them along; none is left overlapping the
// buttons or standing out of its frame or tab.
TEST_F(Form1FitTest, NoControlLeavesItsFrameOrRunsUnderTheButtons) {
    Form1& window = shown();
    const QList<QWidget*> buttons{control<QWidget>("SaveSettings"), control<QWidget>("Применить"),
                                  control<QWidget>("Cancel")};
    auto* tabs = control<QTabWidget>("SSTab1");
    for (int tab = 0; tab < 5; ++tab) {
        tabs->setCurrentIndex(tab);
        for (QWidget* widget : tabs->widget(tab)->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->window() != &window)
                continue;
            const std::string name = widget->objectName().toStdString();
            EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
                << name << " on tab " << tab;
            const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            for (QWidget* button : buttons)
                EXPECT_FALSE(inWindow.intersects(button->geometry())) << name << " on tab " << tab;
        }
    }
}

TEST_F(Form1FitTest, NeverSmallerThanTheDrawnWindowAndFixedInSize) {
    Form1& window = shown();
    EXPECT_GE(window.width(), 516);
    EXPECT_GE(window.height(), 360);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

}  // namespace
}  // namespace zorvel::settingsui::testing
