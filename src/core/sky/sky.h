#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/dates.h"

// Sun and moon over a place, in local standard time rounded to the minute (libnova).
namespace zorvel::sky {

struct Place {
    double latitude = 55.7558;   // degrees north
    double longitude = 37.6173;  // degrees east
    double utcOffset = 3.0;      // hours of local standard time ahead of UTC

    friend bool operator==(const Place&, const Place&) = default;
};

struct SunDay {
    std::optional<TimeOfDay> rise;  // none on a day without sunrise (polar night or day)
    std::optional<TimeOfDay> set;
    std::optional<TimeOfDay> length;  // only with both a rise and a later set
};

struct MoonDay {
    std::optional<TimeOfDay> rise;
    std::optional<TimeOfDay> set;
    // "полнолуние", "растущая луна, возраст 5 дн." …
    std::string phase;
};

// The sun and the moon of consecutive days. The positions are computed once on a coarse grid
// of instants and interpolated between, so a whole year takes a fraction of a second.
class Ephemeris {
  public:
    Ephemeris(const Date& first, int days, const Place& place);

    // Days outside the span the ephemeris was made for raise std::out_of_range.
    SunDay sunOn(const Date& date) const;
    MoonDay moonOn(const Date& date) const;

    struct Direction {
        double x, y, z;  // unit vector, equatorial coordinates of date
    };

  private:
    // Directions on a grid of instants, interpolated between.
    struct Track {
        Track(double from, double to, double gridStep, Direction (*position)(double));
        Direction at(double jd) const;

        double start;
        double step;
        std::vector<Direction> points;
    };

    struct RiseAndSet {
        std::optional<TimeOfDay> rise;
        std::optional<TimeOfDay> set;
    };

    double localMidnight(const Date& date) const;
    void requireSpan(double midnight) const;
    // The local times of a body's first rise and set on the day starting at `midnight`; its
    // centre stands `horizonDegrees` from the geometric horizon when it touches the horizon.
    RiseAndSet riseAndSet(const Track& body, double horizonDegrees, double midnight) const;
    std::string phaseText(double midnight) const;

    Place place_;
    double start_;  // Julian day of the local midnight starting the first day
    double end_;    // … and ending the last
    Track sun_;
    Track moon_;
};

// One day on its own (an ephemeris of that day).
SunDay sunOn(const Date& date, const Place& place);
MoonDay moonOn(const Date& date, const Place& place);

}  // namespace zorvel::sky
