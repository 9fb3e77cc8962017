#include <QApplication>
#include <QTabWidget>

#include <iostream>
#include <string>

#include "dialogs/system_dialogs.h"
#include "platform/posix_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "settingsui/form1.h"

// Shows the settings window of ZORVEL_APPDIR and writes one PNG per tab into the folder given
// as the argument. Message boxes are answered on the terminal, so nothing waits for a user.
namespace {

using namespace zorvel;

class UnattendedPlatform : public PosixPlatform {
  public:
    MessageResult showMessage(const MessageBox& box) override {
        std::cerr << box.caption << ": " << box.text << '\n';
        return MessageResult::kOk;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: zorvel_settings_screenshots <output folder>\n";
        return 2;
    }
    QApplication app(argc, argv);
    UnattendedPlatform platform;
    SettingsStore store(platform.settingsFile());
    RunState rs(platform, store);
    rs.config = Config::load(platform.programFolder());
    settingsui::QtSystemDialogs dialogs;
    settingsui::Form1 form(rs, dialogs);
    form.Form_Load();
    form.show();
    auto* tabs = form.findChild<QTabWidget*>("SSTab1");
    const std::string folder = argv[1];
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const std::string file = folder + "/settings-tab" + std::to_string(i) + ".png";
        if (!form.grab().save(QString::fromStdString(file))) {
            std::cerr << "cannot write " << file << '\n';
            return 1;
        }
        std::cout << file << '\n';
    }
    return 0;
}
