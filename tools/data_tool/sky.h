#pragma once

#include <optional>
#include <string>

#include "common/dates.h"

// Sun and moon over a place, in local standard time rounded to the minute (libnova).
namespace zorvel::datatool {

struct Place {
    double latitude = 55.7558;   // degrees north
    double longitude = 37.6173;  // degrees east
    double utcOffset = 3.0;      // hours of local standard time ahead of UTC
};

struct SunDay {
    std::optional<TimeOfDay> rise;  // none on a day without sunrise
    std::optional<TimeOfDay> set;
    std::optional<TimeOfDay> length;
};

struct MoonDay {
    std::optional<TimeOfDay> rise;
    std::optional<TimeOfDay> set;
    // "полнолуние", "растущая луна, возраст 5 дн." …
    std::string phase;
};

SunDay sunOn(const Date& date, const Place& place);
MoonDay moonOn(const Date& date, const Place& place);

}  // namespace zorvel::datatool
