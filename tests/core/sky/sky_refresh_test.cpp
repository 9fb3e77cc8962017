// The run keeps the calendar's sun and moon for this year and the region chosen in the
// settings window, and pays one small query when they already are.
#include "sky/sky_refresh.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/sqlite_handle.h"
#include "data_files.h"
#include "fake_platform.h"
#include "param_name.h"
#include "run/main_run.h"
#include "run/run_state.h"
#include "temp_dir.h"
#include "text_search.h"

namespace zorvel::sky {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
namespace sql = data::sqlite;

// The same latitude, longitude and UTC offset that ChoosingARegionRecomputesForItsCentre expects
// in the log for «Ленинградская область». They must match the program's own place for that region,
// because the test compares the stored columns with skyFields() for exactly these numbers.
const Place kGatchina{59.5764, 30.1283, 3};

// A program folder with the test databases; their columns count as Moscow's of 2024.
class SkyRefreshTest : public ::testing::Test {
  protected:
    // The program folder has to exist before the data files and the account configuration are
    // written into it. The settings file lies outside it, under config, and set() fills it when a
    // test needs a value.
    SkyRefreshTest() {
        platform.folder = dir / "app";
        platform.settings = dir / "config/Main.ini";
        fs::create_directories(platform.folder);
        files = testing::writeDataFiles(platform.folder);
        testing::writeAccountConfig(platform.folder);
    }

    // Performs one whole program run at 09:00 of the given day. The settings store and the run
    // state are built anew each time, so a second run() learns of the first only through the
    // files, as a restarted program would.
    void run(const Date& today) {
        platform.clock = DateTime{today, TimeOfDay{9, 0, 0}};
        SettingsStore store(platform.settings);
        RunState state(platform, store);
        Main(state, "");
    }
    void set(std::string_view key, std::string_view value) {
        SettingsStore(platform.settings).save(key, value);
    }
    std::string log() { return testing::readCp1251Lines(platform.folder / "log.txt"); }
    // The log holds the latest run only: tests expect 0 here after a second run although the first
    // one logged a recomputation. A count therefore speaks of the last run() and not of the whole
    // test.
    std::size_t recomputations() { return testing::count(log(), "Пересчитаны"); }
    // The stored sun and moon fields of one record, "HH:MM" or "" for Null.
    SkyFields stored(int code) {
        const auto db = sql::open(files.mainDb, sql::OpenMode::kReadOnly);
        sql::Statement select(db.get(),
                              "SELECT СолнцеВосход, СолнцеЗаход, ДолготаДня, ЛунаВосход, "
                              "ЛунаЗаход, ЛунаСостояние FROM Т_Календарь WHERE КодЗаписи = ?");
        select.bind(1, std::int64_t{code});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns SkyFields.
        EXPECT_TRUE(select.step());
        SkyFields fields;
        for (int i = 0; i < 6; ++i) {
            // The position in the SELECT is also the index in SkyFields, so the column order must
            // stay as it is. The first five are read as times, the last (the state of the moon) as
            // text.
            fields[static_cast<std::size_t>(i)] =
                sql::readValue(select, i, i < 5 ? data::FieldKind::kTime : data::FieldKind::kText);
        }
        return fields;
    }
    // The tab-separated record of what the columns were computed for: year, choice, latitude,
    // longitude, UTC offset. A missing key reads as an empty string.
    std::string stamp() {
        const auto db = sql::open(files.mainDb, sql::OpenMode::kReadOnly);
        return sql::metaValue(db.get(), sql::kMetaTable, kStampKey).value_or("");
    }

