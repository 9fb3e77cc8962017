#pragma once

#include "platform/posix_platform.h"

namespace zorvel::settingsui {

// A modal message box of the toolkit, answered by the user.
MessageResult showQtMessageBox(const MessageBox& box);

// The platform of the settings executable: message boxes shown in this process.
class QtPlatform : public PosixPlatform {
  public:
    MessageResult showMessage(const MessageBox& box) override { return showQtMessageBox(box); }
};

}  // namespace zorvel::settingsui
