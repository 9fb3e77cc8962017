#pragma once

#include <random>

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
    ScreenSize screenSize() override;
    double random() override;
    MessageResult showMessage(const MessageBox& box) override;
    void startProgram(const std::string& program, const std::vector<std::string>& args) override;
    std::string documentOpener() override;
    void showSettingsWindow() override;
    std::string environment(const std::string& name) override;

    // The folder of the running executable.
    static std::filesystem::path executableFolder();

  private:
    std::filesystem::path userDataFolder();

    std::mt19937 generator_;
    std::optional<std::filesystem::path> programFolder_;
};

// Copies every file of the template into the folder, never overwriting one already there.
void seedProgramFolder(const std::filesystem::path& templateFolder,
                       const std::filesystem::path& folder);

}  // namespace zorvel