    testing::TempDir dir;
    testing::FakePlatform platform;
    testing::DataFiles files;
};

std::vector<std::string> texts(const SkyFields& fields) {
    std::vector<std::string> result;
    for (const auto& field : fields)
        result.push_back(field.text());
    return result;
}

// ---- When the run recomputes ----------------------------------------------------------------

TEST_F(SkyRefreshTest, ColumnsOfThisYearAndPlaceStayAsTheyAre) {
    // Codes number the days of a leap year from 0: January and February take 31 + 29 = 60 codes,
    // so 1 March is 60 and 5 March, the day of the run, is 64.
    const SkyFields before = stored(64);
    run(Date{2024, 3, 5});
    EXPECT_EQ(recomputations(), 0u) << log();
    EXPECT_EQ(texts(stored(64)), texts(before));
}

TEST_F(SkyRefreshTest, ANewYearRecomputesOnceForMoscowAndTheWeekPageShowsIt) {
    run(Date{2025, 1, 8});
    // The text starts at a line break and spans neighbouring log lines, so it also fixes the
    // order: settings are read, the columns are recomputed, and only then is the week page built
    // from them.
    EXPECT_NE(log().find("\nSafeMode=False\nПересчитаны восход и заход Солнца и Луны на 2025 год "
                         "для региона «Москва» (55.7558, 37.6173, UTC+3)\nВызов формирования "
                         "календаря на недельку\n"),
              std::string::npos)
        << log();
    const std::vector<SkyFields> expected = skyFields(2025, Place{});
    // Both ends of the year, the days around 29 February (59) and one in midyear. Code 60 is 1
    // March in a common year too, so a shift after February would show here.
    for (int code : {0, 7, 58, 59, 60, 181, 365})
        EXPECT_EQ(texts(stored(code)), texts(expected[static_cast<std::size_t>(code)])) << code;
    // 29 February of a common year keeps no moon.
    EXPECT_TRUE(stored(59)[3].isNull());
    EXPECT_TRUE(stored(59)[5].isNull());
    EXPECT_EQ(stamp(), "2025\tdefault\t55.7558\t37.6173\t+3");

    // The run is on 8 January, which has code 7, so the page must carry the new sunrise and moon
    // state of expected[7]. Old columns would pass the log check but fail this one.
    const std::string week = testing::readCp1251Lines(platform.folder / "week.htm");
    EXPECT_NE(week.find("Восход " + expected[7][0].text() + "<br>"), std::string::npos);
    EXPECT_NE(week.find(expected[7][5].text() + "</strong>"), std::string::npos);

    // The next day has the same year and the same choice as the stamp just written, so this run
    // has nothing to recompute.
    run(Date{2025, 1, 9});
    EXPECT_EQ(recomputations(), 0u) << log();
}

TEST_F(SkyRefreshTest, ARecomputationGivesAnOlderFileTheCalendarIndexes) {
    // Opens a fresh read-only connection at each call and so sees what the last run left in the
    // file. The names come sorted, each followed by ";", and no index at all gives "".
    auto indexes = [this] {
        const auto db = sql::open(files.mainDb, sql::OpenMode::kReadOnly);
        sql::Statement names(db.get(),
                             "SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                             "name LIKE 'zorvel_calendar%' ORDER BY name");
        std::string found;
        while (names.step())
            found += names.text(0) + ";";
        return found;
    };
    {
        // The inner block closes this writable connection before the program opens the same file
        // in run().
        const auto db = sql::open(files.mainDb, sql::OpenMode::kReadWrite);
        sql::exec(db.get(),
                  "DROP INDEX zorvel_calendar_by_code; DROP INDEX zorvel_calendar_by_date");
    }
    // Stops the test if the indexes are still there, since the later checks would then prove
    // nothing about who created them.
    ASSERT_EQ(indexes(), "");
    run(Date{2024, 3, 5});
    EXPECT_EQ(indexes(), "");  // nothing to recompute, nothing written
    run(Date{2025, 1, 8});
    EXPECT_EQ(recomputations(), 1u) << log();
    EXPECT_EQ(indexes(), "zorvel_calendar_by_code;zorvel_calendar_by_date;");
}

TEST_F(SkyRefreshTest, ChoosingARegionRecomputesForItsCentre) {
    // The window's list is sorted: "Ленинградская область" comes before "Москва".
    set("WeatherIndex", "0");
    set("WeatherURL", "26063");
    run(Date{2024, 3, 5});
    // No run has been made for this region yet and the year is still 2024, so the changed choice
    // alone causes the recomputation.
    EXPECT_NE(log().find("на 2024 год для региона «Ленинградская область» (59.5764, 30.1283, "
                         "UTC+3)\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(texts(stored(64)), texts(skyFields(2024, kGatchina)[64]));

    set("WeatherIndex", "1");
    // WeatherURL still names station 26063, yet the position in WeatherIndex wins and leads to
    // Moscow. The count below is 1, not 2, because it covers this run only.
    run(Date{2024, 3, 5});
    EXPECT_EQ(recomputations(), 1u);
    EXPECT_EQ(texts(stored(64)), texts(skyFields(2024, Place{})[64]));
}

TEST_F(SkyRefreshTest, WithoutInfoLeavesTheColumnsAlone) {
    set("WithoutInfo", "1");
    // The year differs from the stamped 2024, which would otherwise force a recomputation, so
    // WithoutInfo is what prevents it.
    run(Date{2025, 1, 8});
    EXPECT_EQ(recomputations(), 0u);
    // Five characters are the four digits of the year and the tab after them, so a longer number
    // could not match.
    EXPECT_EQ(stamp().substr(0, 5), "2024\t");
}

// ---- Polar night on the pages ---------------------------------------------------------------

TEST_F(SkyRefreshTest, PolarNightLeavesTheSunEmptyOnTheWeekPage) {
    {
        const auto db = sql::open(files.mainDb, sql::OpenMode::kReadWrite);
        // Stores columns for a place north of the polar circle under the default choice. Year and
        // choice then agree with the run below, which keeps these columns although the coordinates
        // are not Moscow's.
        rewriteSkyColumns(db.get(), 2026, Place{68.9585, 33.0827, 3}, kDefaultChoice);
    }
    run(Date{2026, 12, 21});
    EXPECT_EQ(recomputations(), 0u);
    const std::string week = testing::readCp1251Lines(platform.folder / "week.htm");
    // On 21 December the sun does not rise at latitude 68.96. The labels stay on the page with
    // nothing after them, in place of a made-up time or a missing line.
    EXPECT_NE(week.find("Восход <br>\nЗаход <br>\nДолгота дня </strong>"), std::string::npos)
        << week;
}

// ---- The user's region ----------------------------------------------------------------------

struct ChoiceCase {
    const char* weatherIndex;
    const char* weatherUrl;
    const char* choice;
};

class PlaceChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PlaceChoiceTest, ThePositionFirstThenTheStationThenMoscow) {
    // A position from 0 up decides alone, even with a station present. Otherwise a station that is
    // not empty is used, and with neither the choice is "default".
    EXPECT_EQ(placeChoice(GetParam().weatherIndex, GetParam().weatherUrl), GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(Settings, PlaceChoiceTest,
                         ::testing::Values(ChoiceCase{"12", "27612", "index 12"},
                                           ChoiceCase{"0", "", "index 0"},
                                           // a typed name chooses nothing in the list
                                           ChoiceCase{"-1", "26063", "station 26063"},
                                           ChoiceCase{"", "26063", "station 26063"},
                                           ChoiceCase{"", "", "default"},
                                           ChoiceCase{"x", "", "default"}));

// Builds regions whose numbers follow their positions: stations "0", "1", "2" and latitudes 50,
// 51, 52. The size is taken before the new element is added, so the first region gets 0.
std::vector<WeatherRegion> regions(std::initializer_list<const char*> names) {
    std::vector<WeatherRegion> list;
    double latitude = 50;
    for (const char* name : names) {
        list.push_back({std::to_string(list.size()), name, Place{latitude, 40, 3}, list.size()});
        latitude += 1;
    }
    return list;
}

TEST(ChosenRegionTest, FindsThePositionOrTheFirstRowOfTheStationElseMoscow) {
    auto list = regions({"Алтайский край", "Москва", "Санкт-Петербург"});
    list[2].station = "1";  // two regions share a station; the table's first one counts
    EXPECT_EQ(chosenRegion(list, "index 2").name, "Санкт-Петербург");
    // Positions 1 and 2 both carry station "1" now, and the search stops at the earlier one.
    EXPECT_EQ(chosenRegion(list, "station 1").name, "Москва");
    // Three regions end at position 2, so 3 is out of range. The result is named Moscow but has
    // the default Place{}, not the 51, 40 that regions() gave to the list's own Москва.
    EXPECT_EQ(chosenRegion(list, "index 3").name, "Москва");
    EXPECT_EQ(chosenRegion(list, "index 3").place, Place{});
    EXPECT_EQ(chosenRegion(list, "station 99").place, Place{});
    list[0].place.reset();  // a region without a row in the place table
    EXPECT_EQ(chosenRegion(list, "index 0").place, Place{});
}

// The order of the settings window's list: letter case aside, Ё as Е, hyphens and apostrophes
// left out.
TEST(ListedRegionsTest, SortedAsTheSettingsWindowListsThem) {
    testing::TempDir dir;
    const auto db = sql::open(dir / "w.dat", sql::OpenMode::kCreate);
    sql::exec(db.get(),
              "CREATE TABLE T_Weather (StationIndex TEXT, NameEnglish TEXT, "
              "NameRussian TEXT, RegionCode TEXT, RegionalCentre TEXT)");
    // The names go in unsorted and all share station "1", so the expected order can come neither
    // from the insertion nor from the station.
    for (const char* name : {"Ёлкинский край", "Елецкая область", "Карачаево-Черкесская",
                             "Карачаевская", "О'Брайен", "Ободская", "москва", "Вологда"}) {
        sql::Statement insert(db.get(),
                              "INSERT INTO T_Weather (StationIndex, NameRussian) "
                              "VALUES ('1', ?1)");
        insert.bind(1, name);
        insert.step();
    }
    std::vector<std::string> names;
    for (const auto& region : listedRegions(db.get())) {
        names.push_back(region.name);
        EXPECT_FALSE(region.place);  // a file without the place table
    }
    // Without the hyphen "карачаевоч…" precedes "карачаевс…", and without the apostrophe "обр…"
    // follows "обо…". With Ё read as Е, "елк…" comes after "еле…", and the lower-case "москва"
    // keeps its place between К and О.
    EXPECT_EQ(names, (std::vector<std::string>{"Вологда", "Елецкая область", "Ёлкинский край",
                                               "Карачаево-Черкесская", "Карачаевская", "москва",
                                               "Ободская", "О'Брайен"}));
}

}  // namespace
}  // namespace zorvel::sky
