// Black-box runs of the real executable: the page is opened through whatever "xdg-open" comes
// first on PATH, and clock-faking tools reach the run through the C library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_files.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

class ZorvelBinaryTest : public ::testing::Test {
  protected:
    ZorvelBinaryTest() {
        fs::create_directories(dir / "app");
        fs::create_directories(dir / "bin");
        // A whole program folder: the run succeeds and its exit status says so.
        testing::writeDataFiles(dir / "app");
        testing::writeAccountConfig(dir / "app");
        testing::writeFile(dir / "config/TAV/T4K/1.01/Main.ini", "StartupShowIE=1\n");
        // A stand-in opener that records its arguments, one per line.
        testing::writeFile(dir / "bin/xdg-open",
                           "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"$0.args\"; done\n");
        fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
    }

    int run(const std::string& prefix = "") {
        const char* path = std::getenv("PATH");
        const std::string command = "env ZORVEL_APPDIR='" + (dir / "app").string() +
                                    "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' PATH='" +
                                    (dir / "bin").string() + ":" +
                                    (path != nullptr ? path : "/usr/bin:/bin") + "' " + prefix +
                                    "'" + ZORVEL_BINARY + "' 2>/dev/null";
        return std::system(command.c_str());
    }

    testing::TempDir dir;
};

TEST_F(ZorvelBinaryTest, OpensTheDayPageWithTheOpenerFoundOnPath) {
    ASSERT_EQ(run(), 0);
    for (int i = 0; i < 100 && !fs::exists(dir / "bin/xdg-open.args"); ++i) {
        std::system("sleep 0.05");  // the opener is started, not waited for
    }
    EXPECT_EQ(testing::readFile(dir / "bin/xdg-open.args"),
              (dir / "app/Zorvel.htm").string() + "\n");
}

TEST_F(ZorvelBinaryTest, FakedClockBuildsTheLogOfThatMoment) {
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no faketime";
    ASSERT_EQ(run("ASAN_OPTIONS=verify_asan_link_order=0 faketime '2024-02-29 18:00:00' "), 0);
    EXPECT_NE(testing::readCp1251Lines(dir / "app/log.txt").find("\nДата: 29.02.2024\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zorvel
