#include "build.h"

#include <ostream>

#include "data/database_files.h"
#include "data/schema.h"
#include "data/workgroup.h"
#include "names_page.h"

namespace zorvel::datatool {
namespace {

using data::Value;

Value timeOrNull(const std::optional<TimeOfDay>& time) {
    return time ? Value(*time) : Value();
}

Value textOrNull(const std::string& text) {
    return text.empty() ? Value() : Value(text);
}

}  // namespace

std::vector<std::vector<Value>> calendarRows(const std::vector<DayText>& days, const Place& place,
                                             int moonYear) {
    std::vector<std::vector<Value>> rows;
    for (int code = 0; code < 366; ++code) {
        const Date date = addDays(Date{2000, 1, 1}, code);
        const DayText& text = days[static_cast<std::size_t>(code)];
        const SunDay sun = sunOn(date, place);
        const Date moonDate{moonYear, date.month, date.day};
        MoonDay moon;
        if (isValidDate(moonDate))
            moon = moonOn(moonDate, place);
        rows.push_back({Value(std::int64_t{code}), Value(date), Value(text.holiday),
                        timeOrNull(sun.rise), timeOrNull(sun.set), timeOrNull(sun.length),
                        timeOrNull(moon.rise), timeOrNull(moon.set), textOrNull(moon.phase),
                        textOrNull(text.names), textOrNull(text.notable), textOrNull(text.motto),
                        textOrNull(text.text)});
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
    data::TableContent weather{&data::weatherTableSpec(),
                               readWeather(options.dataDir / "weather.tsv")};
    data::TableContent myDates{&data::myDatesTableSpec(), {}};
    if (!options.myDatesFile.empty())
        myDates.rows = readMyDates(options.myDatesFile);
    const data::Account account = readAccount(options.configFile);
    data::TableContent calendar{&data::calendarTableSpec(),
                                calendarRows(days, options.place, options.moonYear)};

    std::filesystem::create_directories(options.outDir);
    const std::string workgroup = data::newWorkgroupId();
    data::writeDatabaseFile(options.outDir / "main.dat", workgroup, {calendar, weather});
    data::writeDatabaseFile(options.outDir / "mydates.mdb", workgroup, {myDates});
    data::writeWorkgroupFile(options.outDir / "sgroup.adm", workgroup, {account});
    writeNamesPage(options.outDir / "names.htm", days);
}

}  // namespace zorvel::datatool
