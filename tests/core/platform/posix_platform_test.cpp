#include "platform/posix_platform.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "scoped_environment.h"

namespace zorvel {
namespace {

using testing::ScopedEnvironment;

// Without HOME the settings lie in the home folder the password database names, never below
// a folder every user can write to.
TEST(PosixPlatformTest, NoHomeTakesTheUsersOwnHomeFromThePasswordDatabase) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || user->pw_dir == nullptr)
        GTEST_SKIP() << "no password entry";
    ScopedEnvironment environment;
    environment.unset("HOME");
    environment.unset("XDG_CONFIG_HOME");
    PosixPlatform platform;
    EXPECT_EQ(platform.settingsFile(),
              std::filesystem::path(user->pw_dir) / ".config/TAV/T4K/1.01/Main.ini");
}

}  // namespace
}  // namespace zorvel
