#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace zorvel::wallpaper {

// The day page drawn as a browser shows it in a window of that size: the body's background
// painted here, the page's outer tables laid out with explicit pixel geometry (full height,
// vertical alignment, the columns' widths) and each cell's content set by Qt's text layout.
QImage renderPage(const QString& pageFile, QSize size);

}  // namespace zorvel::wallpaper
