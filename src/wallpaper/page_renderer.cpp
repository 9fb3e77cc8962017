#include "page_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "common/cp1251.h"

namespace zorvel::wallpaper {
namespace {

using Attributes = std::map<QString, QString>;

// What a browser in quirks mode gives text in tables: medium size, the body's family.
constexpr int kMediumPixels = 16;
constexpr int kFontPixels[] = {10, 13, 16, 18, 24, 32, 48};

QString readCp1251(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    return QString::fromStdString(cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

QString localFile(QString address) {
    address.replace(QRegularExpression("^file:/+", QRegularExpression::CaseInsensitiveOption),
                    "file:///");
    const QUrl url(address);
    return url.isLocalFile() ? url.toLocalFile() : address;
}

Attributes attributesOf(const QString& tag) {
    static const QRegularExpression pattern(
        R"re(([A-Za-z-]+)\s*=\s*(?:'([^']*)'|"([^"]*)"|([^\s>]+)))re");
    Attributes attributes;
    for (auto it = pattern.globalMatch(tag); it.hasNext();) {
        const auto match = it.next();
        const QString value = !match.captured(2).isNull()   ? match.captured(2)
                              : !match.captured(3).isNull() ? match.captured(3)
                                                            : match.captured(4);
        attributes[match.captured(1).toLower()] = value;
    }
    return attributes;
}

QString attribute(const Attributes& attributes, const QString& name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? QString() : it->second.trimmed();
}

// ---- The style sheet, as Qt's text layout can use it ----

struct Style {
    QString css;                 // rules for the cells' text
    QSet<QString> sizedClasses;  // classes (lower case) that set font-size
    QString fontFamily = "Times New Roman";
    QColor color = Qt::black;
    bool centredBody = false;  // ".body" draws the background once, centred
};

QString declaration(const QString& block, const QString& property) {
    const QRegularExpression pattern("(?:^|;|\\s)" + QRegularExpression::escape(property) +
                                     "\\s*:\\s*([^;}]+)");
    return pattern.match(block).captured(1).trimmed();
}

void addRules(Style& style, const QString& sheet) {
    static const QRegularExpression rule(R"(([^{}]+)\{([^}]*)\})");
    QString text = sheet;
    text.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString selectors = match.captured(1).trimmed();
        const QString block = match.captured(2);
        if (selectors.contains(':'))
            continue;  // no pointer over a picture
        if (selectors.compare("body", Qt::CaseInsensitive) == 0) {
            const QString family = declaration(block, "font-family").section(',', 0, 0);
            if (!family.isEmpty())
                style.fontFamily = family.trimmed().remove('"').remove('\'');
            const QString color = declaration(block, "color");
            if (QColor::isValidColorName(color))
                style.color = QColor(color);
            continue;
        }
        if (selectors == ".body") {
            style.centredBody = declaration(block, "background-repeat") == "no-repeat";
            continue;
        }
        const bool sized = !declaration(block, "font-size").isEmpty();
        QStringList lowered;
        for (const QString& selector : selectors.split(',')) {
            const QString name = selector.trimmed();
            if (sized && name.startsWith('.'))
                style.sizedClasses.insert(name.mid(1).toLower());
            // Class names match in any letter case in a page without a document type.
            lowered << name.toLower();
        }
        style.css += lowered.join(", ") + " {" + block + "}\n";
    }
}

Style styleOf(const QString& page) {
    Style style;
    static const QRegularExpression link(R"(<link\b[^>]*>)",
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(page); it.hasNext();) {
        const Attributes attributes = attributesOf(it.next().captured(0));
        if (attribute(attributes, "rel").compare("stylesheet", Qt::CaseInsensitive) == 0)
            addRules(style, readCp1251(localFile(attribute(attributes, "href"))));
    }
    static const QRegularExpression inline_(
        R"(<style[^>]*>(.*?)</style>)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (auto it = inline_.globalMatch(page); it.hasNext();)
        addRules(style, it.next().captured(1));
    return style;
}

// ---- The cells' HTML, as Qt's text layout reads it ----

int fontPixels(const QString& size) {
    bool ok = false;
    int value = size.toInt(&ok);
    if (!ok)
        return 0;
    if (size.startsWith('+') || size.startsWith('-'))
        value += 3;
    return kFontPixels[std::clamp(value, 1, 7) - 1];
}

// Presentational font sizes in pixels, unless a class's own size wins as in a browser; class
// names in lower case; images not floated.
QString forQt(QString html, const Style& style) {
    html.replace(QRegularExpression("file:/{2,}", QRegularExpression::CaseInsensitiveOption),
                 "file:///");
    static const QRegularExpression tag(R"(<(font|img|a|p|span|td|strong|em)\b[^>]*>)",
                                        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype last = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        result += html.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1).toLower();
        Attributes attributes = attributesOf(match.captured(0));
        QString text = "<" + name;
        QString css;
        const QString className = attribute(attributes, "class").toLower();
        if (name == "font" && !style.sizedClasses.contains(className)) {
            const int pixels = fontPixels(attribute(attributes, "size"));
            if (pixels > 0)
                css += QString("font-size:%1px;").arg(pixels);
        }
        for (const auto& [key, value] : attributes) {
            if (key == "size" || key == "style" || (name == "img" && key == "align") ||
                (key == "color" && value.isEmpty()))
                continue;
            text += " " + key + "='" + (key == "class" ? value.toLower() : value) + "'";
        }
        css += attribute(attributes, "style");
        if (!css.isEmpty())
            text += " style='" + css + "'";
        result += text + ">";
    }
    return result + html.mid(last);
}

// ---- Explicit geometry of the page's outer tables ----

struct Cell {
    Attributes attributes;
    QString html;
};
struct Row {
    std::vector<Cell> cells;
};
struct Table {
    Attributes attributes;
    std::vector<Row> rows;
};

// A block that is one table and nothing else, split into its rows and cells.
std::optional<Table> soleTable(const QString& html) {
    static const QRegularExpression open(R"(^\s*(<table\b[^>]*>))",
                                         QRegularExpression::CaseInsensitiveOption);
    const auto head = open.match(html);
    if (!head.hasMatch())
        return std::nullopt;
    static const QRegularExpression tags(R"(<(/?)(table|tr|td|th)\b[^>]*>)",
                                         QRegularExpression::CaseInsensitiveOption);
    Table table{attributesOf(head.captured(1)), {}};
    int depth = 0;
    qsizetype cellStart = -1;
    bool inRow = false;
    auto closeCell = [&](qsizetype end) {
        if (cellStart >= 0 && !table.rows.empty())
            table.rows.back().cells.back().html = html.mid(cellStart, end - cellStart);
        cellStart = -1;
    };
    for (auto it = tags.globalMatch(html, head.capturedEnd()); it.hasNext();) {
        const auto match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        if (name == "table") {
            if (!closing) {
                ++depth;
            } else if (depth-- == 0) {
                closeCell(match.capturedStart());
                if (!html.mid(match.capturedEnd()).trimmed().isEmpty())
                    return std::nullopt;  // more than the table
                break;
            }
            continue;
        }
        if (depth > 0)
            continue;
        if (name == "tr") {
            closeCell(match.capturedStart());
            inRow = !closing;
            if (inRow)
                table.rows.push_back({});
        } else if (closing) {
            closeCell(match.capturedStart());
        } else {
            closeCell(match.capturedStart());
            if (!inRow) {
                table.rows.push_back({});
                inRow = true;
            }
            table.rows.back().cells.push_back({attributesOf(match.captured(0)), {}});
            cellStart = match.capturedEnd();
        }
    }
    std::erase_if(table.rows, [](const Row& row) { return row.cells.empty(); });
    return table;
}

qreal length(const QString& text, qreal whole, qreal fallback) {
    if (text.isEmpty())
        return fallback;
    if (text.endsWith('%'))
        return whole * text.chopped(1).toDouble() / 100.0;
    bool ok = false;
    const qreal value = text.toDouble(&ok);
    return ok ? value : fallback;
}

class Layout {
  public:
    Layout(QPainter* painter, const Style& style) : painter_(painter), style_(style) {}

    // Lays the block out in the rectangle; draws it when a painter is there; returns the
    // height it needs.
    qreal block(const QString& html, const QRectF& rect, const QString& valign,
                const QString& align, bool draw) {
        if (const auto table = soleTable(html))
            return this->table(*table, rect, draw);
        return text(html, rect, valign, align, draw);
    }

  private:
    void prepare(QTextDocument& document, const QString& html, const QString& align) {
        QFont font(style_.fontFamily);
        font.setPixelSize(kMediumPixels);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        // Words are never broken, as in a browser; the narrowest layout shows the widest word.
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setDefaultStyleSheet(style_.css +
                                      "p { margin-top: 16px; margin-bottom: 16px; }\n");
        const QString aligned =
            align.isEmpty() ? html : "<div align='" + align + "'>" + html + "</div>";
        document.setHtml("<html><body>" + forQt(aligned, style_) + "</body></html>");
    }

    // The narrowest the block can be: its widest picture or word.
    qreal minimumWidth(const QString& html) {
        if (const auto table = soleTable(html))
            return minimumWidth(*table);
        QTextDocument document;
        prepare(document, html, "");
        document.setTextWidth(1);
        return document.size().width();
    }

    qreal minimumWidth(const Table& table) {
        const qreal spacing = length(attribute(table.attributes, "cellspacing"), 0, 2);
        const qreal padding = length(attribute(table.attributes, "cellpadding"), 0, 1);
        qreal widest = 0;
        for (const auto& row : table.rows) {
            qreal width = spacing;
            for (const auto& cell : row.cells)
                width += minimumWidth(cell.html) + 2 * padding + spacing;
            widest = std::max(widest, width);
        }
        return widest;
    }

    qreal text(const QString& html, const QRectF& rect, const QString& valign, const QString& align,
               bool draw) {
        QTextDocument document;
        prepare(document, html, align);
        document.setTextWidth(rect.width());
        const qreal height = document.size().height();
        if (draw) {
            qreal top = rect.top();
            if (valign.compare("top", Qt::CaseInsensitive) != 0)
                top += std::max<qreal>(0, rect.height() - height) *
                       (valign.compare("bottom", Qt::CaseInsensitive) == 0 ? 1.0 : 0.5);
            painter_->save();
            painter_->translate(rect.left(), top);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, style_.color);
            document.documentLayout()->draw(painter_, context);
            painter_->restore();
        }
        return height;
    }

    // Column widths of one row, as a browser's automatic table layout gives them: at least
    // each column's narrowest content; the widths asked for when they fit; the rest of the row
    // to the columns without one (or to all in proportion). Content that cannot fit widens the
    // table past the window.
    std::vector<qreal> widths(const Row& row, qreal tableWidth, qreal spacing, qreal padding) {
        const qreal room = tableWidth - spacing * (row.cells.size() + 1);
        std::vector<qreal> asked, least, result;
        qreal leastSum = 0;
        for (const auto& cell : row.cells) {
            asked.push_back(length(attribute(cell.attributes, "width"), tableWidth, -1));
            least.push_back(minimumWidth(cell.html) + 2 * padding);
            leastSum += least.back();
        }
        if (leastSum >= room)
            return least;
        qreal sum = 0;
        int free = 0;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            result.push_back(asked[i] < 0 ? least[i] : std::max(asked[i], least[i]));
            free += asked[i] < 0 ? 1 : 0;
            sum += result.back();
        }
        if (sum > room) {
            // Give back what lies above each column's least width, in proportion.
            const qreal share = (sum - room) / (sum - leastSum);
            for (std::size_t i = 0; i < result.size(); ++i)
                result[i] -= (result[i] - least[i]) * share;
        } else {
            for (std::size_t i = 0; i < result.size(); ++i) {
                if (free > 0 && asked[i] < 0)
                    result[i] += (room - sum) / free;
                else if (free == 0)
                    result[i] += (room - sum) * result[i] / sum;
            }
        }
        return result;
    }

    qreal table(const Table& table, const QRectF& rect, bool draw) {
        const qreal spacing = length(attribute(table.attributes, "cellspacing"), 0, 2);
        const qreal padding = length(attribute(table.attributes, "cellpadding"), 0, 1);
        const qreal width =
            length(attribute(table.attributes, "width"), rect.width(), rect.width());
        std::vector<std::vector<qreal>> columns;
        std::vector<qreal> heights;
        qreal natural = spacing;
        for (const auto& row : table.rows) {
            columns.push_back(widths(row, width, spacing, padding));
            qreal height = 0;
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                const QRectF inner(0, 0, std::max<qreal>(1, columns.back()[i] - 2 * padding), 0);
                height =
                    std::max(height, block(row.cells[i].html, inner, "", "", false) + 2 * padding);
            }
            heights.push_back(height);
            natural += height + spacing;
        }
        const qreal wanted = length(attribute(table.attributes, "height"), rect.height(), 0);
        // A table taller than its content shares the rest among its rows, as browsers do.
        const qreal extra = wanted - natural;
        const qreal content = natural - spacing * (table.rows.size() + 1);
        if (extra > 0) {
            for (auto& height : heights)
                height += content > 0 ? extra * height / content : extra / heights.size();
        }
        if (draw)
            paintRows(table, rect.topLeft(), columns, heights, spacing, padding);
        return std::max(natural, wanted);
    }

