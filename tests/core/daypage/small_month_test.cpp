/*
 * Checks the small month calendar that SmallMonth writes as an HTML table for the month of the
 * platform clock's date. The fixture sets the clock, the safe mode flag and the holiday records
 * before the call, then grid() folds the written table into a short string the cases can spell
 * out. Further tests look at full day lines, at holiday records that are absent or null, at an
 * unopened calendar and at the choice of output file.
 */
#include "daypage/small_month.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "calendar_fixture.h"
#include "cells_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::CellsTest;

// Ends with the opened first row, so what follows it in the page starts with the first cell. The
// fixed text holds for any month.
const std::string kHead =
    "<table border='0' cellspacing='0'>\n"
    "<tr><td width='15%' align='center'><font size='1' "
    "class='Names'><strong>ПН</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' class='Names'><strong>ВТ</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' class='Names'><strong>СР</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' class='Names'><strong>ЧТ</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' class='Names'><strong>ПТ</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' "
    "class='Names'><strong>СУБ</strong></font></td>\n"
    "<td width='15%' align='center'><font size='1' "
    "class='Names'><strong>ВСК</strong></font></td></tr>\n"
    "<tr>\n";

class SmallMonthTest : public CellsTest {
  protected:
    // The date and the records must be in place before SmallMonth runs. In safe mode the calendar
    // stays unopened, which also shows that the function does not touch it then.
    void runFor(const Date& today, bool safeMode) {
        platform.clock.date = today;
        rs.SafeMode = safeMode;
        if (!safeMode)
            rs.CalendarRs = testing::calendarRecordset();
        SmallMonth(rs, rs.PageFile);
    }

    // The grid after its head in short: "_" an empty cell, "8" a day, "8H" a day in the
    // holiday colour, "7S" a Sunday, "|" a row break, "$" the table's end.
    std::string grid() {
        const std::string text = page();
        // A search limited to position 0 is a prefix test. On a mismatch the page itself is
        // returned, so the failed comparison shows what was written.
        if (text.rfind(kHead, 0) != 0)
            return "bad head: " + text;
        std::istringstream lines(text.substr(kHead.size()));
        std::string out;
        // A day takes two lines, the bare opening td and the link. The first is skipped without a
        // token; a line of no known form comes out behind "?", so unexpected output makes the
        // comparison fail instead of vanishing.
        for (std::string line; std::getline(lines, line);) {
            if (line == "<td width='15%' align='center'>&nbsp;</td>")
                out += "_ ";
            else if (line == "</tr><tr>")
                out += "| ";
            else if (line == "</table>")
                out += "$";
            else if (line.rfind("<a class='Names'", 0) == 0)
                out += dayToken(line) + " ";
            else if (line != "<td width='15%' align='center'>")
                out += "?" + line + " ";
        }
        return out;
    }

  private:
    static std::string dayToken(const std::string& line) {
        // The 8 is the length of "<strong>", so the token starts at the day number. It ends at the
        // closing tags in exactly the order the page writes them, font before strong.
        const std::size_t start = line.find("<strong>") + 8;
        std::string token = line.substr(start, line.find("</font></strong></a></td>") - start);
        // The Sunday class is tested before the holiday colour. A link with neither mark must
        // carry an empty colour, or the token gets "?".
        if (line.find("<font size='1' class='devis'>") != std::string::npos)
            token += "S";
        else if (line.find("<font size='1' color='#FF0000'>") != std::string::npos)
            token += "H";
        else if (line.find("<font size='1' color=''>") == std::string::npos)
            token += "?";
        return token;
    }
};

// Only the month and year of today shape the grid; the day may be any in that month, as 17 April
// gives the whole of April from the 1st.
struct MonthCase {
    const char* name;
    Date today;
    bool safeMode;
    const char* grid;
};

// Readable case names in the test list.
void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallMonthGridTest : public SmallMonthTest,
                           public ::testing::WithParamInterface<MonthCase> {};

TEST_P(SmallMonthGridTest, LaysOutTheMonthFromMonday) {
    runFor(GetParam().today, GetParam().safeMode);
    EXPECT_EQ(grid(), GetParam().grid);
    // An empty log shows that no error was met on the way, in safe mode too, where no calendar is
    // open.
    EXPECT_EQ(log(), "");
}

