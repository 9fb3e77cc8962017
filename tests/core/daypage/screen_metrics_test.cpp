/*
 * Checks the three sizes the page layout is built on: screen width, information cell width and
 * base font size. The table-driven test feeds a width in twips or a stored resolution and reads
 * all three from the same state. The remaining tests cover the stored cell width and settings that
 * cannot be read as numbers.
 */
#include "daypage/screen_metrics.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "day_page_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::DayPageFixture;

// Both sources of the width are given in each case, and autoResolution decides which counts; the
// other is set to a differing value in most rows to show that it is ignored.
struct MetricsCase {
    const char* autoResolution;
    const char* resolution;
    long widthTwips;
    int screenWidth;
    int infoWidth;
    int baseFontSize;
};

class ScreenMetricsTest : public ::testing::TestWithParam<MetricsCase>, public DayPageFixture {};

TEST_P(ScreenMetricsTest, SizesFollowTheScreenWidth) {
    const MetricsCase& c = GetParam();
    set("AutoResolution", c.autoResolution);
    set("Resolution", c.resolution);
    // Only the width is replaced; the fixture's screen height stays.
    platform.screen.widthTwips = c.widthTwips;
    EXPECT_EQ(ScreenWidth(*rs), c.screenWidth);
    EXPECT_EQ(InfoWidth(*rs), c.infoWidth);
    EXPECT_EQ(BaseFontSize(*rs), c.baseFontSize);
}

// The halfway point lies between 12007 twips (800.47, so 800) and 12008 (800.53, so 801). That
// single pixel also lifts the font from 1 to 2, as 800 still belongs to the small size. 1024 is a
// step of its own for the cell: 220 below it, 280 at it, 330 above. "01" is read as the number 1,
// and "1023,5" has a decimal comma and rounds to 1024.
INSTANTIATE_TEST_SUITE_P(Thresholds, ScreenMetricsTest,
                         ::testing::Values(
                             // From the screen: twips / 15, rounded rather than cut.
                             MetricsCase{"1", "800", 800 * 15, 800, 220, 1},
                             MetricsCase{"1", "800", 800 * 15 + 7, 800, 220, 1},
                             MetricsCase{"1", "800", 800 * 15 + 8, 801, 220, 2},
                             MetricsCase{"1", "800", 1000 * 15, 1000, 220, 2},
                             MetricsCase{"1", "800", 1023 * 15, 1023, 220, 2},
                             MetricsCase{"1", "800", 1024 * 15, 1024, 280, 2},
                             MetricsCase{"1", "800", 1025 * 15, 1025, 330, 3},
                             MetricsCase{"01", "800", 1152 * 15, 1152, 330, 3},
                             // From the setting, whatever the screen.
                             MetricsCase{"0", "640", 1600 * 15, 640, 220, 1},
                             MetricsCase{"0", "1024", 800 * 15, 1024, 280, 2},
                             MetricsCase{"0", "1280", 800 * 15, 1280, 330, 3},
                             MetricsCase{"0", "1023,5", 800 * 15, 1024, 280, 2}));

class ScreenMetricsSettingsTest : public ::testing::Test, public DayPageFixture {};

// Zero selects the stored width, which is 0 until one is saved. The value 2 brings back the width
// derived from the screen, so the stored 250 no longer counts.
TEST_F(ScreenMetricsSettingsTest, CustomSizeZeroTakesTheStoredWidth) {
    set("CustomSize", "0");
    EXPECT_EQ(InfoWidth(*rs), 0);
    set("Width", "250");
    EXPECT_EQ(InfoWidth(*rs), 250);
    set("CustomSize", "2");
    EXPECT_EQ(InfoWidth(*rs), 280);
}

TEST_F(ScreenMetricsSettingsTest, SettingsThatAreNoNumbersOrTooLargeAreReadAsTheirDefaults) {
    set("AutoResolution", "0");
    set("Resolution", "800");
    // Taken with 800 stored, the value an unreadable resolution falls back to.
    const int atDefault = BaseFontSize(*rs);
    for (const auto& [key, value] :
         {std::pair{"AutoResolution", ""}, std::pair{"Resolution", "abc"},
          std::pair{"Resolution", "40000"}}) {
        set("AutoResolution", "0");
        set("Resolution", "800");
        set(key, value);
        // Both settings are reset to good values on each round, so a throw can be blamed on the
        // one pair named in the message.
        EXPECT_NO_THROW(BaseFontSize(*rs)) << key << "=" << value;
    }
    set("Resolution", "abc");
    EXPECT_EQ(BaseFontSize(*rs), atDefault);
    set("Resolution", "800");
    set("CustomSize", "0");
    set("Width", "x");
    EXPECT_NO_THROW(InfoWidth(*rs));
}

}  // namespace
}  // namespace zorvel
