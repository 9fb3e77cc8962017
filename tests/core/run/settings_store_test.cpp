#include "run/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "fake_platform.h"
#include "param_name.h"
#include "run/ini_file.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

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

// Held steady, reads keep the parse they have; a write still merges with the file as it is, and
// the hold's end brings back the reads that follow the file.
TEST_F(SettingsStoreTest, SteadyReadsKeepTheParseWhileWritesStillMerge) {
    store.save("Period", "7");
    {
        const SettingsStore::SteadyReads steady(store);
        SettingsStore(file).save("Left", "1");
        EXPECT_FALSE(store.read("Left").has_value());
        store.save("Third", "3");
        EXPECT_EQ(store.read("Left"), "1");
        SettingsStore(file).save("Period", "30");
        EXPECT_EQ(store.read("Period"), "7");
    }
    EXPECT_EQ(store.read("Period"), "30");
    EXPECT_EQ(testing::readFile(file), "Period=30\nLeft=1\nThird=3\n");
}

// A write starts from the file as it is now, not from what this store parsed before.
TEST_F(SettingsStoreTest, WritesKeepValuesStoredByOthersMeanwhile) {
    store.save("First", "1");
    SettingsStore(file).save("Second", "2");
    store.save("Third", "3");
    EXPECT_EQ(testing::readFile(file), "First=1\nSecond=2\nThird=3\n");
    EXPECT_EQ(store.read("second"), "2");
}

// ---- Files the store refuses, and the limits it still reads ----

namespace fs = std::filesystem;

// Exactly the size given, the value first and a comment filling the rest.
std::string fileOfSize(std::size_t size) {
    std::string content = "Period=7\n#";
    content.append(size - content.size() - 1, 'x');
    return content + "\n";
}

struct SettingsFileCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;  // empty: read as usual, without a message
    const char* period;  // what Period reads as
};

void makeFifo(const fs::path& file) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

void makeFolder(const fs::path& file) {
    fs::create_directories(file);
}

void makeUnreadable(const fs::path& file) {
    testing::writeFile(file, "Period=7\n");
    fs::permissions(file, fs::perms::none);
}

void makeUnderAFile(const fs::path& file) {
    fs::remove_all(file.parent_path());
    testing::writeFile(file.parent_path(), "a file where the folder should be\n");
}

const SettingsFileCase kSettingsFileCases[] = {
    // Refused: defaults, one message, the file left as it is.
    {"Fifo", makeFifo, "это канал, а не обычный файл", "1"},
    {"Folder", makeFolder, "это папка, а не обычный файл", "1"},
    {"NoReadPermission", makeUnreadable, "отказано в доступе", "1"},
    {"FolderIsAFile", makeUnderAFile, "ошибка доступа к пути или файлу", "1"},
    {"OneByteOverTheLimit",
     [](const fs::path& file) { testing::writeFile(file, fileOfSize(kMaxSettingsFileSize + 1)); },
     "размер больше 1048576 байт", "1"},
    // Read as usual.
    {"ExactlyTheLimit",
     [](const fs::path& file) { testing::writeFile(file, fileOfSize(kMaxSettingsFileSize)); }, "",
     "7"},
    {"Empty", [](const fs::path& file) { testing::writeFile(file, ""); }, "", "1"},
    {"Missing", [](const fs::path&) {}, "", "1"},
};

class SettingsFileTest : public ::testing::TestWithParam<SettingsFileCase> {
  protected:
    void SetUp() override {
        fs::create_directories(file.parent_path());
        GetParam().make(file);
        if (GetParam().make == makeUnreadable && ::geteuid() == 0)
            GTEST_SKIP() << "root reads a file without read permission";
    }

    // What the path holds: its kind and, for a regular file, its bytes.
    std::string snapshot() const {
        std::error_code ec;
        const auto status = fs::symlink_status(file, ec);
        std::string shot = std::to_string(static_cast<int>(status.type()));
        if (status.type() == fs::file_type::regular && GetParam().make != makeUnreadable)
            shot += testing::readFile(file);
        return shot;
    }

    TempDir dir;
    fs::path file = dir / "TAV/T4K/1.01/Main.ini";
    SettingsStore store{file};
    FakePlatform platform;
    Settings settings{store, platform};
};

TEST_P(SettingsFileTest, RefusedFileGivesDefaultsWithOneMessageAndStaysAsItIs) {
    const SettingsFileCase& c = GetParam();
    const std::string before = snapshot();
    std::vector<std::string> logged;
    settings.setWarningSink([&](std::string_view line) { logged.emplace_back(line); });

    EXPECT_EQ(settings.text(SettingKey::Period), c.period);
    EXPECT_EQ(settings.number(SettingKey::Resolution), 800);
    EXPECT_EQ(settings.GetParam("WeatherURL", "27515"), "27515");
    EXPECT_FALSE(settings.stored(SettingKey::Left).has_value());
    if (std::string_view(c.reason).empty()) {
        EXPECT_TRUE(platform.messages.empty());
        return;
    }
    settings.save(SettingKey::Reminder, "3");
    settings.saveAll({{SettingKey::NoPicture, "0"}, {SettingKey::InternalPicture, "1"}});

    const std::string text = "Файл настроек " + file.string() + " не прочитан (" + c.reason +
                             "), взяты значения по умолчанию; изменения настроек в него не "
                             "записываются.";
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, text);
    EXPECT_EQ(platform.messages[0].caption, "Zorvel");
    EXPECT_EQ(logged, std::vector<std::string>{text});
    EXPECT_THROW(store.save("Reminder", "3"), SettingsFileRefused);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileTest, ::testing::ValuesIn(kSettingsFileCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The box comes once; the log line once more in a new run, whose log a write of /1 precedes.
TEST_F(SettingsStoreTest, ARefusalIsToldOnceAndLoggedOncePerRun) {
    std::filesystem::create_directories(file);
    FakePlatform platform;
    Settings settings(store, platform);
    std::vector<std::string> logged;
    settings.setWarningSink([&](std::string_view line) { logged.emplace_back(line); });
    settings.save(SettingKey::NoPicture, "0");
    settings.forgetWarnings();  // a run starts
    EXPECT_EQ(settings.text(SettingKey::Period), "1");
    EXPECT_EQ(settings.text(SettingKey::Left), "0");
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(logged.size(), 2u);
}

// A file read as usual is written as usual, the limit included.
TEST_F(SettingsStoreTest, FileOfExactlyTheLimitIsWrittenToo) {
    testing::writeFile(file, fileOfSize(kMaxSettingsFileSize));
    store.save("Period", "30");
    EXPECT_EQ(store.read("Period"), "30");
    EXPECT_EQ(fs::file_size(file), kMaxSettingsFileSize + 1);
}

// A file refused once is read again as soon as it is set right.
TEST_F(SettingsStoreTest, RepairedFileIsReadAgain) {
    fs::create_directories(file);
    EXPECT_THROW(store.read("Period"), SettingsFileRefused);
    fs::remove(file);
    testing::writeFile(file, "Period=30\n");
    EXPECT_EQ(store.read("Period"), "30");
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
