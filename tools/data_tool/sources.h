#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/workgroup.h"

// The text sources of the data files: the day texts of data/calendar/MM.tsv, the weather
// regions of data/weather.tsv, optional personal dates, and the account of a config.ini.
namespace zorvel::datatool {

// A source the tool refuses; the message starts with "file:line: ".
class SourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DayText {
    bool present = false;
    bool holiday = false;
    std::string names;    // Именинники
    std::string notable;  // ЗнаменатДата
    std::string motto;    // ДевизДня
    std::string text;     // Текст
};

// The 366 days by record code from the twelve month files of `folder`. With `allowMissing` a
// missing file or day gives empty texts (each reported in `warnings`); without it, an error.
std::vector<DayText> readCalendar(const std::filesystem::path& folder, bool allowMissing,
                                  std::vector<std::string>& warnings);

// Rows of "T_Weather": station, English name, Russian name, region code, regional centre (Null
// for a federal city, whose line may end before that column), and where the line goes on, the
// centre's latitude, longitude and UTC offset.
std::vector<std::vector<data::Value>> readWeather(const std::filesystem::path& file);

// The rows of readWeather as the file keeps them: the regions of "T_Weather" (five fields) and
// the places of "T_RegionPlace" (Russian name, latitude, longitude, UTC offset).
struct WeatherTables {
    std::vector<std::vector<data::Value>> regions;
    std::vector<std::vector<data::Value>> places;
};
WeatherTables splitWeather(std::vector<std::vector<data::Value>> rows);

// Rows of "Т_МоиДаты" from lines "day TAB month TAB description".
std::vector<std::vector<data::Value>> readMyDates(const std::filesystem::path& file);

// `WorkgroupUser` and `WorkgroupPassword` of a config.ini.
data::Account readAccount(const std::filesystem::path& configFile);

bool isValidUtf8(std::string_view text);

}  // namespace zorvel::datatool
