// zorvel-data: builds the program folder's data files from the text sources in data/.

#include <charconv>
#include <chrono>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "build.h"

namespace {

using zorvel::datatool::BuildOptions;

constexpr const char* kHelp = R"(Usage: zorvel-data --out DIR [options]

Builds the data files of a Zorvel program folder:
  main.dat     the calendar of 366 days ("Т_Календарь") and the weather regions ("T_Weather")
  mydates.mdb  the personal dates ("Т_МоиДаты"), empty unless --mydates is given
  sgroup.adm   the workgroup file with the account of the configuration
  names.htm    every name of the name-day table with its days, alphabetically
Each file is built under a temporary name and renamed when complete.

Options:
  --out DIR              folder to write into (created when missing); required
  --data DIR             folder of the sources: DIR/calendar/01.tsv … 12.tsv (one line per
                         day: day, holiday 0/1, name days, notable date, motto, text of the
                         day, TAB-separated, UTF-8, "#" starts a comment line) and
                         DIR/weather.tsv (station, English name, Russian name, region code,
                         regional centre, its latitude, longitude and UTC offset); default
                         "data"
  --config FILE          config.ini whose WorkgroupUser and WorkgroupPassword become the
                         account of sgroup.adm; default DATA/../share/zorvel/config.ini
  --mydates FILE         personal dates to put into mydates.mdb: day, month, description
  --lat DEGREES          latitude of the place for sun and moon, north positive (55.7558)
  --lon DEGREES          longitude, east positive (37.6173)
  --utc-offset HOURS     local standard time minus UTC, in hours (3)
  --moon-year YEAR       year of the sun's and moon's rises, sets and the moon's phases (the
                         current year); each run of zorvel recomputes them for its own year
                         and the user's region, so this only saves that work in one year
  --allow-missing-days   give a missing month file or day empty texts (with a warning)
                         instead of failing
  --help                 show this text

A bad source stops the tool with "file:line: message" and no file is written.
)";

std::optional<double> number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0')
        return std::nullopt;
    return value;
}

int currentYear() {
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day(today).year());
}

// Fills `options` from the command line; false (after a message) when it cannot.
bool parseArguments(int argc, char** argv, BuildOptions& options, bool& help) {
    options.dataDir = "data";
    options.moonYear = currentYear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        if (arg == "--allow-missing-days") {
            options.allowMissingDays = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "zorvel-data: " << arg << " needs a value (see --help)\n";
            return false;
        }
        const char* value = argv[++i];
        std::optional<double> n = number(value);
        if (arg == "--out") {
            options.outDir = value;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--config") {
            options.configFile = value;
        } else if (arg == "--mydates") {
            options.myDatesFile = value;
        } else if (arg == "--lat" && n && *n >= -90 && *n <= 90) {
            options.place.latitude = *n;
        } else if (arg == "--lon" && n && *n >= -180 && *n <= 180) {
            options.place.longitude = *n;
        } else if (arg == "--utc-offset" && n && *n >= -12 && *n <= 14) {
            options.place.utcOffset = *n;
        } else if (arg == "--moon-year" && n && *n >= 1900 && *n <= 2200 &&
                   *n == static_cast<int>(*n)) {
            options.moonYear = static_cast<int>(*n);
        } else {
            std::cerr << "zorvel-data: bad option or value: " << arg << " " << value
                      << " (see --help)\n";
            return false;
        }
    }
    if (options.outDir.empty()) {
        std::cerr << "zorvel-data: --out is required (see --help)\n";
        return false;
    }
    if (options.configFile.empty())
        options.configFile = options.dataDir / ".." / "share" / "zorvel" / "config.ini";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    BuildOptions options;
    bool help = false;
    if (!parseArguments(argc, argv, options, help))
        return 2;
    if (help) {
        std::cout << kHelp;
        return 0;
    }
    try {
        zorvel::datatool::buildDataFiles(options, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "zorvel-data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
