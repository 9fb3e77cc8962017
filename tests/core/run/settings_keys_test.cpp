/*
 * Checks the table of settings and the typed readers built on it. The table tests walk all entries
 * for clashing names and unusable defaults; the reader tests put values into a raw store and read
 * them through Settings, or the reverse, over one Main.ini in a temporary folder.
 */
#include "run/settings_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/cp1251.h"
#include "common/values.h"
#include "fake_platform.h"
#include "run/settings_store.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

// ---- The table itself ----

TEST(SettingKeys, NamesAreDistinctWithoutRegardToLetterCase) {
    std::set<std::string> seen;
    for (const SettingInfo& info : allSettings())
        EXPECT_TRUE(seen.insert(toLowerRu(info.name)).second) << info.name;
}

// Only these two keys are meant to show a different default in the window; any other
// difference is a drift between readers.
TEST(SettingKeys, OnlyReminderAndTextureFileDifferForTheWindow) {
    std::set<std::string_view> differing;
    for (const SettingInfo& info : allSettings()) {
        if (info.runDefault != info.windowDefault)
            differing.insert(info.name);
    }
    // Comparing whole sets fails on an extra key as well as on a missing one.
    EXPECT_EQ(differing, (std::set<std::string_view>{"BackGroundTextureFile", "Reminder"}));
    EXPECT_EQ(settingDefault(SettingKey::Reminder), "0");
    EXPECT_EQ(settingDefault(SettingKey::Reminder, SettingReader::kWindow), "1");
    EXPECT_EQ(settingDefault(SettingKey::BackGroundTextureFile), "");
    EXPECT_EQ(settingDefault(SettingKey::BackGroundTextureFile, SettingReader::kWindow), "0");
}

TEST(SettingKeys, NumericDefaultsAreNumbers) {
    for (const SettingInfo& info : allSettings()) {
        // Only the run default is tested for emptiness: once it is non-empty, the window default
        // must parse too.
        if (info.form == SettingForm::kText || info.runDefault.empty())
            continue;
        EXPECT_NO_THROW(toNumber(info.runDefault)) << info.name;
        EXPECT_NO_THROW(toNumber(info.windowDefault)) << info.name;
    }
    EXPECT_EQ(settingDefault(SettingKey::CustomColors), std::string(64, '\xFF'));
}

// ---- Typed readers ----

class SettingsReaderTest : public ::testing::Test {
  protected:
    // Order matters: store takes its path from dir, and settings is built from store and platform,
    // so each must be declared after what it uses.
    testing::TempDir dir;
    SettingsStore store{dir / "Main.ini"};
    testing::FakePlatform platform;
    Settings settings{store, platform};
};

TEST_F(SettingsReaderTest, OneKeyWrittenAsWeatherURLIsReadByEverySpelling) {
    store.save("WeatherUrl", "26063");
    EXPECT_EQ(settings.text(SettingKey::WeatherURL), "26063");
    settings.save(SettingKey::WeatherURL, "27612");
    EXPECT_EQ(store.read("weatherurl"), "27612");
    // The file keeps the spelling first written, WeatherUrl, and only the value changes.
    EXPECT_EQ(testing::readFile(dir / "Main.ini"), "WeatherUrl=27612\n");
}

TEST_F(SettingsReaderTest, MissingKeysGiveTheDefaultOfTheirReader) {
    EXPECT_EQ(settings.int16(SettingKey::Reminder), 0);
    EXPECT_EQ(settings.int16(SettingKey::Reminder, SettingReader::kWindow), 1);
    EXPECT_EQ(settings.number(SettingKey::Resolution), 800);
    EXPECT_TRUE(settings.isOn(SettingKey::AutoResolution));
    EXPECT_FALSE(settings.truth(SettingKey::bolInclude));
    EXPECT_FALSE(settings.stored(SettingKey::VAlign).has_value());
    // Reading defaults must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "Main.ini"));
}

TEST_F(SettingsReaderTest, NumbersAreComparedAsNumbers) {
    // The blank and the leading zero vanish in number, giving 2; "01" equals 1 and so is on, yet
    // numberText returns it unchanged.
    store.save("BackGround", " 02");
    store.save("FullScreenPicture", "01");
    EXPECT_EQ(settings.number(SettingKey::BackGround), 2);
    EXPECT_TRUE(settings.isOn(SettingKey::FullScreenPicture));
    EXPECT_EQ(settings.numberText(SettingKey::FullScreenPicture), "01");
}

}  // namespace
}  // namespace zorvel
