// The window's size: at least the drawn one, and as large as the system's fonts need.
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>

#include "settingsui/fit_to_text.h"
#include "settingsui/form1.h"
#include "ui_form1.h"

namespace zorvel::settingsui {
namespace {

constexpr QSize kDrawnSize(516, 360);
constexpr int kEdge = 4;          // between the window's edge and the tab control
constexpr int kPageMargin = 8;    // right of and below a tab's controls
constexpr int kButtonGap = 6;     // between the buttons, and above them
constexpr int kButtonRight = 6;   // between the last button and the window's right edge
constexpr int kButtonBottom = 8;  // between the buttons and the window's bottom edge

}  // namespace

void Form1::fitToText() {
    QTabWidget* tabs = ui_->SSTab1;
    QSize content;
    for (int i = 0; i < tabs->count(); ++i)
        content = content.expandedTo(
            fitChildrenToText(tabs->widget(i), QMargins(0, 0, kPageMargin, kPageMargin)));
    // The tab control then knows its pages' size and measures its frame and tab row around it.
    for (int i = 0; i < tabs->count(); ++i)
        tabs->widget(i)->setMinimumSize(content);
    const QSize around = tabs->minimumSizeHint() - content;

    const std::array<QPushButton*, 3> buttons{ui_->SaveSettings, ui_->Применить, ui_->Cancel};
    int buttonsWidth = kButtonRight;
    int buttonHeight = 0;
    for (QPushButton* button : buttons) {
        button->resize(button->size().expandedTo(button->sizeHint()));
        buttonsWidth += button->width() + kButtonGap;
        buttonHeight = std::max(buttonHeight, button->height());
    }

    // The buttons stand over the lower part of the pages, below every control.
    const int width =
        std::max({kDrawnSize.width(), 2 * kEdge + around.width() + content.width(),
                  2 * kEdge + around.width() + tabs->tabBar()->sizeHint().width(), buttonsWidth});
    const int height =
        std::max(kDrawnSize.height(), kEdge + around.height() + content.height() - kPageMargin +
                                          kButtonGap + buttonHeight + kButtonBottom);
    setFixedSize(width, height);
    tabs->setGeometry(kEdge, kEdge, width - 2 * kEdge, height - 2 * kEdge);
    int right = width - kButtonRight;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        QPushButton* button = *it;
        button->move(right - button->width(), height - kButtonBottom - button->height());
        right = button->x() - kButtonGap;
    }
}

}  // namespace zorvel::settingsui
