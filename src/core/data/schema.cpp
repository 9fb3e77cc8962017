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

constexpr std::array kMyDatesFields{
    FieldSpec{"День", FieldKind::kInteger},
    FieldSpec{"Месяц", FieldKind::kInteger},
    FieldSpec{"Описание", FieldKind::kText},
};

// Read by position: station code, English name, NameRussian, region code, regional centre.
constexpr std::array kWeatherFields{
    FieldSpec{"StationIndex", FieldKind::kText},   FieldSpec{"NameEnglish", FieldKind::kText},
    FieldSpec{"NameRussian", FieldKind::kText},    FieldSpec{"RegionCode", FieldKind::kText},
    FieldSpec{"RegionalCentre", FieldKind::kText},
};

const TableSpec kCalendar{kCalendarTable, kCalendarFields};
const TableSpec kMyDates{kMyDatesTable, kMyDatesFields};
const TableSpec kWeather{kWeatherTable, kWeatherFields};

}  // namespace

const TableSpec& calendarTableSpec() {
    return kCalendar;
}
const TableSpec& myDatesTableSpec() {
    return kMyDates;
}
const TableSpec& weatherTableSpec() {
    return kWeather;
}

std::optional<FieldKind> knownFieldKind(std::string_view table, std::string_view field) {
    const std::string wantedTable = toLowerRu(table);
    const std::string wantedField = toLowerRu(field);
    for (const TableSpec* spec : {&kCalendar, &kMyDates, &kWeather}) {
        if (toLowerRu(spec->name) != wantedTable)
            continue;
        for (const auto& f : spec->fields) {
            if (toLowerRu(f.name) == wantedField)
                return f.kind;
        }
    }
    return std::nullopt;
}

}  // namespace zorvel::data
