#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <string>

#include "platform/platform.h"

namespace zorvel {

// The platform of Linux and other POSIX systems.
class PosixPlatform : public Platform {
  public:
    PosixPlatform();

    std::filesystem::path programFolder() override;
    std::string programName() override;
    int versionRevision() override;
    std::filesystem::path settingsFile() override;
    std::optional<std::string> windowsDirectory() override;
    DateTime now() override;
    std::int64_t clockShiftSeconds() override { return clockShift_; }
    ScreenSize screenSize() override;
    double random() override;
    MessageResult showMessage(const MessageBox& box) override;
    void startProgram(const std::string& program, const std::vector<std::string>& args) override;
    std::string documentOpener() override;
    void showSettingsWindow() override;
    std::string environment(const std::string& name) override;
    ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds timeout) override;
    bool hasProgram(const std::string& name) override;
    std::filesystem::path helperProgram(const std::string& name) override;
    std::vector<std::string> runningProcesses() override;
    std::filesystem::path userConfigFolder() override;

    // Why the program folder or the settings folder must not be used (another user's, or
    // writable by everyone), or nothing when both are safe.
    std::optional<std::string> unsafeFolders();

    // Makes this the only run on the program folder, waiting for a run in progress at most
    // `patience`; false when that run is still going. Held until the process ends.
    bool lockProgramFolder(std::chrono::milliseconds patience);

    // The folder of the running executable.
    static std::filesystem::path executableFolder();

  private:
    std::filesystem::path userDataFolder();

    std::mt19937 generator_;
    std::optional<std::filesystem::path> programFolder_;
    std::int64_t clockShift_ = 0;
    // Asked of the display once per run.
    std::optional<ScreenSize> screenSize_;
    int lockFd_ = -1;
};

// Writes the line and a line end to the standard error in one piece. The run's few messages
// there need no stream library, whose start-up every run would pay for.
void printErrorLine(std::string_view line);

// Copies every file of the template into the folder, never overwriting one already there.
void seedProgramFolder(const std::filesystem::path& templateFolder,
                       const std::filesystem::path& folder);

}  // namespace zorvel
