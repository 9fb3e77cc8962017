/*
 * Tests Week, which writes week.htm with seven day sections starting from today. The first group
 * of tests fixes when the page is rebuilt, with the log line telling which way the decision went.
 * The others read the finished page: the order of the sections across month and year ends, the
 * links to them, and the personal dates matched to each day. A test sets the day and any older
 * page or dates first, then calls Week once. The last test closes the record sets and checks where
 * the page and the log stop.
 */
#include "pages/week_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/errors.h"
#include "page_run_fixture.h"
#include "param_name.h"
#include "text_search.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::count;
namespace fs = std::filesystem;
using testing::PersonalDate;
using testing::readFile;
using testing::setModifiedDate;
using testing::writeFile;

// The log is compared with these texts byte for byte, so their spelling must stay equal to what
// Week logs.
const std::string kStart = "Начало формирования файла 'Неделька'\n";
const std::string kEnd = "Конец формировая файла 'Неделька'\n";
// A page of an earlier run, whole or cut short by a run that stopped while writing it.
const std::string kOldPage = "<html>OLD</body></html>\r\n";
// The missing closing tags are what mark this page as unfinished.
const std::string kCutPage = "<html>OLD";

class WeekPageTest : public testing::PageRunTest {
  protected:
    fs::path weekFile() const { return app() / "week.htm"; }
    // Writes first and dates afterwards, because the write sets the file's date to the present.
    void existingPage(const Date& written, bool complete) {
        writeFile(weekFile(), complete ? kOldPage : kCutPage);
        setModifiedDate(weekFile(), written);
    }
};

// The rebuild decision: missing on any day, else only on the first run of a Monday.
struct DecisionCase {
    const char* name;
    Date today;
    std::optional<Date> existingWritten;
    // Also tells whether a rebuild is expected: kEnd stands for a page that was written, any other
    // text for one that was left alone.
    std::string logAfterStart;
    bool complete = true;
};

// The table copies kEnd while it is being initialised, so kEnd has to be defined above it in this
// file. On Tuesday 5 March 2024 even a page from 2023 stays, as long as it is whole. On a Monday
// only a page dated that very day stays: on 11 March the page of 4 March is replaced.
const DecisionCase kDecisions[] = {
    {"MissingOnWednesday", {2024, 3, 6}, std::nullopt, kEnd},
    {"MissingOnSunday", {2024, 3, 10}, std::nullopt, kEnd},
    {"PresentOnTuesday",
     {2024, 3, 5},
     Date{2024, 3, 4},
     "Файл 'Неделька' не создается, так как сегодня не понедельник\n"},
    {"PresentOnTuesdayFromLastYear",
     {2024, 3, 5},
     Date{2023, 3, 5},
     "Файл 'Неделька' не создается, так как сегодня не понедельник\n"},
    {"SecondRunOnMonday",
     {2024, 3, 4},
     Date{2024, 3, 4},
     "Не создавать файл 'Неделька' повторно в понедельник.\n"},
    {"FirstRunOnMondayWithLastWeeksPage", {2024, 3, 11}, Date{2024, 3, 4}, kEnd},
    // The same day and month of another year is another date.
    {"MondayWithPageFromThisDayLastYear", {2024, 3, 4}, Date{2023, 3, 4}, kEnd},
    // A page cut short counts as missing, whatever its date.
    {"CutShortOnTuesday", {2024, 3, 5}, Date{2024, 3, 4}, kEnd, false},
    {"CutShortEarlierOnMonday", {2024, 3, 4}, Date{2024, 3, 4}, kEnd, false},
};

class WeekDecisionTest : public WeekPageTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(WeekDecisionTest, RebuildsOnlyWhenDue) {
    const DecisionCase& c = GetParam();
    setToday(c.today);
    if (c.existingWritten)
        existingPage(*c.existingWritten, c.complete);

    Week(rs);

