/*
 * Tests NewMonth, which writes month.htm and swaps the month's logo file in when the page is
 * missing, cut short or from another month. A test sets the date, prepares any older page and the
 * personal dates, calls NewMonth and then compares the log, the logo and the page. The grid of
 * days is checked against one built here from the weekday rules, and a full page against a golden
 * file. The last tests cover safe mode, which works without the record sets, and a run that fails
 * because the calendar is closed.
 */
#include "pages/month_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/errors.h"
#include "page_run_fixture.h"
#include "param_name.h"
#include "text_search.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::count;
namespace fs = std::filesystem;
using testing::readFile;
using testing::setModifiedDate;
using testing::writeFile;

// The cell for a weekday before the 1st.
const std::string kBlank = "<td width='15%' align='center'>&nbsp;</td>\n";

// The space after size='7' stays even when no colour follows, because the text must match the page
// byte for byte.
std::string dayCell(int day, bool red) {
    return std::string("<td width='15%' align='center'><font size='7' ") +
           (red ? "color='#FF0000'" : "") + "><strong>" + std::to_string(day) +
           "</strong></font></td>\n";
}

// The grid part of a page: from the row after the heads to the end of the table.
std::string grid(const std::string& page) {
    // The Sunday head is the last of its row, so the grid starts right after it. The end is
    // searched from that point on, so an earlier table cannot end the text. The page must contain
    // both markers.
    const std::string start = "<strong>ВСК</strong></td></tr>\n<tr>\n";
    const std::size_t from = page.find(start) + start.size();
    return page.substr(from, page.find("</table></center></div>") - from);
}

class MonthPageTest : public testing::PageRunTest {
  protected:
    // Only March gets a logo file, so tests that check the logo must set a day in March.
    MonthPageTest() { writeFile(app() / "Logos/3.sys", "MONTH 3"); }

    fs::path monthFile() const { return app() / "month.htm"; }
    // Takes the month from the clock at the time of the call, so the day must be set first. The
    // month has no leading zero: March gives 3.sys.
    std::string logoLines() const {
        return "Logo=1\nИмя файла logo на месяц: " + rs.AppDir + "Logos/" +
               std::to_string(platform.clock.date.month) + ".sys\n";
    }
};

// The rebuild decision reads the month and the year of the page's last write.
struct DecisionCase {
    const char* name;
    // Empty means that no page exists before the run.
    std::optional<Date> existingWritten;
    std::string firstLine;
    bool rebuilt;
    // False writes the cut page instead of the whole one; the cases that leave it out use a whole
    // page.
    bool complete = true;
};

// A page of an earlier run, whole or cut short by a run that stopped while writing it.
const std::string kOldPage = "<html>OLD</body></html>\r\n";
// Without the closing tags the page counts as unfinished and is built again, even when its date
// lies in the current month.
const std::string kCutPage = "<html>OLD";

// Today is 5 March 2024 in these cases. A page from 20 March 2023 has the right month but the
// wrong year and is rebuilt. Only a missing page logs the first-run line; a cut one logs the
// monthly line.
const DecisionCase kDecisions[] = {
    {"Missing", std::nullopt, "При первом запуске поменять заставку Windows\n", true},
    {"FromLastMonth", Date{2024, 2, 29}, "Раз в месяц поменять заставку Windows\n", true},
    {"FromThisMonthOfLastYear", Date{2023, 3, 20}, "Раз в месяц поменять заставку Windows\n", true},
    {"SecondRunThisMonth", Date{2024, 3, 1}, "Повторно файл на месяц не создается\n", false},
    {"CutShortThisMonth", Date{2024, 3, 1}, "Раз в месяц поменять заставку Windows\n", true, false},
};

