#include "data/schema.h"

#include <array>

#include "common/cp1251.h"

namespace zorvel::data {
namespace {

constexpr std::array kCalendarFields{
    FieldSpec{"КодЗаписи", FieldKind::kInteger},
    FieldSpec{"ДатаСрабатывания", FieldKind::kDate},
    FieldSpec{"ПраздникВыходной", FieldKind::kTruth},
    FieldSpec{"СолнцеВосход", FieldKind::kTime},
    FieldSpec{"СолнцеЗаход", FieldKind::kTime},
    FieldSpec{"ДолготаДня", FieldKind::kTime},
    FieldSpec{"ЛунаВосход", FieldKind::kTime},
    FieldSpec{"ЛунаЗаход", FieldKind::kTime},
    FieldSpec{"ЛунаСостояние", FieldKind::kText},
    FieldSpec{"Именинники", FieldKind::kText},
    FieldSpec{"ЗнаменатДата", FieldKind::kText},
    FieldSpec{"ДевизДня", FieldKind::kText},
    FieldSpec{"Текст", FieldKind::kText},
};

// The day and week pages find a day's record by its code, the month page by its date.
constexpr std::array<std::string_view, 1> kCalendarCodeFields{"КодЗаписи"};
constexpr std::array<std::string_view, 1> kCalendarDateFields{"ДатаСрабатывания"};
constexpr std::array kCalendarIndexes{
    SearchIndex{"zorvel_calendar_by_code", kCalendarCodeFields},
    SearchIndex{"zorvel_calendar_by_date", kCalendarDateFields},
};

constexpr std::array kMyDatesFields{
    FieldSpec{"День", FieldKind::kInteger},
    FieldSpec{"Месяц", FieldKind::kInteger},
    FieldSpec{"Описание", FieldKind::kText},
};

// Personal dates are looked up by day and month, 39 times for a run's three pages.
constexpr std::array<std::string_view, 2> kMyDatesDayFields{"День", "Месяц"};
constexpr std::array kMyDatesIndexes{SearchIndex{"zorvel_mydates_by_day", kMyDatesDayFields}};

// Read by position: station code, English name, NameRussian, region code, regional centre.
constexpr std::array kWeatherFields{
    FieldSpec{"StationIndex", FieldKind::kText},   FieldSpec{"NameEnglish", FieldKind::kText},
    FieldSpec{"NameRussian", FieldKind::kText},    FieldSpec{"RegionCode", FieldKind::kText},
    FieldSpec{"RegionalCentre", FieldKind::kText},
};

// The place of a region's centre for sun and moon, by the region's NameRussian: degrees north
// and east as decimal text, and the hours its standard time is ahead of UTC.
constexpr std::array kRegionPlaceFields{
    FieldSpec{"NameRussian", FieldKind::kText},
    FieldSpec{"Latitude", FieldKind::kText},
    FieldSpec{"Longitude", FieldKind::kText},
    FieldSpec{"UtcOffset", FieldKind::kText},
};

const TableLayout kCalendar{kCalendarTable, kCalendarFields, kCalendarIndexes};
const TableLayout kMyDates{kMyDatesTable, kMyDatesFields, kMyDatesIndexes};
const TableLayout kWeather{kWeatherTable, kWeatherFields};
const TableLayout kRegionPlace{kRegionPlaceTable, kRegionPlaceFields};
const std::array kLayouts{&kCalendar, &kMyDates, &kWeather, &kRegionPlace};

}  // namespace

const TableLayout& calendarTableSpec() {
    return kCalendar;
}
const TableLayout& myDatesTableSpec() {
    return kMyDates;
}
const TableLayout& weatherTableSpec() {
    return kWeather;
}
const TableLayout& regionPlaceTableSpec() {
    return kRegionPlace;
}

const TableLayout* knownLayout(std::string_view table) {
    for (const TableLayout* layout : kLayouts) {
        if (layout->name == table)
            return layout;
    }
    return nullptr;
}

std::optional<FieldKind> knownFieldKind(std::string_view table, std::string_view field) {
    // The files spell the names as the layouts do; other letter cases are the rare case.
    if (const TableLayout* layout = knownLayout(table)) {
        for (const auto& f : layout->fields) {
            if (f.name == field)
                return f.kind;
        }
    }
    const std::string wantedTable = toLowerRu(table);
    const std::string wantedField = toLowerRu(field);
    for (const TableLayout* layout : kLayouts) {
        if (toLowerRu(layout->name) != wantedTable)
            continue;
        for (const auto& f : layout->fields) {
            if (toLowerRu(f.name) == wantedField)
                return f.kind;
        }
    }
    return std::nullopt;
}

}  // namespace zorvel::data
