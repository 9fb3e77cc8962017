// zorvel-wallpaper: a PNG of the day page at the screen's size, for the desktop picture.
//
//   zorvel-wallpaper --page PAGE --out PNG --width W --height H [--renderer chromium|…]
//
// Exit 0 with the picture written, 1 on a failure (told on standard error), 2 on bad use.
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

#include "page_renderer.h"

namespace {

// A browser the user chose and has: its own headless screenshot of the page.
bool browserPicture(const QString& browser, const QString& page, const QString& out, QSize size) {
    const QString program = QStandardPaths::findExecutable(browser);
    if (program.isEmpty())
        return false;
    const QString window = QString("%1,%2").arg(size.width()).arg(size.height());
    QStringList args;
    if (browser == "firefox") {
        args << "--headless"
             << "--window-size" << window << "--screenshot" << out
             << QUrl::fromLocalFile(page).toString();
    } else {
        args << "--headless"
             << "--disable-gpu"
             << "--hide-scrollbars"
             << "--no-first-run"
             << "--window-size=" + window << "--screenshot=" + out
             << QUrl::fromLocalFile(page).toString();
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitCode() == 0 && QImage(out).size() == size;
}

// Qt's own notes (a missing runtime folder, fonts) would only clutter the run's output.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "zorvel-wallpaper: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    // Drawn off screen: no window, no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"page", "Day page (windows-1251).", "file"},
                       {"out", "PNG to write.", "file"},
                       {"width", "Width in pixels.", "n"},
                       {"height", "Height in pixels.", "n"},
                       {"renderer", "chromium, google-chrome or firefox.", "name"}});
    parser.process(app);
    const QSize size(parser.value("width").toInt(), parser.value("height").toInt());
    const QString page = parser.value("page");
    const QString out = parser.value("out");
    if (page.isEmpty() || out.isEmpty() || size.width() < 100 || size.height() < 100 ||
        size.width() > 16384 || size.height() > 16384) {
        std::fputs("zorvel-wallpaper: --page, --out, --width and --height are needed\n", stderr);
        return 2;
    }
    const QString part = out + ".part.png";
    const QString renderer = parser.value("renderer");
    bool drawn = !renderer.isEmpty() && browserPicture(renderer, page, part, size);
    if (!drawn) {
        const QImage picture = zorvel::wallpaper::renderPage(page, size);
        drawn = !picture.isNull() && picture.save(part, "PNG");
    }
    if (drawn)
        QFile::remove(out);
    if (!drawn || !QFile::rename(part, out)) {
        QFile::remove(part);
        std::fputs("zorvel-wallpaper: the picture could not be written\n", stderr);
        return 1;
    }
    return 0;
}