    EXPECT_EQ(log(), kStart + c.logAfterStart);
    const bool rebuilt = c.logAfterStart == kEnd;
    // Holds for a missing page too, since the new text differs from the old one.
    EXPECT_EQ(readFile(weekFile()) != kOldPage, rebuilt);
    if (rebuilt) {
        // The title starts with today and not with the Monday of the week: a page built on
        // Wednesday 6 March begins with that day.
        EXPECT_TRUE(
            page("week.htm")
                .starts_with("<html><head>\n<meta http-equiv='Content-Type' content='text/html; "
                             "charset=windows-1251'>\n<title>Неделька с \n" +
                             formatDate(c.today, "d mmmm") + " по \n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeekDecisionTest, ::testing::ValuesIn(kDecisions),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WeekPageTest, MatchesTheGoldenPage) {
    setToday(Date{2024, 3, 6});
    // The page covers 6 to 12 March. The 8th has two texts and the 10th a null one, while 7 April
    // shares only its day number with the week.
    setPersonalDates({{8, 3, data::Value(std::string("Мамин праздник"))},
                      {8, 3, data::Value(std::string("Второе на тот же день"))},
                      {10, 3, data::Value()},
                      {7, 4, data::Value(std::string("Не на этой неделе"))}});

    Week(rs);

    expectGolden("week.htm");
    // On disk the page is windows-1251 with CR LF: "Неделька" in its single-byte letters.
    const std::string raw = readFile(weekFile());
    // These eight bytes can match only if the text was converted; in UTF-8 the same word takes
    // sixteen.
    EXPECT_NE(raw.find("\xcd\xe5\xe4\xe5\xeb\xfc\xea\xe0"), std::string::npos);
    EXPECT_EQ(count(raw, "\n"), count(raw, "\r\n"));
    EXPECT_TRUE(raw.ends_with("</body></html>\r\n"));
}

// Each day's section shows the record of its own code, computed from its own year.
struct SpanCase {
    const char* name;
    Date today;
    std::vector<std::string> mottoDays;  // "d mmmm" of the records in section order
};

// The spans cross the places where day counting changes. From 27 February the third section is 1
// March in 2023 but 29 February in 2024, and from 29 December the fourth one belongs to the next
// year.
const SpanCase kSpans[] = {
    {"AcrossNewYear",
     {2024, 12, 29},
     {"29 декабря", "30 декабря", "31 декабря", "1 января", "2 января", "3 января", "4 января"}},
    {"FromTwentySeventhFebruaryInACommonYear",
     {2023, 2, 27},
     {"27 февраля", "28 февраля", "1 марта", "2 марта", "3 марта", "4 марта", "5 марта"}},
    {"AcrossTwentyNinthFebruaryInALeapYear",
     {2024, 2, 27},
     {"27 февраля", "28 февраля", "29 февраля", "1 марта", "2 марта", "3 марта", "4 марта"}},
};

class WeekSpanTest : public WeekPageTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(WeekSpanTest, SectionsReadTheRecordsOfTheirDays) {
    const SpanCase& c = GetParam();
    setToday(c.today);

    Week(rs);

    const std::string text = page("week.htm");
    std::size_t from = 0;
    for (const std::string& day : c.mottoDays) {
        // Searching on from the previous hit checks the order as well as the presence.
        const std::size_t at = text.find("\nДевиз дня " + day + "</blockquote>", from);
        // Has to stop the test: npos plus 1 is 0, and the next search would start again from the
        // top.
        ASSERT_NE(at, std::string::npos) << day;
        from = at + 1;
    }
    // Rules out an eighth section, which the loop above would not notice.
    EXPECT_EQ(count(text, "\nДевиз дня "), 7u);
    if (c.today.year == 2023) {
        EXPECT_EQ(text.find("29 февраля"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeekSpanTest, ::testing::ValuesIn(kSpans),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WeekPageTest, AnchorsAreTheSevenWeekdayNumbersInDayOrder) {
    // The anchors use the numbering with Sunday as 1, so Friday is 6 and the row wraps from 7 to
    // 1.
    setToday(Date{2024, 3, 8});  // a Friday: 6 7 1 2 3 4 5

    Week(rs);

    const std::string text = page("week.htm");
    // The links and the section headings each have their own position, because the two sequences
    // are checked separately.
    std::size_t hrefFrom = 0;
    std::size_t nameFrom = 0;
    for (const char* number : {"6", "7", "1", "2", "3", "4", "5"}) {
        const std::string href = "<a class='MyLinks' href='#" + std::string(number) + "'>";
        const std::string name = "<a name='" + std::string(number) + "'><h1";
        EXPECT_EQ(count(text, href), 1u) << number;
        EXPECT_EQ(count(text, name), 1u) << number;
        // Each text occurs once, so a link that came too early lies before the position and is not
        // found again.
        hrefFrom = text.find(href, hrefFrom);
        nameFrom = text.find(name, nameFrom);
        ASSERT_NE(hrefFrom, std::string::npos);
        ASSERT_NE(nameFrom, std::string::npos);
    }
}

TEST_F(WeekPageTest, PersonalDateIsFoundByTheRecordsDayAndMonth) {
    setToday(Date{2023, 2, 27});
    // In a common year the third section is 1 March: its record, code 60, names 1 March.
    setPersonalDates({{29, 2, data::Value(std::string("Високосный"))},
                      {1, 3, data::Value(std::string("Весна"))}});

    Week(rs);

    const std::string text = page("week.htm");
    // One section shows the text and the other six show an empty cell, which accounts for the
    // seven days.
    EXPECT_EQ(count(text, "<p><font size='1'>Весна</font></td>"), 1u);
    EXPECT_EQ(text.find("Високосный"), std::string::npos);
    EXPECT_EQ(count(text, "<p><font size='1'></font></td>"), 6u);
}

TEST_F(WeekPageTest, ClosedRecordSetsEndThePageAfterTheHeadingRow) {
    setToday(Date{2024, 3, 6});
    rs.CalendarRs.reset();
    rs.MyDatesRs.reset();

    Week(rs);

    // The start line is logged but the end line is not. Unlike the month page, this error line has
    // the word and the number sign before 91.
    EXPECT_EQ(log(),
              kStart + "Ошибка № 91: " + errorDescription(err::kObjectNotSet) + " (блок Week).\n");
    // Closes the page that the failed run left open, so that it can be read in full.
    rs.files.closeAll();
    const std::string text = page("week.htm");
    // The page stops after the heading, before the first section, whose content needs the records.
    EXPECT_TRUE(text.ends_with("<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>\n")) << text;
}

}  // namespace
}  // namespace zorvel
