#include "sky.h"

#include <libnova/julian_day.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <cmath>

namespace zorvel::datatool {
namespace {

constexpr double kSunHorizon = -0.8333;  // upper limb with mean refraction
constexpr double kMoonHorizon = 0.125;   // the same for the moon, with its parallax
constexpr double kStep = 30.0 / 1440.0;  // the moon never rises twice within half an hour
// Terms of the lunar theory below this size (in its own units) are left out: the position
// stays within a few arc seconds and the whole table takes seconds instead of minutes.
constexpr double kLunarPrecision = 0.00001;
constexpr double kSynodicMonth = 29.530589;

using EquatorialPosition = void (*)(double, ln_equ_posn*);

// The Julian day of local midnight starting the date.
double localMidnight(const Date& date, const Place& place) {
    ln_date d{date.year, date.month, date.day, 0, 0, 0.0};
    return ln_get_julian_day(&d) - place.utcOffset / 24.0;
}

double altitude(EquatorialPosition position, double jd, const Place& place, double horizon) {
    ln_equ_posn equ{};
    position(jd, &equ);
    ln_lnlat_posn observer{place.longitude, place.latitude};
    ln_hrz_posn hrz{};
    ln_get_hrz_from_equ(&equ, &observer, jd, &hrz);
    return hrz.alt - horizon;
}

std::optional<TimeOfDay> minuteOfDay(double jd, double midnight) {
    long minutes = std::lround((jd - midnight) * 1440.0);
    minutes = std::min(minutes, 1439L);  // a rise in the last half minute stays on its day
    return TimeOfDay{static_cast<int>(minutes / 60), static_cast<int>(minutes % 60), 0};
}

struct Crossings {
    std::optional<double> rise;
    std::optional<double> set;
};

// The first rise and the first set within the local day, found by sampling the altitude and
// halving the step around each change of sign.
Crossings crossings(EquatorialPosition position, const Date& date, const Place& place,
                    double horizon) {
    const double start = localMidnight(date, place);
    Crossings result;
    double t0 = start;
    double a0 = altitude(position, t0, place, horizon);
    for (int i = 1; i * kStep <= 1.0 + 1e-9; ++i) {
        const double t1 = start + i * kStep;
        const double a1 = altitude(position, t1, place, horizon);
        const bool rising = a0 < 0 && a1 >= 0;
        if ((rising && !result.rise) || (!rising && a0 >= 0 && a1 < 0 && !result.set)) {
            double lo = t0;
            double hi = t1;
            for (int k = 0; k < 12; ++k) {
                const double mid = (lo + hi) / 2;
                const bool above = altitude(position, mid, place, horizon) >= 0;
                (above == rising ? hi : lo) = mid;
            }
            (rising ? result.rise : result.set) = (lo + hi) / 2;
        }
        t0 = t1;
        a0 = a1;
    }
    return result;
}

void lunarPosition(double jd, ln_equ_posn* equ) {
    ln_get_lunar_equ_coords_prec(jd, equ, kLunarPrecision);
}

// The moon's elongation from the sun along the ecliptic, 0 … 360 degrees (0 at new moon).
double elongation(double jd) {
    ln_lnlat_posn moon{};
    ln_lnlat_posn sun{};
    ln_get_lunar_ecl_coords(jd, &moon, kLunarPrecision);
    ln_get_solar_ecl_coords(jd, &sun);
    return std::fmod(std::fmod(moon.lng - sun.lng, 360.0) + 360.0, 360.0);
}

std::string phaseText(const Date& date, const Place& place) {
    static constexpr const char* kQuarters[] = {"новолуние", "первая четверть", "полнолуние",
                                                "последняя четверть"};
    const double midnight = localMidnight(date, place);
    const double begin = elongation(midnight);
    const double span = std::fmod(elongation(midnight + 1.0) - begin + 360.0, 360.0);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double mark = quarter * 90.0;
        const double ahead = std::fmod(mark - begin + 360.0, 360.0);
        if (ahead > 0 && ahead <= span)
            return kQuarters[quarter];
    }
    const double noon = elongation(midnight + 0.5);
    const int age = static_cast<int>(noon / 360.0 * kSynodicMonth);
    return std::string(noon < 180.0 ? "растущая луна" : "убывающая луна") + ", возраст " +
           std::to_string(age) + " дн.";
}

}  // namespace

SunDay sunOn(const Date& date, const Place& place) {
    const Crossings c = crossings(ln_get_solar_equ_coords, date, place, kSunHorizon);
    const double midnight = localMidnight(date, place);
    SunDay sun;
    if (c.rise)
        sun.rise = minuteOfDay(*c.rise, midnight);
    if (c.set)
        sun.set = minuteOfDay(*c.set, midnight);
    if (sun.rise && sun.set && *sun.set > *sun.rise) {
        const int minutes =
            (sun.set->hour - sun.rise->hour) * 60 + (sun.set->minute - sun.rise->minute);
        sun.length = TimeOfDay{minutes / 60, minutes % 60, 0};
    }
    return sun;
}

MoonDay moonOn(const Date& date, const Place& place) {
    const Crossings c = crossings(lunarPosition, date, place, kMoonHorizon);
    const double midnight = localMidnight(date, place);
    MoonDay moon;
    if (c.rise)
        moon.rise = minuteOfDay(*c.rise, midnight);
    if (c.set)
        moon.set = minuteOfDay(*c.set, midnight);
    moon.phase = phaseText(date, place);
    return moon;
}

}  // namespace zorvel::datatool
