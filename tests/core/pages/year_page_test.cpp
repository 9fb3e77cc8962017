/*
 * Tests YearPage, which writes year.htm with a table for each month of the current year and logs
 * nothing when it succeeds. A test sets the day, runs YearPage and counts cells or picks out the
 * rows of one month with weekRows. Whether an existing page stays depends on the year named in its
 * text and on its closing tags. Safe mode must work without the calendar, while a normal build
 * with the calendar closed logs a single error line.
 */
#include "pages/year_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "common/errors.h"
#include "page_run_fixture.h"
#include "text_search.h"

namespace zorvel {
namespace {

using testing::count;
namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

const std::string kRed = "<font color='#FF0000'>";

class YearPageTest : public testing::PageRunTest {
  protected:
    fs::path yearFile() const { return app() / "year.htm"; }

    // The week rows of the month with the given caption, one text per row.
    std::vector<std::string> weekRows(const std::string& caption) const {
        // Reads line by line: collecting starts at the caption, skips the row of weekday heads and
        // stops at the end of that month's table. The caption must include its link if the month
        // is the current one. An unknown caption gives no rows.
        std::istringstream in(page("year.htm"));
        std::vector<std::string> rows;
        bool inMonth = false;
        for (std::string line; std::getline(in, line);) {
            if (line == "<tr><th colspan='7'>" + caption + "</th></tr>")
                inMonth = true;
            else if (inMonth && line == "</table></td>")
                break;
            else if (inMonth && line.starts_with("<tr><td") && !line.starts_with("<tr><td>ПН"))
                rows.push_back(line);
        }
        return rows;
    }
};

TEST_F(YearPageTest, MissingPageIsBuiltSilentlyForTheCurrentYear) {
    setToday(Date{2024, 3, 5});

    YearPage(rs);

    EXPECT_EQ(log(), "");
    const std::string text = page("year.htm");
    EXPECT_TRUE(
        text.starts_with("<html><head>\n<meta http-equiv='Content-Type' "
                         "content='text/html; charset=windows-1251'>\n"
                         "<title>Календарь на 2024 год</title>\n"
                         "<link rel='stylesheet' type='text/css' href='default.css'>\n"));
    // Every day of the leap year has its cell; only March links to the month page.
    EXPECT_EQ(count(text, "<td align='center'>"), 366u);
    EXPECT_EQ(count(text, "href='month.htm'"), 2u);  // the caption and the link row
    EXPECT_EQ(count(text, "<a href='month.htm'>Март</a>"), 1u);
    EXPECT_NE(text.find("<a href='file://" + rs.DayPagePath + "'>"), std::string::npos);
}

TEST_F(YearPageTest, WeeksHaveSevenCellsWithSundaysAndHolidaysRed) {
    setToday(Date{2024, 3, 5});

    YearPage(rs);

    // March 2024 starts on a Friday and ends on a Sunday.
    const std::vector<std::string> rows = weekRows("<a href='month.htm'>Март</a>");
    // March 2024 fills the rows 1-3, 4-10, 11-17, 18-24 and 25-31.
    ASSERT_EQ(rows.size(), 5u);
    for (const std::string& row : rows)
        EXPECT_EQ(count(row, "<td"), 7u) << row;
    EXPECT_TRUE(
        rows[0].starts_with("<tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>"
                            "&nbsp;</td><td align='center'>1</td>"));
    // 8 March 2024 is a Friday, so its red comes from the calendar and not from the weekday.
    EXPECT_NE(rows[1].find("<td align='center'>7</td><td align='center'>" + kRed + "8</font>"),
              std::string::npos);
    EXPECT_TRUE(rows[4].ends_with(kRed + "31</font></td></tr>"));
    // 28 February 2023 is a Tuesday: the last row of a month is padded to seven cells.
    setToday(Date{2023, 1, 10});
    // The page on disk is for 2024, so the new year forces a rebuild. In January the caption of
    // February has no link.
    YearPage(rs);
    const std::vector<std::string> february = weekRows("Февраль");
    ASSERT_EQ(february.size(), 5u);
    // The row holds Monday the 27th and Tuesday the 28th, then five blanks.
    EXPECT_TRUE(february[4].ends_with(
        "<td align='center'>28</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>"
        "<td>&nbsp;</td></tr>"));
}

TEST_F(YearPageTest, SafeModeMarksOnlySundays) {
    setToday(Date{2024, 3, 5});
    rs.SafeMode = true;
    // If safe mode touched the calendar, error 91 would appear in the log.
    rs.CalendarRs.reset();

    YearPage(rs);

    EXPECT_EQ(log(), "");
    const std::string text = page("year.htm");
    // The exact count also shows that no holiday on another weekday is red.
    EXPECT_EQ(count(text, kRed), 52u);  // the Sundays of 2024
    EXPECT_NE(text.find("<td align='center'>8</td>"), std::string::npos);
}

TEST_F(YearPageTest, PageOfThisYearStaysAndOneOfAnotherYearIsRebuilt) {
    setToday(Date{2024, 3, 5});
    YearPage(rs);
    const std::string built = readFile(yearFile());
    // A rebuild would drop this trailing mark, so finding it later proves that the page was not
    // written again.
    writeFile(yearFile(), built + "<!-- kept -->");

    YearPage(rs);
    EXPECT_TRUE(readFile(yearFile()).ends_with("<!-- kept -->"));
    // The year is looked for in the whole page, not only near its end.
    writeFile(yearFile(), built + std::string(4096, '\n') + "<!-- kept far -->");
    YearPage(rs);
    EXPECT_TRUE(readFile(yearFile()).ends_with("<!-- kept far -->"));

    setToday(Date{2025, 1, 2});
    YearPage(rs);
    const std::string next = page("year.htm");
    EXPECT_NE(next.find("<title>Календарь на 2025 год</title>"), std::string::npos);
    // One cell for each day of a common year; the page of 2024 is replaced on the first run in
    // 2025.
    EXPECT_EQ(count(next, "<td align='center'>"), 365u);
    EXPECT_EQ(log(), "");
}

TEST_F(YearPageTest, PageCutShortIsRebuiltAndTheFailureLogsOneLine) {
    setToday(Date{2024, 3, 5});
    // The year is right but the closing tags are missing, so the page has to be built again.
    writeFile(yearFile(), "<html><head>\n<title>Календарь на 2024 год</title>\n");
    rs.CalendarRs.reset();

    YearPage(rs);

    // The error itself proves that the rebuild began: a page left in place would have logged
    // nothing.
    EXPECT_EQ(log(), "91: " + errorDescription(err::kObjectNotSet) + " (блок YearPage).\n");
}

}  // namespace
}  // namespace zorvel
