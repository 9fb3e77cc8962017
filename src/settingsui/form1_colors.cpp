#include "settingsui/form1.h"

#include <QRadioButton>

#include "dialogs/cdlg_ex.h"
#include "dialogs/html_color.h"
#include "ui_form1.h"

// The background colour and texture buttons; both share BackDialog, so its RGBResult, InitDir
// and flags carry over from one use to the next.
namespace zorvel::settingsui {
namespace {

// Files shown and choosable, file-system entries only.
constexpr std::int32_t kBrowseFilesToo = 16385;

}  // namespace

void Form1::cmdColor_Click() {
    try {
        CdlgEx& dialog = BackDialog();
        dialog.hOwner = this;
        dialog.ShowColor();
        // A cancel leaves the colour chosen before; pure black (0) is never taken.
        if (dialog.RGBResult <= 0)
            return;
        chosenBackColor_ = htmlColorText(static_cast<std::uint32_t>(dialog.RGBResult));
        ui_->Option10->setText(QString::fromStdString("Только цвет: " + chosenBackColor_));
    } catch (const std::exception& caught) {
        logError(caught, "cmdColor_Click");
    }
}

void Form1::cmdTexture_Click() {
    try {
        CdlgEx& dialog = BackDialog();
        dialog.hOwner = this;
        dialog.DialogPrompt = "Выберите графический файл содержащий текстуру...";
        dialog.flags = kBrowseFilesToo;
        dialog.ShowFolder("");
        // After a cancel InitDir still holds the stored texture or the one chosen before.
        chosenTextureFile_ = dialog.InitDir;
    } catch (const std::exception& caught) {
        logError(caught, "cmdTexture_Click");
    }
}

void Form1::closeColorWindow() {
    if (colorWindow_)
        colorWindow_->close();
}

}  // namespace zorvel::settingsui
