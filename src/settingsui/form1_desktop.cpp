// The desktop picture option: the day page's picture on the desktop every day.
#include <QCheckBox>
#include <QLabel>

#include "common/values.h"
#include "desktop/desktop_picture.h"
#include "desktop/desktop_setters.h"
#include "run/run_state.h"
#include "settingsui/check_values.h"
#include "settingsui/form1.h"
#include "ui_form1.h"

namespace zorvel::settingsui {

void Form1::loadDesktopPicture() {
    loadCheckSetting(ui_->chkDesktopPicture, SettingKey::DesktopPicture);
    connect(ui_->chkDesktopPicture, &QCheckBox::stateChanged, this,
            [this] { refreshDesktopPictureNote(); });
    refreshDesktopPictureNote();
}

// Turning the option off gives the user's own picture back at once.
void Form1::saveDesktopPicture() {
    const bool wasOn = rs_.settings.isOn(SettingKey::DesktopPicture, SettingReader::kWindow);
    const std::string now = checkText(ui_->chkDesktopPicture);
    rs_.settings.save(SettingKey::DesktopPicture, now);
    if (wasOn && now == "0") {
        desktop::turnOff(rs_.platform, [this](const std::string& line) {
            if (rs_.files.isOpen(rs_.FormLogFile))
                rs_.files.print(rs_.FormLogFile, line);
        });
    }
}

// A desktop this program cannot set a picture on is told here, not found out later.
void Form1::refreshDesktopPictureNote() {
    QString note;
    const bool ownCommand =
        rs_.settings.text(SettingKey::DesktopPictureCommand, SettingReader::kWindow).find("%f") !=
        std::string::npos;
    if (ui_->chkDesktopPicture->isChecked() && !ownCommand &&
        desktop::detectDesktop(desktop::cluesOf(rs_.platform)) == desktop::DesktopKind::kUnknown) {
        note = QString::fromUtf8(
            "Рабочий стол не распознан: рисунок не будет установлен. Укажите команду с %f "
            "(DesktopPictureCommand) в файле настроек.");
    }
    ui_->lblDesktopPicture->setText(note);
}

}  // namespace zorvel::settingsui
