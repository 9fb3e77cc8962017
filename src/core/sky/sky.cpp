#include "sky/sky.h"

#include <libnova/julian_day.h>
#include <libnova/lunar.h>
#include <libnova/precession.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zorvel::sky {
namespace {

using Direction = Ephemeris::Direction;

constexpr double kSunHorizon = -0.8333;      // upper limb with mean refraction
constexpr double kMoonHorizon = 0.125;       // the same for the moon, with its parallax
constexpr double kScanStep = 30.0 / 1440.0;  // the moon never rises twice within half an hour
// Positions between grid instants are interpolated by cubics: over a day for the sun and
// half a day for the moon they stay within arc seconds, a second of a rise or set.
constexpr double kSunGridStep = 1.0;
constexpr double kMoonGridStep = 0.5;
// Terms of the lunar theory below this size (in its own units) are left out: the position
// stays within a few arc seconds at a fraction of the cost.
constexpr double kLunarPrecision = 0.00001;
constexpr double kSynodicMonth = 29.530589;
constexpr double kObliquity = 23.4393;  // of the ecliptic; its drift over decades is immaterial

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

constexpr double kJ2000 = 2451545.0;

// libnova's theories give positions for the equator and equinox of J2000; the sidereal time
// counts from the equinox of date, which has moved on by about 50" a year.
Direction directionOf(ln_equ_posn j2000, double jd) {
    ln_equ_posn equ{};
    ln_get_equ_prec2(&j2000, kJ2000, jd, &equ);
    const double r = radians(equ.ra);
    const double d = radians(equ.dec);
    return {std::cos(d) * std::cos(r), std::cos(d) * std::sin(r), std::sin(d)};
}

Direction solarDirection(double jd) {
    ln_equ_posn equ{};
    ln_get_solar_equ_coords(jd, &equ);
    return directionOf(equ, jd);
}

Direction lunarDirection(double jd) {
    ln_equ_posn equ{};
    ln_get_lunar_equ_coords_prec(jd, &equ, kLunarPrecision);
    return directionOf(equ, jd);
}

}  // namespace

// Directions at start + k·step for every k whose four-point cubic a span needs.
Ephemeris::Track::Track(double from, double to, double gridStep, Direction (*position)(double))
    : start(from - 2 * gridStep), step(gridStep) {
    for (double jd = start; jd <= to + 2 * step; jd += step)
        points.push_back(position(jd));
}

Direction Ephemeris::Track::at(double jd) const {
    const double offset = (jd - start) / step;
    const auto i = static_cast<std::size_t>(
        std::clamp(std::floor(offset), 1.0, static_cast<double>(points.size() - 3)));
    const double t = offset - static_cast<double>(i);
    // Lagrange weights of the points at -1, 0, 1 and 2 steps from point i.
    const double w[4] = {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2,
                         -(t + 1) * t * (t - 2) / 2, (t + 1) * t * (t - 1) / 6};
    Direction d{0, 0, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        const Direction& p = points[i - 1 + k];
        d = {d.x + w[k] * p.x, d.y + w[k] * p.y, d.z + w[k] * p.z};
    }
    const double norm = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / norm, d.y / norm, d.z / norm};
}

namespace {

// The sine of the altitude of a direction over the place at that instant.
double sineOfAltitude(const Direction& d, double jd, double latitude, double longitude) {
    const double siderealAngle = radians(ln_get_mean_sidereal_time(jd) * 15.0 + longitude);
    const double phi = radians(latitude);
    return std::sin(phi) * d.z +
           std::cos(phi) * (d.x * std::cos(siderealAngle) + d.y * std::sin(siderealAngle));
}

// Longitude along the ecliptic, 0 … 360 degrees.
double eclipticLongitude(const Direction& d) {
    const double e = radians(kObliquity);
    const double y = d.y * std::cos(e) + d.z * std::sin(e);
    return std::fmod(degrees(std::atan2(y, d.x)) + 360.0, 360.0);
}

std::optional<TimeOfDay> minuteOfDay(double jd, double midnight) {
    long minutes = std::lround((jd - midnight) * 1440.0);
    minutes = std::clamp(minutes, 0L, 1439L);  // a rise in the last half minute stays on its day
    return TimeOfDay{static_cast<int>(minutes / 60), static_cast<int>(minutes % 60), 0};
}

struct Crossings {
    std::optional<double> rise;
    std::optional<double> set;
};

// The first rise and the first set within the local day starting at `midnight`, found by
// sampling the height over the horizon and halving the step around each change of sign.
template <typename Height>
Crossings crossings(double midnight, const Height& height) {
    Crossings result;
    double t0 = midnight;
    double a0 = height(t0);
    for (int i = 1; i * kScanStep <= 1.0 + 1e-9; ++i) {
        const double t1 = midnight + i * kScanStep;
        const double a1 = height(t1);
        const bool rising = a0 < 0 && a1 >= 0;
        if ((rising && !result.rise) || (!rising && a0 >= 0 && a1 < 0 && !result.set)) {
            double lo = t0;
            double hi = t1;
            for (int k = 0; k < 12; ++k) {
                const double mid = (lo + hi) / 2;
                const bool above = height(mid) >= 0;
                (above == rising ? hi : lo) = mid;
            }
            (rising ? result.rise : result.set) = (lo + hi) / 2;
        }
        t0 = t1;
        a0 = a1;
    }
    return result;
}

}  // namespace

