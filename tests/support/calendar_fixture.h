#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/dates.h"
#include "data/memory_recordset.h"

// In-memory stand-ins for the two calendar tables, so page writers can be tested without any
// database file.
namespace zorvel::testing {

// One record of the test calendar "Т_Календарь". The texts are simple and name their day
// ("Девиз дня 5 марта"), so a page shows at a glance which record it printed.
struct CalendarDay {
    int code = 0;  // КодЗаписи
    Date date;     // ДатаСрабатывания, in 2000
    bool holiday = false;
    TimeOfDay sunrise;
    TimeOfDay sunset;
    TimeOfDay dayLength;
    TimeOfDay moonrise;
    TimeOfDay moonset;
    std::string moonPhase;
    std::string names;
    std::string notable;
    std::string motto;
    std::string text;
};

// The record with the given code (0 … 365).
CalendarDay calendarDay(int code);

// All 366 records in day order, with the table's columns.
data::TableRows calendarTable();
std::unique_ptr<data::MemoryRecordset> calendarRecordset();

// One record of "Т_МоиДаты"; a Null description stands for an empty field.
struct PersonalDate {
    int day = 1;
    int month = 1;
    data::Value description;
};

data::TableRows myDatesTable(const std::vector<PersonalDate>& dates);
std::unique_ptr<data::MemoryRecordset> myDatesRecordset(const std::vector<PersonalDate>& dates);

}  // namespace zorvel::testing