    void paintRows(const Table& table, QPointF origin,
                   const std::vector<std::vector<qreal>>& columns,
                   const std::vector<qreal>& heights, qreal spacing, qreal padding) {
        qreal y = origin.y() + spacing;
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            qreal x = origin.x() + spacing;
            for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
                const Cell& cell = table.rows[r].cells[c];
                const QRectF box(x, y, columns[r][c], heights[r]);
                const QString colour = attribute(cell.attributes, "bgcolor");
                if (QColor::isValidColorName(colour))
                    painter_->fillRect(box, QColor(colour));
                QString valign = attribute(cell.attributes, "valign");
                block(cell.html, box.adjusted(padding, padding, -padding, -padding),
                      valign.isEmpty() ? "middle" : valign, attribute(cell.attributes, "align"),
                      true);
                x += columns[r][c] + spacing;
            }
            y += heights[r] + spacing;
        }
    }

    QPainter* painter_;
    const Style& style_;
};

void paintBackground(QPainter& painter, const Attributes& body, const Style& style, QSize size) {
    const QString colour = attribute(body, "bgcolor");
    painter.fillRect(QRect(QPoint(0, 0), size),
                     QColor::isValidColorName(colour) ? QColor(colour) : QColor(Qt::white));
    const QString address = attribute(body, "background");
    if (address.isEmpty())
        return;
    const QImage picture(localFile(address));
    if (picture.isNull())
        return;
    const bool centred =
        style.centredBody && attribute(body, "class").compare("body", Qt::CaseInsensitive) == 0;
    if (centred) {
        painter.drawImage(QPointF((size.width() - picture.width()) / 2.0,
                                  (size.height() - picture.height()) / 2.0),
                          picture);
        return;
    }
    painter.drawTiledPixmap(QRect(QPoint(0, 0), size), QPixmap::fromImage(picture));
}

}  // namespace

QImage renderPage(const QString& pageFile, QSize size) {
    const QString page = readCp1251(pageFile);
    if (page.isEmpty())
        return {};
    static const QRegularExpression bodyPattern(
        R"(<body\b[^>]*>(.*?)(?:</body>|$))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto body = bodyPattern.match(page);
    const Style style = styleOf(page);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString bodyTag = body.captured(0).left(body.captured(0).indexOf('>') + 1);
    paintBackground(painter, attributesOf(bodyTag), style, size);
    Layout layout(&painter, style);
    layout.block(body.captured(1), QRectF(QPointF(0, 0), QSizeF(size)), "top", "", true);
    painter.end();
    return image;
}

}  // namespace zorvel::wallpaper
