#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/folder_chooser.h"
#include "dialogs/frm_color.h"
#include "dialogs/system_dialogs.h"
#include "fake_platform.h"
#include "fake_system_dialogs.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "settingsui/form1.h"

// Shows the settings window of ZORVEL_APPDIR and writes one PNG per tab into the folder given
// as the argument, then one of the colour window and one of the folder chooser. Message boxes
// are answered at once and told on the terminal at the end, so nothing waits for a user.
namespace {

using namespace zorvel;

// The folder chooser's model reads the file system in the background: let it settle.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget& widget, const std::string& file) {
    settle(300);
    if (!widget.grab().save(QString::fromStdString(file))) {
        std::cerr << "cannot write " << file << '\n';
        return false;
    }
    std::cout << file << '\n';
    return true;
}

// The colour window as a picture double-click shows it, and the chooser of the TV listing.
bool saveDialogs(RunState& rs, QWidget& form, const std::string& folder) {
    // A colour chosen through a preset answer would change the stored custom colours: keep a
    // store of its own.
    const QTemporaryDir scratchFolder;
    SettingsStore scratch(scratchFolder.filePath("Main.ini").toStdString());
    Settings settings(scratch, rs.platform);
    // Answers the colour chooser with orange, so the picture shows a chosen colour.
    zorvel::testing::FakeSystemDialogs preset;
    preset.colorAnswers.push_back({0x000080FFu, std::nullopt});
    settingsui::frmColor colourWindow(settings, preset, &form);
    colourWindow.Form_Load();
    colourWindow.show();
    colourWindow.cmdColorSelect_Click();
    if (!save(colourWindow, folder + "/settings-color-window.png"))
        return false;
    colourWindow.hide();

    const QString listing = QDir::homePath() + "/listtv/listtv.dat";
    settingsui::FolderChooser chooser(&form, "Выберите местораспложение файла listTV.dat.", "",
                                      true, listing);
    chooser.show();
    settle(300);
    chooser.selectPath(listing);
    return save(chooser, folder + "/settings-folder-chooser.png");
}

bool saveTabs(QWidget& form, const std::string& folder) {
    auto* tabs = form.findChild<QTabWidget*>("SSTab1");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const std::string file = folder + "/settings-tab" + std::to_string(i) + ".png";
        if (!form.grab().save(QString::fromStdString(file))) {
            std::cerr << "cannot write " << file << '\n';
            return false;
        }
        std::cout << file << '\n';
    }
    return true;
}

// The message boxes the window raised, as they would have said it.
void tellMessages(const std::vector<MessageBox>& messages) {
    for (const MessageBox& box : messages)
        std::cerr << box.caption << ": " << box.text << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const char* programFolder = std::getenv("ZORVEL_APPDIR");
    if (argc < 2 || programFolder == nullptr) {
        std::cerr << "usage: ZORVEL_APPDIR=<program folder> zorvel_settings_screenshots "
                     "<output folder>\n";
        return 2;
    }
    QApplication app(argc, argv);
    // An empty settings store of its own: the pictures show the window's defaults.
    const QTemporaryDir settingsFolder;
    zorvel::testing::FakePlatform platform;
    platform.folder = programFolder;
    platform.settings = settingsFolder.filePath("Main.ini").toStdString();
    SettingsStore store(platform.settingsFile());
    RunState rs(platform, store);
    rs.config = Config::load(platform.programFolder());
    settingsui::QtSystemDialogs dialogs;
    settingsui::Form1 form(rs, dialogs);
    form.Form_Load();
    form.show();
    const std::string folder = argv[1];
    const bool saved = saveTabs(form, folder) && saveDialogs(rs, form, folder);
    tellMessages(platform.messages);
    return saved ? 0 : 1;
}
