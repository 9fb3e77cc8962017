// The sun and moon against references of their own: NOAA's sunrise equation for the sun, a
// short lunar theory (Schlyter's elements with the largest perturbations) for the moon and the
// mean lunations with their main corrections for the quarters.
#include "param_name.h"
#include "sky/sky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace zorvel::sky {
namespace {

using zorvel::testing::PrintTo;

double rad(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
double deg(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// Julian day of 0 h UT of a date (1901 … 2099).
double julianDay(const Date& d) {
    return 367.0 * d.year - std::floor(7 * (d.year + std::floor((d.month + 9) / 12.0)) / 4) +
           std::floor(275 * d.month / 9.0) + d.day + 1721013.5;
}

int minutesOf(const TimeOfDay& t) {
    return t.hour * 60 + t.minute;
}

// ---- The sun: NOAA's solar calculator --------------------------------------------------------

struct SolarTerms {
    double declination;     // degrees
    double equationOfTime;  // minutes
};

SolarTerms noaaSun(double jd) {
    const double t = (jd - 2451545.0) / 36525.0;
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double c = std::sin(rad(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                     std::sin(rad(2 * m)) * (0.019993 - 0.000101 * t) +
                     std::sin(rad(3 * m)) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double apparent = l0 + c - 0.00569 - 0.00478 * std::sin(rad(omega));
    const double meanObliquity =
        23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    const double obliquity = meanObliquity + 0.00256 * std::cos(rad(omega));
    const double y = std::pow(std::tan(rad(obliquity / 2)), 2);
    const double eq = y * std::sin(2 * rad(l0)) - 2 * e * std::sin(rad(m)) +
                      4 * e * y * std::sin(rad(m)) * std::cos(2 * rad(l0)) -
                      0.5 * y * y * std::sin(4 * rad(l0)) - 1.25 * e * e * std::sin(2 * rad(m));
    return {deg(std::asin(std::sin(rad(obliquity)) * std::sin(rad(apparent)))), 4 * deg(eq)};
}

// Minutes after local midnight of the sunrise or sunset; none in polar night or day.
std::optional<double> noaaEvent(const Date& date, const Place& p, bool rising) {
    double minutes = 720;
    for (int i = 0; i < 4; ++i) {
        const SolarTerms s = noaaSun(julianDay(date) + (minutes - p.utcOffset * 60) / 1440);
        const double cosH =
            std::cos(rad(90.833)) / (std::cos(rad(p.latitude)) * std::cos(rad(s.declination))) -
            std::tan(rad(p.latitude)) * std::tan(rad(s.declination));
        if (std::abs(cosH) > 1)
            return std::nullopt;
        const double noon = 720 - 4 * p.longitude - s.equationOfTime + p.utcOffset * 60;
        const double halfDay = 4 * deg(std::acos(cosH));
        minutes = rising ? noon - halfDay : noon + halfDay;
    }
    return minutes;
}

// ---- The moon: Schlyter's elements with the largest perturbations ---------------------------

struct LunarPosition {
    double ra;        // degrees
    double dec;       // degrees
    double distance;  // Earth radii
    double sunLongitude;
};

LunarPosition schlyterMoon(double jd) {
    const double d = jd - 2451543.5;
    const double n = 125.1228 - 0.0529538083 * d;
    const double i = 5.1454;
    const double w = 318.0634 + 0.1643573223 * d;
    const double a = 60.2666;
    const double e = 0.054900;
    const double m = std::fmod(115.3654 + 13.0649929509 * d, 360.0);
    double ecc = m + deg(e * std::sin(rad(m)) * (1.0 + e * std::cos(rad(m))));
    for (int k = 0; k < 5; ++k)
        ecc -= (ecc - deg(e * std::sin(rad(ecc))) - m) / (1 - e * std::cos(rad(ecc)));
    const double xv = a * (std::cos(rad(ecc)) - e);
    const double yv = a * std::sqrt(1 - e * e) * std::sin(rad(ecc));
    const double v = deg(std::atan2(yv, xv));
    double r = std::sqrt(xv * xv + yv * yv);
    const double u = rad(v + w);
    const double xh =
        r * (std::cos(rad(n)) * std::cos(u) - std::sin(rad(n)) * std::sin(u) * std::cos(rad(i)));
    const double yh =
        r * (std::sin(rad(n)) * std::cos(u) + std::cos(rad(n)) * std::sin(u) * std::cos(rad(i)));
    const double zh = r * std::sin(u) * std::sin(rad(i));
    double lon = deg(std::atan2(yh, xh));
    double lat = deg(std::atan2(zh, std::sqrt(xh * xh + yh * yh)));

    const double ms = 356.0470 + 0.9856002585 * d;
    const double ws = 282.9404 + 4.70935E-5 * d;
    const double es = 0.016709 - 1.151E-9 * d;
    const double ls = ms + ws;
    const double lm = m + w + n;
    const double dd = lm - ls;
    const double f = lm - n;
    auto s = [](double x) { return std::sin(rad(x)); };
    lon += -1.274 * s(m - 2 * dd) + 0.658 * s(2 * dd) - 0.186 * s(ms) - 0.059 * s(2 * m - 2 * dd) -
           0.057 * s(m - 2 * dd + ms) + 0.053 * s(m + 2 * dd) + 0.046 * s(2 * dd - ms) +
           0.041 * s(m - ms) - 0.035 * s(dd) - 0.031 * s(m + ms) - 0.015 * s(2 * f - 2 * dd) +
           0.011 * s(m - 4 * dd);
    lat += -0.173 * s(f - 2 * dd) - 0.055 * s(m - f - 2 * dd) - 0.046 * s(m + f - 2 * dd) +
           0.033 * s(f + 2 * dd) + 0.017 * s(2 * m + f);
    r += -0.58 * std::cos(rad(m - 2 * dd)) - 0.46 * std::cos(rad(2 * dd));

    const double ecl = rad(23.4393 - 3.563E-7 * d);
    const double xg = std::cos(rad(lon)) * std::cos(rad(lat));
    const double yg = std::sin(rad(lon)) * std::cos(rad(lat));
    const double zg = std::sin(rad(lat));
    const double ye = yg * std::cos(ecl) - zg * std::sin(ecl);
    const double ze = yg * std::sin(ecl) + zg * std::cos(ecl);
    // The sun's true longitude, for the sidereal time and the elongation.
    const double ecs = ms + deg(es * std::sin(rad(ms)) * (1 + es * std::cos(rad(ms))));
    const double sunLongitude =
        deg(std::atan2(std::sqrt(1 - es * es) * std::sin(rad(ecs)), std::cos(rad(ecs)) - es)) + ws;
    return {deg(std::atan2(ye, xg)), deg(std::atan2(ze, std::sqrt(xg * xg + ye * ye))), r,
            sunLongitude};
}

// The moon's height over its rising horizon (parallax, semi-diameter and refraction), degrees.
double lunarHeight(double jd, const Place& p) {
    const LunarPosition moon = schlyterMoon(jd);
    const double d = jd - 2451543.5;
    const double ls = 356.0470 + 0.9856002585 * d + 282.9404 + 4.70935E-5 * d;
    const double ut = std::fmod(jd - 0.5, 1.0) * 24;
    const double sidereal = ls + 180 + ut * 15 + p.longitude;
    const double hourAngle = rad(sidereal - moon.ra);
    const double altitude =
        deg(std::asin(std::sin(rad(p.latitude)) * std::sin(rad(moon.dec)) +
                      std::cos(rad(p.latitude)) * std::cos(rad(moon.dec)) * std::cos(hourAngle)));
    const double parallax = deg(std::asin(1 / moon.distance));
    return altitude - (0.7275 * parallax - 0.5667);
}

struct Event {
    std::optional<double> rise;  // minutes after local midnight
    std::optional<double> set;
};

// First rise and set of the local day, by a five-minute scan and halving.
Event referenceMoon(const Date& date, const Place& p) {
    const double midnight = julianDay(date) - p.utcOffset / 24;
    const double step = 5.0 / 1440;
    Event event;
    double h0 = lunarHeight(midnight, p);
    for (int k = 1; k <= 288; ++k) {
        const double t1 = midnight + k * step;
        const double h1 = lunarHeight(t1, p);
        if ((h0 < 0) != (h1 < 0)) {
            double lo = t1 - step;
            double hi = t1;
            for (int j = 0; j < 20; ++j) {
                const double mid = (lo + hi) / 2;
                ((lunarHeight(mid, p) < 0) == (h0 < 0) ? lo : hi) = mid;
            }
            auto& slot = h0 < 0 ? event.rise : event.set;
            if (!slot)
                slot = (lo - midnight) * 1440;
        }
        h0 = h1;
    }
    return event;
}

// ---- Places ---------------------------------------------------------------------------------

struct City {
    const char* name;
    Place place;
};

const City kCities[] = {
    {"Moscow", {55.7558, 37.6173, 3}},
    {"Novosibirsk", {55.0084, 82.9357, 7}},
    {"Vladivostok", {43.1155, 131.8855, 10}},
    {"Murmansk", {68.9585, 33.0827, 3}},
};

class SkyAccuracyTest : public ::testing::TestWithParam<City> {};

// The reference's sunrises or sunsets of a year as minutes from 1 January's local midnight.
std::vector<double> noaaEvents(int year, const Place& place, bool rising) {
    std::vector<double> events;
    for (int n = -1; n <= 365; ++n) {
        if (const auto at = noaaEvent(addDays(Date{year, 1, 1}, n), place, rising))
            events.push_back(n * 1440.0 + *at);
    }
    return events;
}

double nearest(const std::vector<double>& events, double at) {
    double best = 1e9;
    for (const double event : events)
        best = std::abs(event - at) < std::abs(best - at) ? event : best;
    return best;
}

// Every day of two years: each sunrise and sunset is within a minute of one of the reference's
// (near the polar day a sunset may come after midnight, on the next day), and every day the
// reference gives one has one. The last days before a polar night or day, when the sun only
// grazes the horizon and a second of arc moves the time by minutes, are left out.
TEST_P(SkyAccuracyTest, SunWithinAMinuteOfNoaa) {
    const Place place = GetParam().place;
    for (int year : {2026, 2027}) {
        const Ephemeris sky(Date{year, 1, 1}, 365, place);
        for (bool rising : {true, false}) {
            const std::vector<double> reference = noaaEvents(year, place, rising);
            for (int n = 0; n < 365; ++n) {
                const Date date = addDays(Date{year, 1, 1}, n);
                const auto sun = sky.sunOn(date);
                const auto& ours = rising ? sun.rise : sun.set;
                bool grazing = false;
                for (int k = -3; k <= 3; ++k)
                    grazing |= !noaaEvent(addDays(date, k), place, rising).has_value();
                if (grazing)
                    continue;
                ASSERT_TRUE(ours.has_value()) << shortDate(date) << (rising ? " rise" : " set");
                const double at = n * 1440.0 + minutesOf(*ours);
                EXPECT_NEAR(at, nearest(reference, at), 1.0)
                    << shortDate(date) << (rising ? " rise" : " set");
            }
        }
    }
}

// Every day of a year: a rise or set the reference finds well inside the day is within two
// minutes; near midnight either may put it into the neighbouring day. Where the moon crosses
// the horizon at a slant, the reference's own error (an arc minute or two) moves its time by
// more: there the allowance grows by the time two arc minutes take.
TEST_P(SkyAccuracyTest, MoonWithinTwoMinutesOfAShortLunarTheory) {
    const Place place = GetParam().place;
    const Ephemeris sky(Date{2026, 1, 1}, 365, place);
    int slanted = 0;
    for (int n = 0; n < 365; ++n) {
        const Date date = addDays(Date{2026, 1, 1}, n);
        const MoonDay moon = sky.moonOn(date);
        const Event reference = referenceMoon(date, place);
        for (bool rising : {true, false}) {
            const auto& ref = rising ? reference.rise : reference.set;
            const auto& ours = rising ? moon.rise : moon.set;
            const double at = ref ? *ref : (ours ? minutesOf(*ours) : 0);
            const double jd = julianDay(date) - place.utcOffset / 24 + at / 1440;
            // Degrees per minute.
            const double rate = std::abs(lunarHeight(jd + 1.0 / 1440, place) -
                                         lunarHeight(jd - 1.0 / 1440, place)) /
                                2;
            const double allowance = 2.0 + (rate < 0.05 ? 2.0 / 60 / rate : 0.0);
            slanted += rate < 0.05 && (ref || ours) ? 1 : 0;
            if (ref && ours) {
                EXPECT_NEAR(minutesOf(*ours), *ref, allowance)
                    << shortDate(date) << (rising ? " rise" : " set");
            } else if (ref || ours) {
                EXPECT_TRUE(at < allowance || at > 1440 - allowance || rate < 0.01)
                    << shortDate(date) << (rising ? " rise " : " set ") << at;
            }
        }
    }
    RecordProperty("slanted", slanted);
}

INSTANTIATE_TEST_SUITE_P(Cities, SkyAccuracyTest, ::testing::ValuesIn(kCities),
                         [](const auto& city) { return std::string(city.param.name); });

// ---- Polar night and day --------------------------------------------------------------------

TEST(SkyPolarTest, MurmanskMidwinterAndMidsummerHaveNoSunriseOrSunset) {
    const Place murmansk = kCities[3].place;
    for (const Date& date : {Date{2026, 12, 21}, Date{2027, 6, 21}}) {
        const SunDay sun = sunOn(date, murmansk);
        EXPECT_FALSE(sun.rise) << shortDate(date);
        EXPECT_FALSE(sun.set) << shortDate(date);
        EXPECT_FALSE(sun.length) << shortDate(date);
    }
}

// ---- Quarters -------------------------------------------------------------------------------

// The instant (Julian day, dynamical time) of the new moon (phase 0) or full moon (0.5) of
// lunation k after January 2000: the mean lunation with the largest periodic corrections.
double lunationInstant(double k) {
    const double t = k / 1236.85;
    const double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t * t;
    const double e = 1 - 0.002516 * t;
    const double m = rad(2.5534 + 29.10535670 * k);
    const double mm = rad(201.5643 + 385.81693528 * k);
    const double f = rad(160.7108 + 390.67050284 * k);
    const double om = rad(124.7746 - 1.56375588 * k);
    const bool full = std::fmod(k, 1.0) != 0;
    const double c = (full ? -0.40614 : -0.40720) * std::sin(mm) +
                     (full ? 0.17302 : 0.17241) * e * std::sin(m) +
                     (full ? 0.01614 : 0.01608) * std::sin(2 * mm) +
                     (full ? 0.01043 : 0.01039) * std::sin(2 * f) +
                     (full ? 0.00734 : 0.00739) * e * std::sin(mm - m) -
                     (full ? 0.00515 : 0.00514) * e * std::sin(mm + m) +
                     (full ? 0.00209 : 0.00208) * e * e * std::sin(2 * m) -
                     0.00111 * std::sin(mm - 2 * f) - 0.00057 * std::sin(mm + 2 * f) +
                     0.00056 * e * std::sin(2 * mm + m) - 0.00042 * std::sin(3 * mm) +
                     0.00042 * e * std::sin(m + 2 * f) + 0.00038 * e * std::sin(m - 2 * f) -
                     0.00024 * e * std::sin(2 * mm - m) - 0.00017 * std::sin(om);
    return jde + c;
}

// Every new and full moon of 2026 and 2027 names its day in Moscow, and neither neighbour.
TEST(SkyQuarterTest, NewAndFullMoonsNameTheirDayInMoscow) {
    const Place moscow = kCities[0].place;
    const Ephemeris sky(Date{2026, 1, 1}, 730, moscow);
    int checked = 0;
    for (double k = 320; k < 350; k += 0.5) {
        const double local = lunationInstant(k) - 69.0 / 86400 + moscow.utcOffset / 24;
        const double day = std::floor(local + 0.5);
        const double minuteOfDay = (local + 0.5 - day) * 1440;
        const Date date = addDays(Date{2000, 1, 1}, static_cast<long long>(day - 2451545.0));
        if (date.year < 2026 || date.year > 2027 ||
            (date.year == 2027 && date.month == 12 && date.day == 31))
            continue;
        if (minuteOfDay < 10 || minuteOfDay > 1430)
            continue;  // too near midnight for the reference to tell the day
        const std::string name = std::fmod(k, 1.0) == 0 ? "новолуние" : "полнолуние";
        EXPECT_EQ(sky.moonOn(date).phase, name) << shortDate(date);
        if (date != Date{2026, 1, 1}) {
            EXPECT_NE(sky.moonOn(addDays(date, -1)).phase, name) << shortDate(date);
        }
        EXPECT_NE(sky.moonOn(addDays(date, 1)).phase, name) << shortDate(date);
        ++checked;
    }
    EXPECT_GE(checked, 45);
}

}  // namespace
}  // namespace zorvel::sky
