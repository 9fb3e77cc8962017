// Times the opening of the settings window on a picture folder of 30,000 files: making the
// window, its load and its first paint. Prints the median and the slowest of the rounds.
#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dialogs/system_dialogs.h"
#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "settingsui/form1.h"

namespace {

namespace fs = std::filesystem;
using namespace zorvel;

constexpr int kFiles = 30000;
constexpr int kRounds = 10;

// One real picture; the others are hard links to it, so the folder is made in a moment.
void makePictureFolder(const fs::path& folder) {
    fs::create_directories(folder);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const fs::path first = folder / "p00000.jpg";
    image.save(QString::fromStdString(first.string()));
    for (int i = 1; i < kFiles; ++i) {
        std::string name = std::to_string(i);
        name = "p" + std::string(5 - name.size(), '0') + name + ".jpg";
        fs::create_hard_link(first, folder / name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path work = fs::temp_directory_path() / ("zorvel-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "app" / "picts");
    makePictureFolder(work / "pictures");

    QApplication app(argc, argv);
    // Message boxes are answered at once, so that nothing waits for a user.
    zorvel::testing::FakePlatform platform;
    platform.folder = work / "app";
    platform.settings = work / "config" / "Main.ini";
    SettingsStore store(platform.settingsFile());
    store.save("PictureDirectory", (work / "pictures").string());
    store.save("PictureFileName", "p15000.jpg");
    store.save("Period", "0");
    settingsui::QtSystemDialogs dialogs;

    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        RunState rs(platform, store);
        rs.config = Config::load(platform.programFolder());
        const auto start = std::chrono::steady_clock::now();
        {
            settingsui::Form1 form(rs, dialogs);
            form.Form_Load();
            form.show();
            QApplication::processEvents();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        rs.files.closeAll();
    }
    fs::remove_all(work);
    std::sort(times.begin(), times.end());
    std::cout << "settings window with " << kFiles << " pictures: median "
              << times[times.size() / 2] << " ms, slowest " << times.back() << " ms\n";
    return 0;
}
