/*
 * Pins how text becomes numbers, 16-bit integers and truth values, how numbers are written back as
 * text, and how an error turns into a line for the user. Failing conversions run inside
 * errorNumberOf, which hands back the error's number for comparison.
 */
#include "common/values.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "error_number.h"

namespace zorvel {
namespace {

using testing::errorNumberOf;

TEST(Values, NumbersCompareAfterConversion) {
    EXPECT_TRUE(equalsNumber("01", 1));
    EXPECT_TRUE(equalsNumber(" 1 ", 1));
    EXPECT_FALSE(equalsNumber("0", 1));
    // A comma is the decimal mark here, while toInt16 below also takes "2.5" with a point.
    EXPECT_TRUE(equalsNumber("1,5", 1.5));
    EXPECT_EQ(errorNumberOf([] { equalsNumber("", 1); }), err::kTypeMismatch);
    EXPECT_EQ(errorNumberOf([] { equalsNumber("yes", 1); }), err::kTypeMismatch);
    // Too large for a double is a type mismatch; merely outside 16 bits, as 32768 below, is an
    // overflow.
    EXPECT_EQ(errorNumberOf([] { toNumber("1e99999"); }), err::kTypeMismatch);
}

TEST(Values, SixteenBitIntegersRoundHalfToEvenAndOverflow) {
    EXPECT_EQ(toInt16("2.5"), 2);
    EXPECT_EQ(toInt16("3.5"), 4);
    EXPECT_EQ(toInt16("-32768"), -32768);
    EXPECT_EQ(errorNumberOf([] { toInt16("32768"); }), err::kOverflow);
    EXPECT_EQ(errorNumberOf([] { toInt16("abc"); }), err::kTypeMismatch);
}

TEST(Values, TruthValuesAndItems) {
    EXPECT_TRUE(toBool("TRUE"));
    EXPECT_FALSE(toBool("false"));
    EXPECT_TRUE(toBool("2"));
    EXPECT_EQ(errorNumberOf([] { toBool("maybe"); }), err::kTypeMismatch);
    // A number without a minus sign gets a blank in its place.
    EXPECT_EQ(numberItem(366), " 366 ");
    EXPECT_EQ(numberItem(-2), "-2 ");
    EXPECT_EQ(formatSingle(1024), "1024");
    EXPECT_EQ(formatSingle(85.5f), "85,5");
}

TEST(Errors, LinesCarryNumberTextAndTag) {
    const RuntimeError e(err::kTypeMismatch);
    EXPECT_EQ(errorLine(e, "DayCalendar"), "13: Несоответствие типа (блок DayCalendar).");
    EXPECT_EQ(numberedErrorLine(e, "Windir"), "Ошибка № 13: Несоответствие типа (блок Windir).");
}

}  // namespace
}  // namespace zorvel
