// What "&ОК" and "&Применить" check before storing anything: the store writes key by key, so a
// field that cannot be stored must stop them before the first write, not halfway.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>
#include <string>
#include <vector>

#include "common/program_title.h"
#include "run/run_state.h"
#include "settingsui/form1.h"
#include "ui_form1.h"

namespace zorvel::settingsui {
namespace {

struct NumericField {
    QLineEdit* field;
    QString caption;
    int lowest;
    int highest;
};

// A whole number of days or pixels, blanks around it allowed as the readers allow them.
std::optional<int> wholeNumber(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return digits.toInt();
}

QString captionOf(const QString& text) {
    QString caption = text;
    caption.remove(u'&');
    while (caption.endsWith(u':') || caption.endsWith(u' '))
        caption.chop(1);
    return caption;
}

}  // namespace

// The free-text fields whose keys hold numbers, where they are stored: days of the reminder, the
// days between pictures (only with "Через дней" chosen) and the width of the text block, whose
// values under 50 mean "automatic".
bool Form1::numericFieldsHoldNumbers() {
    std::vector<NumericField> fields = {
        {ui_->txtReminder, captionOf(ui_->Label16->text()), 0, 365},
        {ui_->txtWidth, captionOf(ui_->lblWidth->text()), 0, 500},
    };
    if (ui_->Option4->isChecked())
        fields.insert(fields.begin() + 1,
                      NumericField{ui_->NumDays, captionOf(ui_->Option4->text()), 0, 32767});
    for (const NumericField& entry : fields) {
        const auto value = wholeNumber(entry.field->text());
        if (value && *value >= entry.lowest && *value <= entry.highest)
            continue;
        rs_.platform.showMessage(MessageBox{
            "Введите число от " + std::to_string(entry.lowest) + " до " +
                std::to_string(entry.highest) + " в поле «" + entry.caption.toStdString() + "».",
            kProgramTitle, MessageIcon::kExclamation, MessageButtons::kOk});
        showField(entry.field);
        return false;
    }
    return true;
}

void Form1::showField(QLineEdit* field) {
    for (QWidget* widget = field; widget != nullptr; widget = widget->parentWidget()) {
        const int tab = ui_->SSTab1->indexOf(widget);
        if (tab >= 0)
            ui_->SSTab1->setCurrentIndex(tab);
    }
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// A settings file the program could not read is never replaced with what the window shows.
bool Form1::readyToStore() {
    if (const auto& refusal = rs_.settings.store().refusal()) {
        rs_.platform.showMessage(
            MessageBox{"Настройки не сохранены. " + refusal->description() + ".", kProgramTitle,
                       MessageIcon::kExclamation, MessageButtons::kOk});
        return false;
    }
    return numericFieldsHoldNumbers();
}

}  // namespace zorvel::settingsui
