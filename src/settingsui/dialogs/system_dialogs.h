#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QColor;
class QWidget;

namespace zorvel::settingsui {

// The 16 custom colours of the colour chooser, each 0x00BBGGRR (its bytes R, G, B, 0 in memory
// order, the way CustomColors stores them).
using CustomColorTable = std::array<std::uint32_t, 16>;

// A file to open or to save, as the file chooser asks for it.
struct FileChoice {
    bool save = false;
    std::string title;
    // The folder it opens at, or a whole path whose name is proposed when saving.
    std::string startPath;
    // Qt's filter list: "Адресные книги (*.vcf);;Все файлы (*)".
    std::string filters;
};

// The system dialogs the window shows; tests answer them with a fake.
class SystemDialogs {
  public:
    virtual ~SystemDialogs() = default;

    // Shows the colour chooser modal to owner, starting from initial when startFromInitial is
    // set (from black otherwise). On confirm returns the chosen colour and leaves the edited
    // custom colours in customColors; on cancel returns nothing and leaves them alone.
    virtual std::optional<std::uint32_t> chooseColor(QWidget* owner, std::uint32_t initial,
                                                     bool startFromInitial,
                                                     CustomColorTable& customColors) = 0;

    // Shows the folder chooser modal to owner, rooted at rootFolder (the whole file system when
    // it is empty, opened at startPath or else at the desktop), with files shown and choosable
    // when showFiles is set. Returns the full path of the chosen entry, or nothing on cancel.
    virtual std::optional<std::string> chooseFolder(QWidget* owner, const std::string& prompt,
                                                    const std::string& rootFolder, bool showFiles,
                                                    const std::string& startPath) = 0;

    // Shows the file chooser modal to owner. Returns the chosen file's path (the file system's
    // bytes), or nothing on cancel.
    virtual std::optional<std::string> chooseFile(QWidget* owner, const FileChoice& choice) = 0;
};

// QColorDialog, our FolderChooser and QFileDialog.
class QtSystemDialogs : public SystemDialogs {
  public:
    std::optional<std::uint32_t> chooseColor(QWidget* owner, std::uint32_t initial,
                                             bool startFromInitial,
                                             CustomColorTable& customColors) override;
    std::optional<std::string> chooseFolder(QWidget* owner, const std::string& prompt,
                                            const std::string& rootFolder, bool showFiles,
                                            const std::string& startPath) override;
    std::optional<std::string> chooseFile(QWidget* owner, const FileChoice& choice) override;
};

// Conversions between 0x00BBGGRR and QColor; the high byte is dropped.
QColor colorFromRgbValue(std::uint32_t value);
std::uint32_t rgbValueFromColor(const QColor& color);

}  // namespace zorvel::settingsui
