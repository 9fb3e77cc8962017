#include "build.h"

#include <ostream>

#include "data/database_files.h"
#include "data/schema.h"
#include "data/workgroup.h"
#include "names_page.h"
#include "run/program_files.h"
#include "sky/sky_refresh.h"

namespace zorvel::datatool {
namespace {

using data::Value;

Value textOrNull(const std::string& text) {
    return text.empty() ? Value() : Value(text);
}

}  // namespace

std::vector<std::vector<Value>> calendarRows(const std::vector<DayText>& days, const Place& place,
                                             int moonYear) {
    const std::vector<sky::SkyFields> sky = sky::skyFields(moonYear, place);
    std::vector<std::vector<Value>> rows;
    for (int code = 0; code < 366; ++code) {
        const auto at = static_cast<std::size_t>(code);
        const DayText& text = days[at];
        std::vector<Value> row{Value(std::int64_t{code}), Value(addDays(Date{2000, 1, 1}, code)),
                               Value(text.holiday)};
        row.insert(row.end(), sky[at].begin(), sky[at].end());
        for (const std::string* field : {&text.names, &text.notable, &text.motto, &text.text})
            row.push_back(textOrNull(*field));
        rows.push_back(std::move(row));
    }
    return rows;
}

void buildDataFiles(const BuildOptions& options, std::ostream& messages) {
    // Every source is read and checked before the first file is written.
    std::vector<std::string> warnings;
    const std::vector<DayText> days =
        readCalendar(options.dataDir / "calendar", options.allowMissingDays, warnings);
    for (const auto& warning : warnings)
        messages << "warning: " << warning << "\n";
    WeatherTables weatherTables = splitWeather(readWeather(options.dataDir / "weather.tsv"));
    data::TableContent weather{&data::weatherTableSpec(), std::move(weatherTables.regions)};
    data::TableContent places{&data::regionPlaceTableSpec(), std::move(weatherTables.places)};
    data::TableContent myDates{&data::myDatesTableSpec(), {}};
    if (!options.myDatesFile.empty())
        myDates.rows = readMyDates(options.myDatesFile);
    const data::Account account = readAccount(options.configFile);
    data::TableContent calendar{&data::calendarTableSpec(),
                                calendarRows(days, options.place, options.moonYear)};

    std::filesystem::create_directories(options.outDir);
    const std::string workgroup = data::newWorkgroupId();
    // Users who chose no region run with Moscow: a file made for it needs no recomputation
    // in its own year.
    const std::string_view choice = options.place == Place{} ? sky::kDefaultChoice : "custom";
    data::writeDatabaseFile(
        options.outDir / kMainDbFile, workgroup, {calendar, weather, places},
        {{std::string(sky::kStampKey), sky::stampText(options.moonYear, choice, options.place)}});
    data::writeDatabaseFile(options.outDir / kMyDatesDbFile, workgroup, {myDates});
    data::writeWorkgroupFile(options.outDir / kWorkgroupFile, workgroup, {account});
    writeNamesPage(options.outDir / "names.htm", days);
}

}  // namespace zorvel::datatool
