#include "settingsui/message_box.h"

#include <utility>

#include <QAbstractButton>
#include <QMessageBox>

namespace zorvel::settingsui {
namespace {

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::kCritical:
            return QMessageBox::Critical;
        case MessageIcon::kQuestion:
            return QMessageBox::Question;
        case MessageIcon::kExclamation:
            return QMessageBox::Warning;
        case MessageIcon::kInformation:
            return QMessageBox::Information;
        case MessageIcon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::kOkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::kYesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::kOk:
            break;
    }
    return QMessageBox::Ok;
}

// No Qt translation is loaded: the buttons carry the system's Russian captions.
void nameButtonsInRussian(QMessageBox& dialog) {
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "ОК"},
        {QMessageBox::Cancel, "Отмена"},
        {QMessageBox::Yes, "Да"},
        {QMessageBox::No, "Нет"}};
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* shown = dialog.button(button))
            shown->setText(QString::fromUtf8(caption));
    }
}

}  // namespace

MessageResult showQtMessageBox(const MessageBox& box) {
    QMessageBox dialog(iconOf(box.icon), QString::fromStdString(box.caption),
                       QString::fromStdString(box.text), buttonsOf(box.buttons));
    nameButtonsInRussian(dialog);
    switch (dialog.exec()) {
        case QMessageBox::Yes:
            return MessageResult::kYes;
        case QMessageBox::No:
            return MessageResult::kNo;
        case QMessageBox::Cancel:
            return MessageResult::kCancel;
        case QMessageBox::Ok:
            return MessageResult::kOk;
        default:
            // Closed by its window button: the box's way out.
            return box.buttons == MessageButtons::kOk      ? MessageResult::kOk
                   : box.buttons == MessageButtons::kYesNo ? MessageResult::kNo
                                                           : MessageResult::kCancel;
    }
}

}  // namespace zorvel::settingsui
