#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "data/database.h"
#include "sky.h"
#include "sources.h"

// Building the program folder's data files from the text sources.
namespace zorvel::datatool {

struct BuildOptions {
    std::filesystem::path dataDir;  // holds calendar/MM.tsv and weather.tsv
    std::filesystem::path outDir;
    std::filesystem::path configFile;
    std::filesystem::path myDatesFile;  // empty: an empty table of personal dates
    Place place;
    int moonYear = 2000;
    bool allowMissingDays = false;
};

// The 366 rows of "Т_Календарь": texts from `days`, the sun and moon of `moonYear` (29 February
// of a common year has no moon values). The run recomputes them for its own year and place.
std::vector<std::vector<data::Value>> calendarRows(const std::vector<DayText>& days,
                                                   const Place& place, int moonYear);

// Writes "main.dat", "mydates.mdb", "sgroup.adm" and "names.htm" into the output folder;
// warnings about days left empty go to `messages`.
void buildDataFiles(const BuildOptions& options, std::ostream& messages);

}  // namespace zorvel::datatool
