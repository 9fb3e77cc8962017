// Black-box runs of the real executable's command line: the information switches answer and end
// the process before anything is written; the "-" forms of the switches act as the "/" forms.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_files.h"
#include "param_name.h"
#include "temp_dir.h"
#include "zorvel_version.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;

class CommandLineTest : public ::testing::Test {
  protected:
    // A whole program folder, so a run ends with success.
    CommandLineTest() {
        fs::create_directories(dir / "app");
        testing::writeDataFiles(dir / "app");
        testing::writeAccountConfig(dir / "app");
    }

    // Runs zorvel with the given (already quoted) arguments; standard output goes to "out.txt".
    int run(const std::string& arguments) {
        const std::string command = "env ZORVEL_APPDIR='" + (dir / "app").string() +
                                    "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" +
                                    ZORVEL_BINARY + "' " + arguments + " >'" +
                                    (dir / "out.txt").string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return testing::readFile(dir / "out.txt"); }
    std::string settings() const {
        const fs::path file = dir / "config/TAV/T4K/1.01/Main.ini";
        return fs::exists(file) ? testing::readFile(file) : "";
    }

    testing::TempDir dir;
};

// The information switches: exit status 0, the answer on standard output, no run at all.
class InformationSwitchTest : public CommandLineTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(InformationSwitchTest, AnswersWithoutRunning) {
    ASSERT_EQ(run(GetParam()), 0);
    EXPECT_FALSE(output().empty());
    EXPECT_FALSE(fs::exists(dir / "app/log.txt"));
    EXPECT_EQ(settings(), "");
}

INSTANTIATE_TEST_SUITE_P(HelpAndVersion, InformationSwitchTest,
                         ::testing::Values("--help", "-h", "--version"));

TEST_F(CommandLineTest, HelpIsRussianUsageNamingEverySwitch) {
    ASSERT_EQ(run("--help"), 0);
    const std::string usage = output();
    EXPECT_EQ(usage.rfind("Использование: zorvel", 0), 0u) << usage;
    for (const char* name : {"/p, -p", "/1, -1", "/2, -2", "/3, -3", "--version"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST_F(CommandLineTest, VersionIsTheProjectVersion) {
    ASSERT_EQ(run("--version"), 0);
    EXPECT_EQ(output(), "zorvel " ZORVEL_VERSION_TEXT "\n");
}

// The "-" forms of the picture-mode switches store the mode before the run, as "/1" … "/3" do.
struct DashSwitchCase {
    const char* arguments;
    const char* storedMode;  // the key stored as "1", or nullptr for no picture mode stored
};

class DashSwitchTest : public CommandLineTest,
                       public ::testing::WithParamInterface<DashSwitchCase> {};

TEST_P(DashSwitchTest, StoresThePictureModeOfTheSlashForm) {
    ASSERT_EQ(run(GetParam().arguments), 0);
    EXPECT_TRUE(fs::exists(dir / "app/log.txt"));  // a normal run followed
    const std::string stored = settings();
    if (GetParam().storedMode == nullptr) {
        EXPECT_EQ(stored.find("Picture="), std::string::npos) << stored;
    } else {
        EXPECT_NE(stored.find(std::string(GetParam().storedMode) + "=1"), std::string::npos)
            << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, DashSwitchTest,
    ::testing::Values(DashSwitchCase{"-1", "FullScreenPicture"},
                      DashSwitchCase{"-2", "InternalPicture"}, DashSwitchCase{"-3", "NoPicture"},
                      // Not switches: letter case, a doubled dash, two switches, an unknown one.
                      DashSwitchCase{"-P", nullptr}, DashSwitchCase{"--1", nullptr},
                      DashSwitchCase{"-1 -2", nullptr}, DashSwitchCase{"--helpme", nullptr}));

}  // namespace
}  // namespace zorvel
