#include "dialogs/system_dialogs.h"

#include <QColor>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>

#include "dialogs/folder_chooser.h"

namespace zorvel::settingsui {

QColor colorFromRgbValue(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::uint32_t rgbValueFromColor(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

std::optional<std::uint32_t> QtSystemDialogs::chooseColor(QWidget* owner, std::uint32_t initial,
                                                          bool startFromInitial,
                                                          CustomColorTable& customColors) {
    // The custom colours are process-wide in Qt; they are loaded fresh for every dialog so that
    // each one shows what the store holds.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(i,
                                     colorFromRgbValue(customColors[static_cast<std::size_t>(i)]));
    }
    // Qt's own dialog, not a desktop portal: only it keeps the 16 custom colours.
    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(startFromInitial ? colorFromRgbValue(initial) : QColor(Qt::black));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        auto& slot = customColors[static_cast<std::size_t>(i)];
        const std::uint32_t edited = rgbValueFromColor(QColorDialog::customColor(i));
        // An untouched colour keeps its stored bytes, its fourth one included.
        if ((slot & 0xFFFFFF) != edited)
            slot = edited;
    }
    return rgbValueFromColor(dialog.selectedColor());
}

std::optional<std::string> QtSystemDialogs::chooseFolder(QWidget* owner, const std::string& prompt,
                                                         const std::string& rootFolder,
                                                         bool showFiles,
                                                         const std::string& startPath) {
    // Paths travel as the file system's bytes, the prompt as UTF-8 text.
    FolderChooser chooser(owner, QString::fromStdString(prompt),
                          QFile::decodeName(QByteArray::fromStdString(rootFolder)), showFiles,
                          QFile::decodeName(QByteArray::fromStdString(startPath)));
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = chooser.selectedPath();
    if (path.isEmpty())
        return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

std::optional<std::string> QtSystemDialogs::chooseFile(QWidget* owner, const FileChoice& choice) {
    const QString title = QString::fromStdString(choice.title);
    const QString start = QFile::decodeName(QByteArray::fromStdString(choice.startPath));
    const QString filters = QString::fromStdString(choice.filters);
    const QString path = choice.save ? QFileDialog::getSaveFileName(owner, title, start, filters)
                                     : QFileDialog::getOpenFileName(owner, title, start, filters);
    if (path.isEmpty())
        return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

}  // namespace zorvel::settingsui
