/*
 * Recomputes the calendar table's sun and moon columns when the stamp in the meta table doesn't
 * match the current year and region choice. KeepSkyCurrent drives the work: placeChoice reduces
 * two settings to a short string, stampIsCurrent compares it with the stored stamp, and on a
 * mismatch listedRegions and chosenRegion turn it into coordinates for rewriteSkyColumns. An
 * "index N" choice is a position in the name-sorted list, so a change to the sort order changes
 * which region a stored index means. Columns and stamp are written in one transaction, so the
 * stamp describes what the columns hold.
 */
#include "sky/sky_refresh.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/cp1251.h"
#include "common/errors.h"
#include "data/database_files.h"
#include "data/schema.h"
#include "data/sqlite_handle.h"
#include "run/run_state.h"

namespace zorvel::sky {
namespace {

namespace sql = data::sqlite;
using data::Value;

// The whole text must be one number: "55.75 N" and an empty text both give nullopt. from_chars
// ignores the locale, so the decimal separator is a point.
std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Takes a minus sign too, so callers that need a position check the sign themselves.
std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The settings window's order of region names.
std::string sortKey(std::string_view name) {
    std::string key;
    const std::string lower = toLowerRu(name);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower[i] == '-' || lower[i] == '\'')
            continue;
        // "ё" takes two bytes in UTF-8, so two are compared and the extra ++i steps over the
        // second. Near the end of the string compare() shortens the range instead of failing.
        if (lower.compare(i, 2, "ё") == 0) {
            key += "е";
            ++i;
            continue;
        }
        key += lower[i];
    }
    return key;
}

// Reads three consecutive columns from `first`. One unreadable value discards the whole place, so
// a region never gets half its coordinates.
std::optional<Place> placeOf(const sql::Statement& row, int first) {
    const auto latitude = number(row.text(first));
    const auto longitude = number(row.text(first + 1));
    const auto offset = number(row.text(first + 2));
    if (!latitude || !longitude || !offset)
        return std::nullopt;
    return Place{*latitude, *longitude, *offset};
}

// The result has two columns without the place table and five with it; listedRegions tells the
// cases apart by that count. The LEFT JOIN keeps weather rows that have no place, as dropping them
// would shift the positions "index N" refers to.
std::string regionsQuery(sqlite3* db) {
    const std::string weather = sql::quoted(data::kWeatherTable);
    if (!sql::hasTable(db, data::kRegionPlaceTable))
        return "SELECT StationIndex, NameRussian FROM " + weather + " ORDER BY rowid";
    return "SELECT w.StationIndex, w.NameRussian, p.Latitude, p.Longitude, p.UtcOffset FROM " +
           weather + " AS w LEFT JOIN " + sql::quoted(data::kRegionPlaceTable) +
           " AS p ON p.NameRussian = w.NameRussian ORDER BY w.rowid";
}

std::string coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The sign is always written and trailing zeros are dropped: 3.0 gives "+3", 5.5 gives "+5.5".
std::string offsetText(double hours) {
    char text[32];
    std::snprintf(text, sizeof text, "%+g", hours);
    return text;
}

Value timeOrNull(const std::optional<TimeOfDay>& time) {
    return time ? Value(*time) : Value();
}

Value textOrNull(const std::string& text) {
    return text.empty() ? Value() : Value(text);
}

// The six sky columns are fields 3 to 8 of the table's specification, in the order of SkyFields,
// and field 0 is the record code. Reordering either side would write values into the wrong
// columns. The code is the seventh parameter, after the six values.
std::string updateSql() {
    std::string text = "UPDATE " + sql::quoted(data::kCalendarTable) + " SET ";
    const auto& fields = data::calendarTableSpec().fields;
    for (std::size_t i = 0; i < std::tuple_size_v<SkyFields>; ++i)
        text += (i > 0 ? ", " : "") + sql::quoted(fields[3 + i].name) + " = ?";
    return text + " WHERE " + sql::quoted(fields[0].name) + " = ?";
}

void writeStamp(sqlite3* db, std::string_view stamp) {
    sql::Statement insert(db, "INSERT OR REPLACE INTO " + sql::quoted(sql::kMetaTable) +
                                  " (key, value) VALUES (?1, ?2)");
    insert.bind(1, kStampKey);
    insert.bind(2, stamp);
    insert.step();
}

}  // namespace

std::string placeChoice(std::string_view weatherIndex, std::string_view weatherUrl) {
    // A valid index wins over the station; a negative or unreadable one falls through to it.
    if (const auto position = wholeNumber(weatherIndex); position && *position >= 0)
        return "index " + std::to_string(*position);
    if (!weatherUrl.empty())
        return "station " + std::string(weatherUrl);
    return std::string(kDefaultChoice);
}

Region defaultRegion() {
    return {"Москва", Place{}};
}

std::vector<WeatherRegion> listedRegions(sqlite3* db) {
    sql::Statement select(db, regionsQuery(db));
    const bool withPlace = select.columnCount() == 5;
    std::vector<WeatherRegion> regions;
    while (select.step()) {
        // regions.size() is read before the row is added, so it is the row's number from 0. It has
        // to be recorded here because the sort below loses the table order.
        regions.push_back({select.text(0), select.text(1),
                           withPlace ? placeOf(select, 2) : std::nullopt, regions.size()});
    }
    std::stable_sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) {
        return sortKey(a.name) < sortKey(b.name);
    });
    return regions;
}

