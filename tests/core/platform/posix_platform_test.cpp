#include "platform/posix_platform.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zorvel {
namespace {

// Sets or removes environment values for one test and puts them back afterwards.
class ScopedEnvironment {
  public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void unset(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
