#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "build.h"
#include "common/cp1251.h"
#include "data/database_files.h"
#include "data/sqlite_engine.h"
#include "names_page.h"
#include "param_name.h"
#include "sky.h"
#include "sources.h"
#include "temp_dir.h"

namespace zorvel::datatool {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using zorvel::testing::TempDir;
using zorvel::testing::writeFile;

int minutes(const std::optional<TimeOfDay>& time) {
    return time ? time->hour * 60 + time->minute : -1;
}

// Reference values of `hdate -s -l 55.7558 -L 37.6173 -z 3` for the solstices and equinoxes.
struct SunCase {
    Date date;
    int rise;  // minutes after midnight
    int set;
};

class SunTest : public ::testing::TestWithParam<SunCase> {};

TEST_P(SunTest, AgreesWithASecondReferenceWithinTwoMinutes) {
    const SunCase& c = GetParam();
    const SunDay sun = sunOn(c.date, Place{});
    EXPECT_NEAR(minutes(sun.rise), c.rise, 2);
    EXPECT_NEAR(minutes(sun.set), c.set, 2);
    EXPECT_EQ(minutes(sun.length), minutes(sun.set) - minutes(sun.rise));
}

INSTANTIATE_TEST_SUITE_P(Moscow2024, SunTest,
                         ::testing::Values(SunCase{{2024, 3, 20}, 6 * 60 + 31, 18 * 60 + 42},
                                           SunCase{{2024, 6, 21}, 3 * 60 + 44, 21 * 60 + 17},
                                           SunCase{{2024, 9, 22}, 6 * 60 + 14, 18 * 60 + 29},
                                           SunCase{{2024, 12, 21}, 8 * 60 + 57, 15 * 60 + 57},
                                           SunCase{{2024, 1, 1}, 8 * 60 + 59, 16 * 60 + 5}));

TEST(SunTest, PolarDayAndNightHaveNoRiseOrSet) {
    const Place tromso{69.65, 18.96, 1};
    const SunDay midsummer = sunOn(Date{2024, 6, 21}, tromso);
    EXPECT_FALSE(midsummer.rise || midsummer.set || midsummer.length);
    const SunDay midwinter = sunOn(Date{2024, 12, 21}, tromso);
    EXPECT_FALSE(midwinter.rise || midwinter.set || midwinter.length);
}

// Quarter instants of 2024 (UTC): full moon 25 March 07:00, last quarter 2 April 03:15,
// new moon 8 April 18:21 (21:21 in Moscow), first quarter 15 April 19:13.
TEST(MoonTest, NamesTheQuarterOnTheLocalDayItFallsOn) {
    const Place moscow;
    EXPECT_EQ(moonOn(Date{2024, 3, 25}, moscow).phase, "полнолуние");
    EXPECT_EQ(moonOn(Date{2024, 4, 2}, moscow).phase, "последняя четверть");
    EXPECT_EQ(moonOn(Date{2024, 4, 8}, moscow).phase, "новолуние");
    EXPECT_EQ(moonOn(Date{2024, 4, 15}, moscow).phase, "первая четверть");
    EXPECT_EQ(moonOn(Date{2024, 4, 11}, moscow).phase, "растущая луна, возраст 2 дн.");
    EXPECT_EQ(moonOn(Date{2024, 3, 28}, moscow).phase.rfind("убывающая луна, возраст ", 0), 0u);
}

TEST(MoonTest, SomeDaysOfAMonthHaveNoMoonriseOrNoMoonset) {
    int noRise = 0;
    int noSet = 0;
    for (Date d{2024, 3, 1}; d.month == 3; d = addDays(d, 1)) {
        const MoonDay moon = moonOn(d, Place{});
        noRise += moon.rise ? 0 : 1;
        noSet += moon.set ? 0 : 1;
    }
    // The moon rises about 50 minutes later each day: a month has 29 or 30 rises and sets.
    EXPECT_GE(noRise, 1);
    EXPECT_LE(noRise, 2);
    EXPECT_GE(noSet, 1);
    EXPECT_LE(noSet, 2);
}

// A data folder with twelve complete month files, a weather file and a config.
class SourcesTest : public ::testing::Test {
  protected:
    SourcesTest() {
        fs::create_directories(dir / "calendar");
        for (int month = 1; month <= 12; ++month)
            writeMonth(month, monthText(month));
        writeFile(dir / "weather.tsv",
                  "# station\tname\tNameRussian\tcode\tcentre\n"
                  "27612\tMoscow\tМосква\t77\t\n"
                  "26063\tSaint Petersburg\tСанкт-Петербург\t78\n"
                  "37099\tRepublic of Adygea\tРеспублика Адыгея\t01\tМайкоп\n");
        writeFile(dir / "config.ini", "# account\nWorkgroupUser=zrv\nWorkgroupPassword=kal2000z\n");
    }