// Empty cells stand for the weekdays before the 1st: none in April 2024, which starts on a Monday,
// and six in September 2024, which starts on a Sunday. A row break follows each Sunday, even the
// last day, so June 2024 ends in "30S | $" with an empty row. No cells fill up the end of the last
// week. 8 March 2020 is a holiday on a Sunday and shows as 8S.
INSTANTIATE_TEST_SUITE_P(
    Months, SmallMonthGridTest,
    ::testing::Values(
        MonthCase{"StartsOnMonday",
                  {2024, 4, 17},
                  false,
                  "1 2 3 4 5 6 7S | 8 9 10 11 12 13 14S | 15 16 17 18 19 20 21S | "
                  "22 23 24 25 26 27 28S | 29 30 $"},
        MonthCase{
            "StartsOnSunday",
            {2024, 9, 1},
            false,
            "_ _ _ _ _ _ 1S | 2 3 4 5 6 7 8S | 9 10 11 12 13 14 15S | 16 17 18 19 20 21 22S | "
            "23 24 25 26 27 28 29S | 30 $"},
        MonthCase{"LeapFebruary",
                  {2024, 2, 29},
                  false,
                  "_ _ _ 1 2 3 4S | 5 6 7 8 9 10 11S | 12 13 14 15 16 17 18S | "
                  "19 20 21 22 23H 24 25S | 26 27 28 29 $"},
        MonthCase{"CommonFebruary",
                  {2023, 2, 1},
                  false,
                  "_ _ 1 2 3 4 5S | 6 7 8 9 10 11 12S | 13 14 15 16 17 18 19S | "
                  "20 21 22 23H 24 25 26S | 27 28 $"},
        MonthCase{"WeekdayHoliday",
                  {2023, 3, 31},
                  false,
                  "_ _ 1 2 3 4 5S | 6 7 8H 9 10 11 12S | 13 14 15 16 17 18 19S | "
                  "20 21 22 23 24 25 26S | 27 28 29 30 31 $"},
        MonthCase{
            "SundayHolidayKeepsTheSundayClass",
            {2020, 3, 8},
            false,
            "_ _ _ _ _ _ 1S | 2 3 4 5 6 7 8S | 9 10 11 12 13 14 15S | 16 17 18 19 20 21 22S | "
            "23 24 25 26 27 28 29S | 30 31 $"},
        MonthCase{
            "EndsOnSundayLeavesAnEmptyRowOpen",
            {2024, 6, 10},
            false,
            "_ _ _ _ _ 1 2S | 3 4 5 6 7 8 9S | 10 11 12H 13 14 15 16S | 17 18 19 20 21 22 23S | "
            "24 25 26 27 28 29 30S | $"},
        MonthCase{"SafeModeHasNoHolidays",
                  {2023, 3, 8},
                  true,
                  "_ _ 1 2 3 4 5S | 6 7 8 9 10 11 12S | 13 14 15 16 17 18 19S | "
                  "20 21 22 23 24 25 26S | 27 28 29 30 31 $"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SmallMonthTest, DayLinesCarryTheMonthDayCodeAndTheirMarks) {
    runFor(Date{2024, 5, 20}, false);
    const std::string text = page();
    // The line feeds on both sides make this match whole lines, so a link with extra text around
    // it fails. A pattern may span two lines, which is how the tests tie 5 May, a Sunday, to the
    // row break and 31 May to the table's end.
    const auto has = [&text](const std::string& line) {
        return text.find("\n" + line + "\n") != std::string::npos;
    };
    // The link names the day by two digits of month and two of day: 1 May is 0501.
    EXPECT_TRUE(
        has("<a class='Names' href='http://go/?http://days/0501.htm'><font size='1' "
            "color='#FF0000'><strong>1</font></strong></a></td>"));
    EXPECT_TRUE(
        has("<a class='Names' href='http://go/?http://days/0502.htm'><font size='1' "
            "color=''><strong>2</font></strong></a></td>"));
    EXPECT_TRUE(
        has("<a class='Names' href='http://go/?http://days/0505.htm'><font size='1' "
            "class='devis'><strong>5</font></strong></a></td>\n</tr><tr>"));
    EXPECT_TRUE(
        has("<a class='Names' href='http://go/?http://days/0531.htm'><font size='1' "
            "color=''><strong>31</font></strong></a></td>\n</table>"));
}

// Three situations meet in one month: 8 March has a record whose holiday field is null, 9 March
// has one set to true, and the other days have no record. The records are dated 2000 but mark days
// of 2023, so they are matched by day and month without the year.
TEST_F(SmallMonthTest, MissingOrNullRecordIsNoHoliday) {
    data::TableRows table;
    table.columns = {"КодЗаписи", "ДатаСрабатывания", "ПраздникВыходной"};
    table.rows.push_back(
        {data::Value(std::int64_t{67}), data::Value(Date{2000, 3, 8}), data::Value()});
    table.rows.push_back(
        {data::Value(std::int64_t{68}), data::Value(Date{2000, 3, 9}), data::Value(true)});
    rs.CalendarRs = std::make_unique<data::MemoryRecordset>(table);
    platform.clock.date = Date{2023, 3, 1};
    SmallMonth(rs, rs.PageFile);
    EXPECT_EQ(grid(),
              "_ _ 1 2 3 4 5S | 6 7 8 9H 10 11 12S | 13 14 15 16 17 18 19S | "
              "20 21 22 23 24 25 26S | 27 28 29 30 31 $");
}

// Error 91 comes up at the first day that has to be looked up. March 2023 starts on a Wednesday,
// so the two empty cells before it are already written; the day's own td and the table's end are
// not.
TEST_F(SmallMonthTest, UnopenedCalendarEndsTheGridAtItsFirstDay) {
    platform.clock.date = Date{2023, 3, 1};
    SmallMonth(rs, rs.PageFile);
    EXPECT_EQ(page(), kHead +
                          "<td width='15%' align='center'>&nbsp;</td>\n"
                          "<td width='15%' align='center'>&nbsp;</td>\n");
    EXPECT_EQ(log(), "91: Объектная переменная не задана. MonthOnScreen\n");
}

// The page file must stay empty, as the handle passed in decides where the output goes. Safe mode
// spares the test a calendar.
TEST_F(SmallMonthTest, WritesIntoTheFileItIsGiven) {
    const int other = rs.files.openForOutput(dir / "other.htm");
    rs.SafeMode = true;
    SmallMonth(rs, other);
    // The file is still open, so its buffered text has to be written out before it is read back by
    // path.
    rs.files.flush(other);
    EXPECT_EQ(page(), "");
    EXPECT_EQ(testing::readCp1251Lines(dir / "other.htm").rfind(kHead, 0), 0U);
}

}  // namespace
}  // namespace zorvel
