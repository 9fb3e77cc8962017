#include <QApplication>

#include <cstring>
#include <string>

#include "dialogs/system_dialogs.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "settingsui/form1.h"
#include "settingsui/message_box.h"

namespace {

using namespace zorvel;

// "--message-box <caption> <text> <icon> <buttons>": the normal run's message boxes, which
// must not load the toolkit themselves. The exit code is the answer: 1 OK, 2 Cancel, 3 Yes, 4 No.
int messageBox(int argc, char** argv) {
    if (argc < 6)
        return 0;
    MessageBox box{argv[3], argv[2], MessageIcon::kNone, MessageButtons::kOk};
    try {
        box.icon = static_cast<MessageIcon>(std::stoi(argv[4]));
        box.buttons = static_cast<MessageButtons>(std::stoi(argv[5]));
    } catch (const std::exception&) {
        return 0;
    }
    QApplication app(argc, argv);
    return static_cast<int>(settingsui::showQtMessageBox(box)) + 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--message-box") == 0)
        return messageBox(argc, argv);
    QApplication app(argc, argv);
    settingsui::QtPlatform platform;
    SettingsStore store(platform.settingsFile());
    RunState rs(platform, store);
    rs.config = Config::load(platform.programFolder());
    settingsui::QtSystemDialogs dialogs;
    settingsui::Form1 form(rs, dialogs);
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