Region chosenRegion(const std::vector<WeatherRegion>& regions, std::string_view choice) {
    const WeatherRegion* found = nullptr;
    if (choice.starts_with("index ")) {
        const auto position = wholeNumber(choice.substr(6));
        // Only the upper bound is tested: placeChoice writes no negative index. A position past
        // the end leaves `found` null and ends in the default region.
        if (position && *position < static_cast<long>(regions.size()))
            found = &regions[static_cast<std::size_t>(*position)];
    } else if (choice.starts_with("station ")) {
        // The first of the table's rows with that station, as the window finds it.
        for (const auto& region : regions) {
            // The list is sorted by name, so the first match in it need not be the first in the
            // table; the lowest tableRow decides.
            if (region.station == choice.substr(8) &&
                (found == nullptr || region.tableRow < found->tableRow))
                found = &region;
        }
    }
    if (found == nullptr || !found->place)
        return defaultRegion();
    return {found->name, *found->place};
}

std::string stampText(int year, std::string_view choice, const Place& place) {
    return std::to_string(year) + "\t" + std::string(choice) + "\t" + coordinate(place.latitude) +
           "\t" + coordinate(place.longitude) + "\t" + offsetText(place.utcOffset);
}

bool stampIsCurrent(sqlite3* db, int year, std::string_view choice) {
    const auto stamp = sql::metaValue(db, sql::kMetaTable, kStampKey);
    if (!stamp)
        return false;
    // Only year and choice are compared, so edited coordinates of the same region don't trigger a
    // recomputation. The closing tab keeps "index 1" from matching a stamp for "index 12".
    const std::string head = std::to_string(year) + "\t" + std::string(choice) + "\t";
    return stamp->starts_with(head);
}

std::vector<SkyFields> skyFields(int year, const Place& place) {
    const Ephemeris ephemeris(Date{year, 1, 1}, isLeapYear(year) ? 366 : 365, place);
    std::vector<SkyFields> rows;
    for (int code = 0; code < 366; ++code) {
        // Codes count the days of a leap year, 2000, whatever `year` is: code 59 is 29 February
        // and code 60 is 1 March in common years too.
        const Date day = addDays(Date{2000, 1, 1}, code);
        // 29 February of a common year: the sun of the day after 28 February, no moon.
        const Date date{year, day.month, day.day};
        const SunDay sun = ephemeris.sunOn(date);
        const MoonDay moon = isValidDate(date) ? ephemeris.moonOn(date) : MoonDay{};
        rows.push_back({timeOrNull(sun.rise), timeOrNull(sun.set), timeOrNull(sun.length),
                        timeOrNull(moon.rise), timeOrNull(moon.set), textOrNull(moon.phase)});
    }
    return rows;
}

void rewriteSkyColumns(sqlite3* db, int year, const Place& place, std::string_view choice) {
    // The slow computation comes before the transaction opens, so the database isn't held while it
    // runs.
    const std::vector<SkyFields> rows = skyFields(year, place);
    sql::Transaction transaction(db);
    // A file older than the calendar's indexes gets them with this write of ours.
    data::addSearchIndexes(db, data::kCalendarTable);
    sql::Statement update(db, updateSql());
    for (std::size_t code = 0; code < rows.size(); ++code) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        update.reset();
        for (std::size_t i = 0; i < rows[code].size(); ++i) {
            // The first five fields are times and the sixth is the moon's phase text.
            const auto kind = i < 5 ? data::FieldKind::kTime : data::FieldKind::kText;
            sql::bindValue(update, static_cast<int>(i + 1), rows[code][i], kind);
        }
        update.bind(static_cast<int>(rows[code].size() + 1), static_cast<std::int64_t>(code));
        update.step();
    }
    writeStamp(db, stampText(year, choice, place));
    transaction.commit();
}

void KeepSkyCurrent(RunState& rs) {
    // Nothing is written in safe mode or without both the main database and the calendar
    // recordset, which is needed for the requery below.
    if (rs.SafeMode || !rs.MainDb || !rs.CalendarRs)
        return;
    try {
        sqlite3* db = rs.MainDb->connection();
        const int year = rs.today().year;
        const std::string choice =
            placeChoice(rs.settings.stored(SettingKey::WeatherIndex).value_or(""),
                        rs.settings.stored(SettingKey::WeatherURL).value_or(""));
        // Tested before the regions are read and sorted, which keeps a run with current columns
        // cheap.
        if (stampIsCurrent(db, year, choice))
            return;
        const Region region = chosenRegion(listedRegions(db), choice);
        rewriteSkyColumns(db, year, region.place, choice);
        // The recordset was opened before the update, so it is queried again to show the new
        // times.
        rs.CalendarRs->Requery();
        rs.log("Пересчитаны восход и заход Солнца и Луны на " + std::to_string(year) +
               " год для региона «" + region.name + "» (" + coordinate(region.place.latitude) +
               ", " + coordinate(region.place.longitude) + ", UTC" +
               offsetText(region.place.utcOffset) + ")");
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "KeepSkyCurrent"));
    }
}

}  // namespace zorvel::sky
