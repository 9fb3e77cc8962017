#include "settingsui/fit_to_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace zorvel::settingsui {
namespace {

// Frames and plain panels hold controls of their own; every other widget is one control, even
// when the toolkit builds it of several.
bool isPanel(const QWidget* widget) {
    const QMetaObject* kind = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) != nullptr || kind == &QFrame::staticMetaObject ||
           kind == &QWidget::staticMetaObject;
}

QList<QWidget*> controlsOf(QWidget* container) {
    QList<QWidget*> controls;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            controls.append(child);
    }
    return controls;
}

// The room below and right of a panel's controls as drawn, kept when they grow: measured once,
// before anything in it grew.
QMargins drawnMargins(QWidget* panel) {
    static const char* const kKept = "zorvelDrawnMargins";
    const QVariant kept = panel->property(kKept);
    if (kept.isValid())
        return kept.value<QMargins>();
    int right = 0;
    int bottom = 0;
    for (QWidget* control : controlsOf(panel)) {
        right = std::max(right, control->geometry().right());
        bottom = std::max(bottom, control->geometry().bottom());
    }
    const QMargins margins(0, 0, std::max(4, panel->width() - 1 - right),
                           std::max(4, panel->height() - 1 - bottom));
    panel->setProperty(kKept, QVariant::fromValue(margins));
    return margins;
}

QSize neededSize(QWidget* control) {
    const QSize drawn = control->size();
    if (isPanel(control)) {
        QSize size = fitChildrenToText(control, drawnMargins(control));
        if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            // The title sits in the frame's top edge, with a little room either side.
            const int title = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            size.setWidth(std::max(size.width(), title));
        }
        return size.expandedTo(drawn);
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty())
            return drawn;
        if (label->wordWrap())
            return {drawn.width(), std::max(drawn.height(), label->heightForWidth(drawn.width()))};
        return drawn.expandedTo(label->sizeHint());
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // A push button's size hint has a least width for "OK"-like captions; a small "..."
        // button only needs its text and the frame around it.
        const QString caption = QString(button->text()).remove(u'&');
        const int text = button->fontMetrics().horizontalAdvance(caption) + 12;
        return drawn.expandedTo({text, button->sizeHint().height()});
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The size hint is otherwise measured once, before the entries are loaded.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return drawn.expandedTo(combo->sizeHint());
    }
    if (qobject_cast<QAbstractButton*>(control) != nullptr)
        return drawn.expandedTo(control->sizeHint());
    if (qobject_cast<QLineEdit*>(control) != nullptr)
        return {drawn.width(), std::max(drawn.height(), control->minimumSizeHint().height())};
    return drawn;
}

// Grows one control and moves along every control that stood wholly right of it (`across`)
// or wholly below it.
void grow(const QList<QWidget*>& controls, QWidget* control, int by, bool across) {
    const QRect drawn = control->geometry();
    const int edge = across ? drawn.right() : drawn.bottom();
    control->resize(drawn.width() + (across ? by : 0), drawn.height() + (across ? 0 : by));
    for (QWidget* other : controls) {
        if (other == control)
            continue;
        if (across && other->x() > edge)
            other->move(other->x() + by, other->y());
        if (!across && other->y() > edge)
            other->move(other->x(), other->y() + by);
    }
}

}  // namespace

QSize fitChildrenToText(QWidget* container, QMargins margins) {
    QList<QWidget*> controls = controlsOf(container);
    // Left to right, then top to bottom, so that each move carries what was fitted before it.
    std::sort(controls.begin(), controls.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* control : controls) {
        const int needed = neededSize(control).width();
        if (needed > control->width())
            grow(controls, control, needed - control->width(), true);
    }
    // Heights after widths: a wrapped text needs fewer lines once its label is wider.
    std::sort(controls.begin(), controls.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (QWidget* control : controls) {
        const int needed = neededSize(control).height();
        if (needed > control->height())
            grow(controls, control, needed - control->height(), false);
    }
    QRect bounds;
    for (QWidget* control : controls) {
        if (!control->isHidden())
            bounds = bounds.united(control->geometry());
    }
    return {bounds.right() + 1 + margins.right(), bounds.bottom() + 1 + margins.bottom()};
}

}  // namespace zorvel::settingsui
