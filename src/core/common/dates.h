#pragma once

#include <optional>
#include <string>
#include <string_view>

// Calendar dates with the fixed Russian names and date patterns the pages print.
namespace zorvel {

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
    friend auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};

struct DateTime {
    Date date;
    TimeOfDay time;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(const Date& date);

// Days since 1970-01-01 and back.
long long toSerial(const Date& date);
Date fromSerial(long long serial);

Date addDays(const Date& date, long long days);
long long daysBetween(const Date& from, const Date& to);

// Sunday 1 … Saturday 7.
int weekdayNumber(const Date& date);

// The key of a date's record in the calendar table: its place in a leap year from 0.
int dayRecordCode(const Date& date);

// Russian names: "Декабрь", "декабря", "понедельник".
std::string monthNameNominative(int month);
std::string monthNameGenitive(int month);
std::string weekdayName(int weekdayNumber);

// Patterns: "dd.mm.yyyy" (short date), "d mmmm", "d mmmm yyyy", "mmmm", "dddd", "ddmmmm", "d",
// "dd", "w", "mm", "mmdd", "mm-yyyy", "d-m-yyyy", "yyyy". Unknown letters are copied.
std::string formatDate(const Date& date, std::string_view pattern);
// The same, appended to `out`.
void appendFormattedDate(std::string& out, const Date& date, std::string_view pattern);

// The system short-date text: "05.03.2024".
std::string shortDate(const Date& date);

// "h:nn": hour without and minutes with a leading zero.
std::string formatTime(const TimeOfDay& time);

// Date texts "dd.mm.yyyy", "dd/mm/yyyy", "d-m-yyyy", "yyyy-mm-dd" (day or month of one or two
// digits); also the test whether a text is a date.
std::optional<Date> parseDate(std::string_view text);

// "HH:MM" or "HH:MM:SS"; hours 0..23.
std::optional<TimeOfDay> parseTime(std::string_view text);

}  // namespace zorvel
