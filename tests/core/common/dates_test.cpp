/*
 * Checks calendar dates as the program numbers, prints, reads and counts them. Day record codes
 * are tested against a table, formatting and parsing against fixed texts, and date arithmetic by a
 * round trip through serial day numbers. The chosen dates gather around February 29, the ends of
 * years and years of unusual length, where such code tends to slip.
 */
#include "common/dates.h"
#include "param_name.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

struct RecordCodeCase {
    Date date;
    int code;
};

class DayRecordCodeTest : public ::testing::TestWithParam<RecordCodeCase> {};

TEST_P(DayRecordCodeTest, MatchesLeapYearPlace) {
    EXPECT_EQ(dayRecordCode(GetParam().date), GetParam().code);
}

// The code is the zero-based place of the day in a leap year, whatever the year. February 28 is 58
// and March 1 is 60 even in 2023, so 59 belongs to February 29 alone and December 31 is 365.
INSTANTIATE_TEST_SUITE_P(
    Dates, DayRecordCodeTest,
    ::testing::Values(RecordCodeCase{{2024, 1, 1}, 0}, RecordCodeCase{{2023, 2, 28}, 58},
                      RecordCodeCase{{2024, 2, 28}, 58}, RecordCodeCase{{2024, 2, 29}, 59},
                      RecordCodeCase{{2023, 3, 1}, 60}, RecordCodeCase{{2024, 3, 1}, 60},
                      RecordCodeCase{{2023, 12, 31}, 365}, RecordCodeCase{{2000, 12, 31}, 365},
                      RecordCodeCase{{2100, 3, 1}, 60}));

TEST(DateFormat, RussianPatterns) {
    const Date date{2024, 3, 5};  // a Tuesday
    // With a day before it the month name takes the genitive, "марта"; alone, as in "mmmm" below,
    // it is a capitalized nominative.
    EXPECT_EQ(formatDate(date, "d mmmm"), "5 марта");
    EXPECT_EQ(formatDate(date, "d mmmm yyyy"), "5 марта 2024");
    EXPECT_EQ(formatDate(date, "mmmm"), "Март");
    EXPECT_EQ(formatDate(date, "dddd"), "вторник");
    EXPECT_EQ(formatDate(date, "ddmmmm"), "05марта");
    EXPECT_EQ(formatDate(date, "w"), "3");
    EXPECT_EQ(formatDate(date, "mmdd"), "0305");
    EXPECT_EQ(formatDate(date, "mm-yyyy"), "03-2024");
    EXPECT_EQ(formatDate(date, "d-m-yyyy"), "5-3-2024");
    EXPECT_EQ(shortDate(date), "05.03.2024");
    EXPECT_EQ(formatTime({7, 5, 0}), "7:05");
}

TEST(DateFormat, NumbersKeepTheirWidthAndAppendAfterText) {
    // The year is padded to four digits, so 150 prints as 0150.
    EXPECT_EQ(shortDate({150, 11, 25}), "25.11.0150");
    EXPECT_EQ(formatDate({2009, 12, 31}, "yy dd d mm m"), "09 31 31 12 12");
    std::string line = "[Дата]=#";
    appendFormattedDate(line, {2000, 2, 29}, "d-m-yyyy");
    EXPECT_EQ(line, "[Дата]=#29-2-2000");
}

TEST(DateFormat, WeekdayNumbersRunFromSunday) {
    EXPECT_EQ(weekdayNumber({2024, 3, 3}), 1);  // Sunday
    EXPECT_EQ(weekdayNumber({2024, 3, 9}), 7);  // Saturday
    EXPECT_EQ(weekdayNumber({1970, 1, 1}), 5);  // Thursday
}

TEST(DateParse, AcceptsTheKnownForms) {
    EXPECT_EQ(parseDate("14.12.2000"), (Date{2000, 12, 14}));
    EXPECT_EQ(parseDate("01/01/2000"), (Date{2000, 1, 1}));
    EXPECT_EQ(parseDate("7-1-2000"), (Date{2000, 1, 7}));
    EXPECT_EQ(parseDate("2024-02-29"), (Date{2024, 2, 29}));
    EXPECT_EQ(parseDate(" 5.3.2024 "), (Date{2024, 3, 5}));
}

TEST(DateParse, RejectsWhatIsNoDate) {
    // Besides days that do not exist, these are a missing part, a two-digit or five-digit year,
    // mixed separators and text after the date.
    for (const char* text : {"", "abc", "29.02.2023", "32.01.2000", "1.13.2000", "12.2000",
                             "1.1.20", "2024-1-1x", "1.1-2000", "99999.1.2000", "\0"}) {
        EXPECT_FALSE(parseDate(text).has_value()) << text;
    }
}

TEST(DateArithmetic, SerialRoundTripAndDifferences) {
    // The step keeps the sweep to about 1,600 serials while it still covers both signs and many
    // centuries.
    for (long long serial = -800000; serial < 800000; serial += 997) {
        EXPECT_EQ(toSerial(fromSerial(serial)), serial);
    }
    EXPECT_EQ(addDays({2023, 12, 31}, 1), (Date{2024, 1, 1}));
    // The result is the second date minus the first, so going back gives a negative number. Here
    // the way back crosses February 29.
    EXPECT_EQ(daysBetween({2024, 3, 5}, {2024, 2, 27}), -7);
}

}  // namespace
}  // namespace zorvel
