#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zorvel::testing {

// A platform with a fixed clock and screen that records message boxes and started programs.
class FakePlatform : public Platform {
  public:
    struct Started {
        std::string program;
        std::vector<std::string> args;
    };

    std::filesystem::path folder;
    std::filesystem::path settings;
    std::optional<std::string> windowsDir;
    DateTime clock{Date{2024, 3, 5}, TimeOfDay{9, 30, 0}};
    ScreenSize screen{1024 * 15, 768 * 15};
    std::vector<double> randomValues;  // returned in turn; 0.5 when used up
    std::vector<MessageBox> messages;
    std::vector<MessageResult> answers;  // answers to the boxes in turn; OK when used up
    std::vector<Started> started;
    bool failStart = false;
    // Programs run with a wait: each recorded, then answered by onRun (a success with no
    // output when it is not set).
    std::vector<Started> ran;
    std::function<ProgramRun(const Started&)> onRun;
    std::set<std::string> programs;  // what hasProgram finds
    std::vector<std::string> processes;
    std::filesystem::path configFolder;
    // Environment values that win over the process's own; no graphical session by default.
    std::map<std::string, std::string> env{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    int settingsWindowShown = 0;

    std::filesystem::path programFolder() override { return folder; }
    std::string programName() override { return "zorvel"; }
    int versionRevision() override { return 3; }
    std::filesystem::path settingsFile() override { return settings; }
    std::optional<std::string> windowsDirectory() override { return windowsDir; }
    DateTime now() override { return clock; }
    ScreenSize screenSize() override { return screen; }
    double random() override;
    MessageResult showMessage(const MessageBox& box) override;
    void startProgram(const std::string& program, const std::vector<std::string>& args) override;
    std::string documentOpener() override { return "xdg-open"; }
    void showSettingsWindow() override { ++settingsWindowShown; }
    std::string environment(const std::string& name) override;
    ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds timeout) override;
    bool hasProgram(const std::string& name) override { return programs.count(name) != 0; }
    std::filesystem::path helperProgram(const std::string& name) override { return folder / name; }
    std::vector<std::string> runningProcesses() override { return processes; }
    std::filesystem::path userConfigFolder() override { return configFolder; }

  private:
    std::size_t nextRandom_ = 0;
    std::size_t nextAnswer_ = 0;
};

}  // namespace zorvel::testing
