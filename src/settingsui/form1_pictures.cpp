#include "settingsui/form1.h"

#include <QLabel>

#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "dialogs/frm_color.h"
#include "run/run_state.h"
#include "settingsui/file_lists.h"
#include "ui_form1.h"

// The picture folder lists, the preview and the double-click that prepares a style sheet for a
// picture. Every change of a list's value raises the next list's handler at once.
namespace zorvel::settingsui {
namespace {

namespace fs = std::filesystem;

// The lists keep folders without a final separator, except the root.
std::string inFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The chosen entry of the file list; nothing chosen reads as an empty name.
std::string chosenFile(const FileListBox& files) {
    const int index = files.listIndex();
    return index >= 0 && index < files.listCount() ? files.fileName(index) : std::string();
}

}  // namespace

void Form1::Drive1_Change() {
    try {
        const std::string drive = ui_->Drive1->drive();
        // A volume that cannot be read (media taken out, unmounted) is an unavailable device.
        if (!isFolder(drive))
            throw RuntimeError(err::kDeviceUnavailable);
        ui_->Dir1->setPath(drive);
    } catch (const std::exception& caught) {
        if (toRuntimeError(caught).number() == err::kDeviceUnavailable) {
            try {
                ui_->Dir1->setPath(programFolder());
            } catch (const std::exception&) {
                // The program folder gone too: the lists stay where they were.
            }
        }
        logError(caught, "Drive1_Change");
    }
}

void Form1::Dir1_Change() {
    try {
        ui_->File1->setPath(ui_->Dir1->path());
    } catch (const std::exception& caught) {
        logError(caught, "Dir1_Change");
    }
}

void Form1::File1_Click() {
    try {
        const std::string folder = ui_->Dir1->path();
        // A folder deleted behind the window's back: the click changes nothing.
        if (!isFolder(folder))
            return;
        if (ui_->File1->listCount() > 0)
            showPicture(inFolder(folder, chosenFile(*ui_->File1)));
        else
            ui_->Image1->clear();
        ui_->Image1->update();
    } catch (const std::exception& caught) {
        logError(caught, "File1_Click");
    }
}

void Form1::File1_DblClick() {
    // It stores the window's settings as "&Применить" does, and is checked as it is.
    if (!readyToStore())
        return;
    try {
        const std::string folder = ui_->Dir1->path();
        // A.B.JPG and A.C.GIF share A.css.
        const std::string styleSheet =
            inFolder(folder, cutBeforeFirstDot(chosenFile(*ui_->File1)) + ".css");
        // A style sheet once made is the user's: never overwritten.
        if (!plainFileExists(styleSheet)) {
            const std::string model = inFolder(programFolder(), "default.css");
            if (!plainFileExists(model))
                throw RuntimeError(err::kFileNotFound);
            fs::copy_file(model, styleSheet);
        }
        rs_.platform.startProgram(rs_.config.get("TextEditor"), {styleSheet});
        SaveSettingsReg();
        runApplySequence();
        showColorWindow();
    } catch (const std::exception& caught) {
        logError(caught, "File1_DblClick");
    }
}

// The window is shown once and then only brought to the front; its place comes from the store
// each time it is made.
void Form1::showColorWindow() {
    if (!colorWindow_) {
        auto window = std::make_unique<settingsui::frmColor>(rs_.settings, dialogs_, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
        colorWindow_ = window.release();
    }
    colorWindow_->show();
    colorWindow_->raise();
    colorWindow_->activateWindow();
}

}  // namespace zorvel::settingsui