Ephemeris::Ephemeris(const Date& first, int days, const Place& place)
    : place_(place),
      start_(localMidnight(first)),
      end_(start_ + days),
      sun_(start_, end_, kSunGridStep, solarDirection),
      moon_(start_, end_, kMoonGridStep, lunarDirection) {}

double Ephemeris::localMidnight(const Date& date) const {
    ln_date d{date.year, date.month, date.day, 0, 0, 0.0};
    return ln_get_julian_day(&d) - place_.utcOffset / 24.0;
}

void Ephemeris::requireSpan(double midnight) const {
    if (midnight < start_ - 1e-9 || midnight + 1.0 > end_ + 1e-9)
        throw std::out_of_range("a day outside the ephemeris");
}

Ephemeris::RiseAndSet Ephemeris::riseAndSet(const Track& body, double horizonDegrees,
                                            double midnight) const {
    const double horizon = std::sin(radians(horizonDegrees));
    const Crossings c = crossings(midnight, [&](double jd) {
        return sineOfAltitude(body.at(jd), jd, place_.latitude, place_.longitude) - horizon;
    });
    RiseAndSet times;
    if (c.rise)
        times.rise = minuteOfDay(*c.rise, midnight);
    if (c.set)
        times.set = minuteOfDay(*c.set, midnight);
    return times;
}

SunDay Ephemeris::sunOn(const Date& date) const {
    const double midnight = localMidnight(date);
    requireSpan(midnight);
    const RiseAndSet times = riseAndSet(sun_, kSunHorizon, midnight);
    SunDay sun;
    sun.rise = times.rise;
    sun.set = times.set;
    if (sun.rise && sun.set && *sun.set > *sun.rise) {
        const int minutes =
            (sun.set->hour - sun.rise->hour) * 60 + (sun.set->minute - sun.rise->minute);
        sun.length = TimeOfDay{minutes / 60, minutes % 60, 0};
    }
    return sun;
}

MoonDay Ephemeris::moonOn(const Date& date) const {
    const double midnight = localMidnight(date);
    requireSpan(midnight);
    const RiseAndSet times = riseAndSet(moon_, kMoonHorizon, midnight);
    MoonDay moon;
    moon.rise = times.rise;
    moon.set = times.set;
    moon.phase = phaseText(midnight);
    return moon;
}

// A quarter reached within the local day names the day; any other day gives the moon's age.
std::string Ephemeris::phaseText(double midnight) const {
    static constexpr const char* kQuarters[] = {"новолуние", "первая четверть", "полнолуние",
                                                "последняя четверть"};
    // The moon's elongation from the sun along the ecliptic, 0 … 360 degrees (0 at new moon).
    const auto elongation = [this](double jd) {
        return std::fmod(eclipticLongitude(moon_.at(jd)) - eclipticLongitude(sun_.at(jd)) + 360.0,
                         360.0);
    };
    const double begin = elongation(midnight);
    const double span = std::fmod(elongation(midnight + 1.0) - begin + 360.0, 360.0);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double ahead = std::fmod(quarter * 90.0 - begin + 360.0, 360.0);
        if (ahead > 0 && ahead <= span)
            return kQuarters[quarter];
    }
    const double noon = elongation(midnight + 0.5);
    const int age = static_cast<int>(noon / 360.0 * kSynodicMonth);
    return std::string(noon < 180.0 ? "растущая луна" : "убывающая луна") + ", возраст " +
           std::to_string(age) + " дн.";
}

SunDay sunOn(const Date& date, const Place& place) {
    return Ephemeris(date, 1, place).sunOn(date);
}

MoonDay moonOn(const Date& date, const Place& place) {
    return Ephemeris(date, 1, place).moonOn(date);
}

}  // namespace zorvel::sky
