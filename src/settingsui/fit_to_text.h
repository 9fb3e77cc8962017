#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace zorvel::settingsui {

// The controls stand at drawn positions; the fonts of the running system may need more room.
// Every caption, label and combo box below `container` grows to its size hint, and whatever
// stands to its right or below it moves along, so nothing overlaps and no text is cut. Frames
// grow around their contents. Returns the size `container` needs for its contents, with
// `margins` right and below them (`container` itself is not resized). Grows only, never shrinks.
QSize fitChildrenToText(QWidget* container, QMargins margins);

}  // namespace zorvel::settingsui
