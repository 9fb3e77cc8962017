#include "run/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "common/errors.h"
#include "fake_platform.h"
#include "run/ini_file.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using testing::FakePlatform;
using testing::TempDir;

class SettingsStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path file = dir / "TAV/T4K/1.01/Main.ini";
    SettingsStore store{file};
};

TEST_F(SettingsStoreTest, KeysMatchWithoutRegardToCaseAndKeepFirstSpelling) {
    store.save("WeatherURL", "27612");
    EXPECT_EQ(store.read("WeatherUrl"), "27612");
    store.save("weatherurl", "26063");
    EXPECT_EQ(testing::readFile(file), "WeatherURL=26063\n");
    EXPECT_FALSE(store.read("Missing").has_value());
}

TEST_F(SettingsStoreTest, EveryByteValueRoundTrips) {
    std::string colors;
    for (int i = 0; i < 64; ++i)
        colors += static_cast<char>(i % 2 == 0 ? 0 : 255);
    colors[5] = '\x98';
    colors[6] = '\\';
    colors[7] = '\r';
    colors[8] = '\n';
    colors[9] = ' ';
    store.save("CustomColors", colors);
    EXPECT_EQ(store.read("customcolors"), colors);
    for (const std::string value : {" lead", "trail ", "a=b", "Рисунок рабочего стола", ""}) {
        store.save("Value", value);
        EXPECT_EQ(store.read("Value"), value);
    }
}

TEST_F(SettingsStoreTest, HandEditedLinesSurviveWrites) {
    testing::writeFile(file, "# my comment\r\n; other\n\ngarbage line\nbolInclude = True\n");
    EXPECT_EQ(store.read("BOLINCLUDE"), "True");
    store.save("Period", "7");
    EXPECT_EQ(testing::readFile(file),
              "# my comment\n; other\n\ngarbage line\nbolInclude = True\nPeriod=7\n");
}

TEST_F(SettingsStoreTest, SaveAllStoresEveryValueInOneReplacement) {
    store.save("InternalPicture", "1");
    store.saveAll({{"FullScreenPicture", "1"}, {"InternalPicture", "0"}, {"NoPicture", "0"}});
    EXPECT_EQ(testing::readFile(file), "InternalPicture=0\nFullScreenPicture=1\nNoPicture=0\n");
}

TEST_F(SettingsStoreTest, RandomBytesNeverBreakTheStore) {
    std::mt19937 rng(42);
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>(rng());
    testing::writeFile(file, junk);
    EXPECT_NO_THROW(store.read("Period"));
    store.save("Period", "7");
    EXPECT_EQ(store.read("Period"), "7");
}

// The store keeps its parse of the file; every way another hand changes the file shows at the
// next read.
TEST_F(SettingsStoreTest, ReadsFollowChangesMadeBehindTheStore) {
    store.save("Period", "7");
    EXPECT_EQ(store.read("period"), "7");
    SettingsStore(file).save("Period", "30");  // another writer replaces the file
    EXPECT_EQ(store.read("Period"), "30");
    testing::writeFile(file, "Period=365\nLeft=1\n");  // an edit in place
    EXPECT_EQ(store.read("Period"), "365");
    EXPECT_EQ(store.read("Left"), "1");
    std::filesystem::remove(file);
    EXPECT_FALSE(store.read("Period").has_value());
    store.save("Left", "0");
    EXPECT_EQ(testing::readFile(file), "Left=0\n");
}

// A write starts from the file as it is now, not from what this store parsed before.
TEST_F(SettingsStoreTest, WritesKeepValuesStoredByOthersMeanwhile) {
    store.save("First", "1");
    SettingsStore(file).save("Second", "2");
    store.save("Third", "3");
    EXPECT_EQ(testing::readFile(file), "First=1\nSecond=2\nThird=3\n");
    EXPECT_EQ(store.read("second"), "2");
}

TEST_F(SettingsStoreTest, UnreadableStoreShowsTheBoxAndYieldsEmpty) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    FakePlatform platform;
    Settings settings(store, platform);
    EXPECT_EQ(settings.GetParam("Period", "1"), "");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Обратитесь к разработчику");
    EXPECT_EQ(platform.messages[0].text.rfind("Ошибка чтения из реестра: ", 0), 0u);
    EXPECT_THROW(store.save("Period", "1"), RuntimeError);
}

TEST_F(SettingsStoreTest, DefaultsAreNotWrittenBack) {
    FakePlatform platform;
    Settings settings(store, platform);
    EXPECT_EQ(settings.GetParam("Reminder", "0"), "0");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Two processes write different keys many times; a third reads in a loop.
TEST_F(SettingsStoreTest, ConcurrentWritersKeepBothKeysAndReadersSeeWholeFiles) {
    store.save("Base", "kept");
    auto writer = [&](const char* key) {
        const pid_t pid = fork();
        if (pid == 0) {
            SettingsStore own(file);
            for (int i = 0; i < 200; ++i)
                own.save(key, std::to_string(i));
            _exit(0);
        }
        return pid;
    };
    const pid_t first = writer("First");
    const pid_t second = writer("Second");
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(store.read("Base"), "kept");
    }
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_EQ(status, 0);
    waitpid(second, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(store.read("First"), "199");
    EXPECT_EQ(store.read("Second"), "199");
}

}  // namespace
}  // namespace zorvel