class MonthDecisionTest : public MonthPageTest,
                          public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(MonthDecisionTest, RebuildsAndSwapsTheLogoOncePerMonth) {
    const DecisionCase& c = GetParam();
    setToday(Date{2024, 3, 5});
    if (c.existingWritten) {
        writeFile(monthFile(), c.complete ? kOldPage : kCutPage);
        // Must come after the write, which itself sets the file's date to the present.
        setModifiedDate(monthFile(), *c.existingWritten);
    }

    NewMonth(rs);

    if (c.rebuilt) {
        // Both rename lines are expected although no logo.sys exists before the run, as the other
        // branch confirms.
        EXPECT_EQ(log(), c.firstLine + logoLines() +
                             "Переименование logo.sys в logo.sys.original\n"
                             "Переименование файла logo-календаря в logo.sys\n");
        EXPECT_EQ(readFile(app() / "logo.sys"), "MONTH 3");
        EXPECT_TRUE(page("month.htm")
                        .ends_with("НА ВЕРХ</strong></a></h5></td></tr></table>\n"
                                   "</body></html>\n"));
    } else {
        // When nothing is due, one line is logged, the old page keeps its bytes and the logo is
        // left alone.
        EXPECT_EQ(log(), c.firstLine);
        EXPECT_EQ(readFile(monthFile()), kOldPage);
        EXPECT_FALSE(fs::exists(app() / "logo.sys"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MonthDecisionTest, ::testing::ValuesIn(kDecisions),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MonthPageTest, MatchesTheGoldenPage) {
    setToday(Date{2024, 3, 5});
    // Day, month and text. The entries cover two texts on one day, a date with a null text and a
    // date outside the month.
    setPersonalDates({{8, 3, data::Value(std::string("Мамин праздник"))},
                      {8, 3, data::Value(std::string("Второе на тот же день"))},
                      {12, 3, data::Value()},
                      {12, 4, data::Value(std::string("Не в этом месяце"))}});

    NewMonth(rs);

    expectGolden("month.htm");
    const std::string raw = readFile(monthFile());
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(count(raw, "\n"), count(raw, "\r\n"));
    // The dash of the lists is the single windows-1251 byte 151.
    EXPECT_NE(raw.find("<b>8</b> \x97 "), std::string::npos);
}

// Grid shapes: leading blanks, the Sunday row breaks and the cells of each day.
struct GridCase {
    const char* name;
    Date today;
    // Weeks start on Monday. March 2024 starts on a Friday, so four cells stay blank; a month
    // starting on a Sunday has six.
    int leadingBlanks;
    int days;
};

const GridCase kGrids[] = {
    {"StartsOnMonday", {2024, 4, 10}, 0, 30},      {"StartsOnSunday", {2024, 9, 10}, 6, 30},
    {"EndsOnSunday", {2024, 3, 10}, 4, 31},        {"FebruaryOfACommonYear", {2023, 2, 10}, 2, 28},
    {"FebruaryOfALeapYear", {2024, 2, 10}, 3, 29},
};

class MonthGridTest : public MonthPageTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(MonthGridTest, LaysTheDaysOutUnderTheirWeekdays) {
    const GridCase& c = GetParam();
    setToday(c.today);
    rs.SafeMode = true;  // the shape alone: every week day unmarked

    NewMonth(rs);

    std::string expected;
    for (int blank = 0; blank < c.leadingBlanks; ++blank)
        expected += kBlank;
    for (int day = 1; day <= c.days; ++day) {
        // weekdayNumber counts from Sunday as 1, while the grid puts Sunday last.
        const bool sunday = weekdayNumber(Date{c.today.year, c.today.month, day}) == 1;
        expected += dayCell(day, sunday);
        // The row break follows each Sunday, even on the last day: 31 March 2024 is a Sunday, so
        // that grid ends with a newly opened row.
        if (sunday)
            expected += "</tr><tr>\n";
    }
    EXPECT_EQ(grid(page("month.htm")), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonthGridTest, ::testing::ValuesIn(kGrids),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MonthPageTest, FebruaryOfACommonYearListsTwentyNineDays) {
    setToday(Date{2023, 2, 10});

    NewMonth(rs);

    const std::string text = page("month.htm");
    // Two lists, events and name days, with 29 entries each make 58. They have an entry for the
    // 29th even in 2023, while the grid of that February stops at 28.
    EXPECT_EQ(count(text, "<blockquote><p><b>"), 58u);
    EXPECT_EQ(count(text, "<b>29</b> — Событие 29 февраля\n"), 1u);
    EXPECT_EQ(count(text, "<b>29</b> — Именинники 29 февраля\n"), 1u);
    EXPECT_EQ(text.find("<b>30</b>"), std::string::npos);
}

TEST_F(MonthPageTest, HolidaysOnWeekdaysAreRedUnlessInSafeMode) {
    setToday(Date{2024, 3, 5});  // 8 March, a Friday, is a holiday in the test calendar

    NewMonth(rs);
    const std::string normal = grid(page("month.htm"));
    EXPECT_NE(normal.find(dayCell(8, true)), std::string::npos);
    EXPECT_NE(normal.find(dayCell(7, false)), std::string::npos);

    // Without this the second run would find a whole page of the same month and leave it as it is.
    fs::remove(monthFile());
    rs.SafeMode = true;
    rs.CalendarRs.reset();  // a safe run reads no table at all
    rs.MyDatesRs.reset();
    NewMonth(rs);
    const std::string safe = page("month.htm");
    EXPECT_NE(grid(safe).find(dayCell(8, false)), std::string::npos);
    // 10 March 2024 is a Sunday. Sundays stay red in safe mode because they follow from the date
    // and need no table.
    EXPECT_NE(grid(safe).find(dayCell(10, true)), std::string::npos);
    EXPECT_EQ(safe.find("Знаменательные даты"), std::string::npos);
    EXPECT_EQ(safe.find("Именинники"), std::string::npos);
    // A single blank paragraph stands where the lists would be.
    EXPECT_NE(safe.find("<blockquote><p>&nbsp;</p></blockquote>\n<table border='0'"),
              std::string::npos);
}

TEST_F(MonthPageTest, ClosedRecordSetsEndThePageWithALineWithoutNumberWord) {
    setToday(Date{2024, 3, 5});
    rs.CalendarRs.reset();

    NewMonth(rs);

    // The logo swap comes before the page is written, so its lines are logged even though the page
    // then fails.
    EXPECT_TRUE(log().ends_with("Переименование файла logo-календаря в logo.sys\n91: " +
                                errorDescription(err::kObjectNotSet) + " (блок NewMonth).\n"));
    // The failed run leaves its files open; they are closed before the page is read back.
    rs.files.closeAll();
    // The page stops at the first week day, whose mark needs the calendar.
    EXPECT_TRUE(page("month.htm").ends_with("<tr>\n" + kBlank + kBlank + kBlank + kBlank));
}

}  // namespace
}  // namespace zorvel
