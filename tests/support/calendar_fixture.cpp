#include "calendar_fixture.h"

#include <string_view>

namespace zorvel::testing {
namespace {

struct HolidayDay {
    int month;
    int day;
};

constexpr HolidayDay kHolidays[] = {{1, 1}, {1, 7}, {2, 23}, {3, 8},
                                    {5, 1}, {5, 9}, {6, 12}, {11, 4}};

constexpr std::string_view kPhases[] = {"Новолуние", "Первая четверть", "Полнолуние",
                                        "Последняя четверть"};

bool isHoliday(const Date& date) {
    for (const auto& holiday : kHolidays) {
        if (holiday.month == date.month && holiday.day == date.day)
            return true;
    }
    return false;
}

TimeOfDay minutesToTime(int minutes) {
    return TimeOfDay{minutes / 60, minutes % 60, 0};
}

}  // namespace

CalendarDay calendarDay(int code) {
    CalendarDay day;
    day.code = code;
    day.date = addDays(Date{2000, 1, 1}, code);
    day.holiday = isHoliday(day.date);
    // Sun times drift with the code so that neighbouring days differ and minutes below ten
    // (which need their leading zero) occur.
    const int sunriseMinutes = 6 * 60 + code % 120;
    const int sunsetMinutes = 17 * 60 + (code * 7) % 180;
    day.sunrise = minutesToTime(sunriseMinutes);
    day.sunset = minutesToTime(sunsetMinutes);
    day.dayLength = minutesToTime(sunsetMinutes - sunriseMinutes);
    day.moonrise = minutesToTime((code * 50) % (24 * 60));
    day.moonset = minutesToTime((code * 50 + 12 * 60) % (24 * 60));
    day.moonPhase = std::string(kPhases[static_cast<std::size_t>(code / 7 % 4)]);
    const std::string when = formatDate(day.date, "d mmmm");
    day.names = "Именинники " + when;
    day.notable = "Событие " + when;
    day.motto = "Девиз дня " + when;
    day.text = "Текст дня " + when;
    return day;
}

data::TableRows calendarTable() {
    data::TableRows table;
    table.columns = {"КодЗаписи",     "ДатаСрабатывания", "ПраздникВыходной", "СолнцеВосход",
                     "СолнцеЗаход",   "ДолготаДня",       "ЛунаВосход",       "ЛунаЗаход",
                     "ЛунаСостояние", "Именинники",       "ЗнаменатДата",     "ДевизДня",
                     "Текст"};
    for (int code = 0; code < 366; ++code) {
        const CalendarDay day = calendarDay(code);
        table.rows.push_back(
            {data::Value(std::int64_t{code}), data::Value(day.date), data::Value(day.holiday),
             data::Value(day.sunrise), data::Value(day.sunset), data::Value(day.dayLength),
             data::Value(day.moonrise), data::Value(day.moonset), data::Value(day.moonPhase),
             data::Value(day.names), data::Value(day.notable), data::Value(day.motto),
             data::Value(day.text)});
    }
    return table;
}

std::unique_ptr<data::MemoryRecordset> calendarRecordset() {
    return std::make_unique<data::MemoryRecordset>(calendarTable());
}

data::TableRows myDatesTable(const std::vector<PersonalDate>& dates) {
    data::TableRows table;
    table.columns = {"День", "Месяц", "Описание"};
    for (const auto& date : dates) {
        table.rows.push_back({data::Value(std::int64_t{date.day}),
                              data::Value(std::int64_t{date.month}), date.description});
    }
    return table;
}

std::unique_ptr<data::MemoryRecordset> myDatesRecordset(const std::vector<PersonalDate>& dates) {
    return std::make_unique<data::MemoryRecordset>(myDatesTable(dates));
}

}  // namespace zorvel::testing
