/*
 * Converts between a check box's state and the number or text kept in the store, in both
 * directions. loadCheck checks the text, then passes the number to setCheckValue.
 */
#include "settingsui/check_values.h"

#include <QCheckBox>

#include "common/errors.h"
#include "common/values.h"

namespace zorvel::settingsui {

int checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

std::string checkText(const QCheckBox* box) {
    return std::to_string(checkValue(box));
}

void setCheckValue(QCheckBox* box, int value) {
    // The grey state only comes from a stored 2; a user's click never reaches it.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
    // After 0 or 1, clicks alternate between two states.
    if (value != 2)
        box->setTristate(false);
}

void loadCheck(QCheckBox* box, std::string_view text) {
    const int value = toInt16(text);
    // Checked before the box is touched: "3" is refused and the state stays.
    if (value < 0 || value > 2)
        throw RuntimeError(err::kInvalidPropertyValue);
    setCheckValue(box, value);
}

}  // namespace zorvel::settingsui
