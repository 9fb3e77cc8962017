#pragma once

#include <string>
#include <string_view>

class QCheckBox;

namespace zorvel::settingsui {

// A check box state as the store keeps it: "0", "1", or "2" for the grey state.
int checkValue(const QCheckBox* box);
std::string checkText(const QCheckBox* box);
// Sets the state; a different one raises the box's handler at once.
void setCheckValue(QCheckBox* box, int value);
// A stored text as a check state: a whole number 0 to 2, else err::kTypeMismatch or
// err::kInvalidPropertyValue.
void loadCheck(QCheckBox* box, std::string_view text);

}  // namespace zorvel::settingsui
