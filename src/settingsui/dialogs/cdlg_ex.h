#pragma once

#include <cstdint>
#include <string>

#include "common/errors.h"

class QWidget;

namespace zorvel {
class Settings;
}

namespace zorvel::settingsui {

class SystemDialogs;

// The error a cancelled colour dialog raises in the caller when CancelError is set.
constexpr int kDialogCancelled = err::kDialogCancelled;

// Wraps the colour chooser and the folder browser behind properties. The properties are plain
// fields: setting one stores the value, reading returns it, nothing else happens. Those of the
// file, font and help dialogs are kept for callers that set them, though no dialog reads them.
class CdlgEx {
  public:
    CdlgEx(Settings& settings, SystemDialogs& dialogs) : settings_(settings), dialogs_(dialogs) {}

    // The colour chooser, starting from RGBResult when the low bit of flags is set, offering the
    // custom colours of the store. A confirmed colour goes to RGBResult and the custom colours
    // to the store; a cancel leaves both, or raises kDialogCancelled when CancelError is set.
    void ShowColor();

    // The folder browser rooted at TopFolder (the desktop for an empty one), titled with
    // DialogPrompt, files included when flags has 0x4000. The chosen entry's full path goes to
    // InitDir; a cancel leaves InitDir as it was.
    void ShowFolder(const std::string& TopFolder);

    // Non-zero when the last colour dialog was confirmed, 0 when it was cancelled.
    std::int32_t apiResult() const { return ApiResult; }

    std::string FileName;
    std::string FileTitle;
    QWidget* hOwner = nullptr;
    std::string DialogTitle;
    std::string Filter;
    std::string InitDir;
    std::string DefaultExt;
    std::int32_t FilterIndex = 0;
    std::string HelpFile;
    std::int32_t HelpCommand = 0;
    std::int32_t HelpKey = 0;
    std::int32_t RGBResult = 0;
    bool Italic = false;
    bool Underline = false;
    bool StrikeThru = false;
    std::string FontName;
    std::int32_t FontSize = 0;
    bool Bold = false;
    std::string DialogPrompt;
    std::int32_t flags = 0;
    bool CancelError = false;
    std::int32_t hIcon = 0;
    std::string AppName;

  private:
    Settings& settings_;
    SystemDialogs& dialogs_;
    std::int32_t ApiResult = 0;
};

}  // namespace zorvel::settingsui
