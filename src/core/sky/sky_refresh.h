#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"
#include "sky/sky.h"

struct sqlite3;

// Keeping the sun and moon columns of the calendar table for this year and the user's place.
// The data file records which year and place its columns hold (a row of its meta table), so
// a run with current columns pays one small query.
namespace zorvel {
struct RunState;
}

namespace zorvel::sky {

// The meta key of the record "year TAB choice TAB latitude TAB longitude TAB UTC offset".
inline constexpr std::string_view kStampKey = "sky";
// The choice of a user who chose no region: Moscow.
inline constexpr std::string_view kDefaultChoice = "default";

// The region the settings window stored: "index N" (its position in the window's sorted list
// of regions), else "station CODE" (its weather station), else kDefaultChoice.
std::string placeChoice(std::string_view weatherIndex, std::string_view weatherUrl);

struct Region {
    std::string name;  // NameRussian of the weather table
    Place place;
};

// Moscow.
Region defaultRegion();

// The weather rows of the file as the settings window lists them: sorted by name, letter case
// aside, Ё as Е, hyphens and apostrophes left out; equal names keep the table's order. Regions
// without a row in the place table (or in a file made before it) have no place.
struct WeatherRegion {
    std::string station;
    std::string name;
    std::optional<Place> place;
    std::size_t tableRow = 0;  // position in the table, from 0
};
std::vector<WeatherRegion> listedRegions(sqlite3* db);

// The region of a choice; Moscow when the choice names no region with coordinates.
Region chosenRegion(const std::vector<WeatherRegion>& regions, std::string_view choice);

std::string stampText(int year, std::string_view choice, const Place& place);
// True when the file's columns hold this year for this choice.
bool stampIsCurrent(sqlite3* db, int year, std::string_view choice);

// The sun and moon fields of the 366 calendar records (by record code) for a year and place:
// СолнцеВосход, СолнцеЗаход, ДолготаДня, ЛунаВосход, ЛунаЗаход, ЛунаСостояние. 29 February of a
// common year has no moon.
using SkyFields = std::array<data::Value, 6>;
std::vector<SkyFields> skyFields(int year, const Place& place);

// Writes the fields and the record of their year and place, in one transaction.
void rewriteSkyColumns(sqlite3* db, int year, const Place& place, std::string_view choice);

// The run's step: recomputes the columns when they hold another year or place, logs one line
// about it (or about a failure) and leaves the run to go on.
void KeepSkyCurrent(RunState& rs);

}  // namespace zorvel::sky
