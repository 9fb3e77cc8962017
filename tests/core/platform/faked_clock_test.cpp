/*
 * Checks how fakedClockShift turns a faketime text and a given current time into a shift in
 * seconds, or into no value when the text is refused. The table covers relative offsets and
 * refused texts, whose expected results do not depend on the current time. Full dates have their
 * own test, because their shift is the date minus kNow and the date depends on the local time
 * zone.
 */
#include "platform/faked_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

struct ShiftCase {
    const char* name;
    std::string_view faketime;
    std::optional<std::int64_t> shift;
};

class FakedClockShiftTest : public ::testing::TestWithParam<ShiftCase> {};

constexpr std::time_t kNow = 1'800'000'000;

TEST_P(FakedClockShiftTest, ReadsOffsetsAndUnits) {
    EXPECT_EQ(fakedClockShift(GetParam().faketime, kNow), GetParam().shift);
}

// The unit multiplies the number, fractions included: "-1.5h" is -1.5 × 3600 = -5400. A year
// counts as 365 days, with no leap day.
INSTANTIATE_TEST_SUITE_P(
    Texts, FakedClockShiftTest,
    ::testing::Values(
        // What the faketime wrapper passes for a date: seconds from now.
        ShiftCase{"WrapperSeconds", "-88295019", -88295019}, ShiftCase{"PlusSeconds", "+120", 120},
        ShiftCase{"Minutes", "+5m", 300}, ShiftCase{"FractionOfHours", "-1.5h", -5400},
        ShiftCase{"Days", "+2d", 172800}, ShiftCase{"Years", "+1y", 365 * 86400},
        ShiftCase{"Empty", "", std::nullopt}, ShiftCase{"UnknownUnit", "+2w", std::nullopt},
        ShiftCase{"SpeedFactor", "+0 x10", std::nullopt},
        ShiftCase{"NotANumber", "+nan", std::nullopt}, ShiftCase{"Huge", "+1e300", std::nullopt},
        ShiftCase{"Word", "tomorrow", std::nullopt},
        ShiftCase{"DateCutShort", "2024-02-29 18:00", std::nullopt},
        ShiftCase{"DateWithTail", "2024-02-29 18:00:00x", std::nullopt},
        ShiftCase{"YearOutOfRange", "-2147483648-01-01 00:00:00", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// A date, with or without the "start at" mark, is the current moment in local time.
TEST(FakedClockTest, ADateIsTheCurrentMomentInLocalTime) {
    std::tm moment{};
    // std::tm counts years from 1900 and months from 0, so month 1 is February.
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 1;
    moment.tm_mday = 29;
    moment.tm_hour = 18;
    // -1 lets mktime work out daylight saving time itself; the 0 left by the initializer would
    // claim standard time.
    moment.tm_isdst = -1;
    const std::int64_t expected = std::mktime(&moment) - kNow;
    EXPECT_EQ(fakedClockShift("2024-02-29 18:00:00", kNow), expected);
    EXPECT_EQ(fakedClockShift("@2024-02-29 18:00:00", kNow), expected);
}

}  // namespace
}  // namespace zorvel