    static std::string monthText(int month) {
        std::string text = "# day\tholiday\tnames\tnotable\tmotto\ttext\n";
        for (int day = 1; day <= daysInMonth(2000, month); ++day) {
            const std::string d = std::to_string(day);
            text += d + "\t" + (day == 1 ? "1" : "0") + "\tИмя" + d + ", Общее\t\tДевиз " + d +
                    "." + std::to_string(month) + "\tТекст\n";
        }
        return text;
    }
    void writeMonth(int month, const std::string& text) {
        writeFile(dir / "calendar" / ((month < 10 ? "0" : "") + std::to_string(month) + ".tsv"),
                  text);
    }
    std::string calendarError(bool allowMissing = false) {
        std::vector<std::string> warnings;
        try {
            readCalendar(dir / "calendar", allowMissing, warnings);
        } catch (const SourceError& e) {
            return e.what();
        }
        return "";
    }

    TempDir dir;
};

TEST_F(SourcesTest, ReadsEveryDayByItsRecordCode) {
    std::vector<std::string> warnings;
    const auto days = readCalendar(dir / "calendar", false, warnings);
    ASSERT_EQ(days.size(), 366u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(days[59].motto, "Девиз 29.2");
    EXPECT_EQ(days[60].motto, "Девиз 1.3");
    EXPECT_TRUE(days[60].holiday);
    EXPECT_FALSE(days[61].holiday);
    EXPECT_EQ(days[365].motto, "Девиз 31.12");
}

struct BadMonthCase {
    const char* name;
    std::string text;
    std::string error;  // after "<file>:"
};

class BadMonthTest : public SourcesTest, public ::testing::WithParamInterface<BadMonthCase> {};

TEST_P(BadMonthTest, StopsWithFileAndLine) {
    writeMonth(2, GetParam().text);
    EXPECT_EQ(calendarError(), (dir / "calendar" / "02.tsv").string() + ":" + GetParam().error);
}

std::string februaryWithout(int missingDay, const std::string& extraLine = "") {
    std::string text = "# header\n";
    for (int day = 1; day <= 29; ++day) {
        if (day != missingDay)
            text += std::to_string(day) + "\t0\t\t\t\t\n";
    }
    return text + extraLine;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BadMonthTest,
    ::testing::Values(
        BadMonthCase{"MissingDay", februaryWithout(29), "29: missing day(s) 29"},
        BadMonthCase{"DuplicateDay", februaryWithout(0, "5\t0\t\t\t\t\n"),
                     "31: duplicate day 5 (first on line 6)"},
        BadMonthCase{"FiveColumns", "1\t0\t\t\t\n", "1: expected 6 TAB-separated fields, found 5"},
        BadMonthCase{"DayOutOfMonth", "30\t0\t\t\t\t\n", "1: day 30 is not in month 2"},
        BadMonthCase{"DayNoNumber", "\n\nx\t0\t\t\t\t\n", "3: day \"x\" is no whole number"},
        BadMonthCase{"HolidayFlag", "1\tда\t\t\t\t\n", "1: holiday flag \"да\" is neither 0 nor 1"},
        BadMonthCase{"InvalidUtf8", "1\t0\t\xD0\t\t\t\n", "1: invalid UTF-8"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SourcesTest, LenientModeFillsOnlyMissingDaysAndFiles) {
    fs::remove(dir / "calendar" / "12.tsv");
    writeMonth(2, februaryWithout(29));
    EXPECT_NE(calendarError().find("02.tsv:29: missing day(s) 29"), std::string::npos);
    std::vector<std::string> warnings;
    const auto days = readCalendar(dir / "calendar", true, warnings);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(days[59].motto.empty());
    EXPECT_TRUE(days[365].motto.empty());
    // A wrong line is never excused.
    writeMonth(3, "1\t2\t\t\t\t\n");
    EXPECT_NE(calendarError(true).find("03.tsv:1: holiday flag"), std::string::npos);
}

TEST_F(SourcesTest, WeatherRowsTakeAnEmptyOrTrimmedCentreAsNull) {
    const auto rows = readWeather(dir / "weather.tsv");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0][4].isNull());
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(rows[2][4].text(), "Майкоп");
    EXPECT_EQ(rows[2][3].text(), "01");  // region codes stay text, leading zero included
    writeFile(dir / "weather.tsv", "1\t2\t3\n");
    EXPECT_THROW(readWeather(dir / "weather.tsv"), SourceError);
}

TEST_F(SourcesTest, BuildsFilesTheEngineOpensAndNothingOnABadSource) {
    const fs::path out = dir / "out";
    BuildOptions options{dir.path(), out, dir / "config.ini", {}, Place{}, 2024, false};
    writeFile(dir / "mydates.tsv", "12\t4\tДень космонавтики\n");
    options.myDatesFile = dir / "mydates.tsv";
    std::ostringstream messages;
    buildDataFiles(options, messages);

    auto engine = data::createEngine();
    engine->setSystemDB((out / "sgroup.adm").string());
    engine->setDefaultUser("zrv");
    engine->setDefaultPassword("kal2000z");
    auto workspace = engine->DefaultWorkspace();
    auto calendar =
        workspace->OpenDatabase((out / "main.dat").string())->OpenRecordset("Т_Календарь");
    calendar->MoveLast();
    EXPECT_EQ(calendar->RecordCount(), 366);
    calendar->FindFirst("[ДатаСрабатывания]=#29-2-2000#");
    EXPECT_EQ(calendar->field("КодЗаписи").integer(), 59);
    EXPECT_EQ(calendar->field("ДевизДня").text(), "Девиз 29.2");
    EXPECT_TRUE(calendar->field("ЗнаменатДата").isNull());
    EXPECT_EQ(calendar->field("СолнцеВосход").text(), "7:22");  // NOAA's equation: 7:22.3
    EXPECT_FALSE(calendar->field("ЛунаСостояние").isNull());    // 2024 has a 29 February
    auto myDates =
        workspace->OpenDatabase((out / "mydates.mdb").string())->OpenRecordset("Т_МоиДаты");
    myDates->FindFirst("[День]=12 and [Месяц]=4");
    EXPECT_FALSE(myDates->NoMatch());

    const auto before = fs::last_write_time(out / "main.dat");
    writeMonth(7, "1\t0\n");
    EXPECT_THROW(buildDataFiles(options, messages), SourceError);
    EXPECT_EQ(fs::last_write_time(out / "main.dat"), before);
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_NE(entry.path().extension(), ".building") << entry.path();
}

TEST_F(SourcesTest, AccountNeedsUserAndPassword) {
    EXPECT_EQ(readAccount(dir / "config.ini").password, "kal2000z");
    writeFile(dir / "config.ini", "WorkgroupUser=zrv\n");
    EXPECT_THROW(readAccount(dir / "config.ini"), SourceError);
}

TEST(NamesPageTest, ListsEveryNameOnceAlphabeticallyWithItsDays) {
    std::vector<DayText> days(366);
    days[0].names = "Илья, Григорий";
    days[6].names = "Ёлкин; Илья";
    days[59].names = "Касьян,  Евгений ";
    const std::string page = namesPage(days);
    EXPECT_NE(page.find("<meta charset=\"windows-1251\">"), std::string::npos);
    EXPECT_NE(page.find("href=\"default.css\""), std::string::npos);
    EXPECT_NE(page.find("<li><b>Илья</b> — 1 января, 7 января</li>"), std::string::npos);
    EXPECT_NE(page.find("<li><b>Касьян</b> — 29 февраля</li>"), std::string::npos);
    const auto at = [&](const char* name) { return page.find(std::string("<b>") + name); };
    EXPECT_LT(at("Григорий"), at("Евгений"));
    EXPECT_LT(at("Евгений"), at("Ёлкин"));  // ё right after е, not before а
    EXPECT_LT(at("Ёлкин"), at("Илья"));
    EXPECT_LT(at("Илья"), at("Касьян"));

    TempDir dir;
    writeNamesPage(dir / "names.htm", days);
    const std::string bytes = zorvel::testing::readFile(dir / "names.htm");
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    std::string crlf;
    for (const char c : page)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(cp1251ToUtf8(bytes), crlf);
}

}  // namespace
}  // namespace zorvel::datatool
