/*
 * Computes with calendar dates and converts dates and times to text and back. Day arithmetic,
 * weekdays and calendar codes go through toSerial, which counts days from 1970-01-01 and does not
 * check its input. Formatting walks a pattern once and appends to the caller's string, taking
 * names from the constant tables. Parsing reads digits left to right and ends in a range check, so
 * a text that has the right shape but names no real day gives nullopt.
 */
#include "common/dates.h"

#include <array>
#include <charconv>
#include <iterator>

#include "common/cp1251.h"

namespace zorvel {
namespace {

constexpr std::array<std::string_view, 12> kMonthsNominative = {
    "Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
    "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
constexpr std::array<std::string_view, 12> kMonthsGenitive = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
// Sunday comes first because weekdayNumber counts it as 1 and lookups use number - 1.
constexpr std::array<std::string_view, 7> kWeekdays = {
    "воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};

// The number in decimal with zeros in front up to `width` characters. A sign counts as a
// character; with a width of two that is what "%02d" gives.
void appendNumber(std::string& out, int value, int width) {
    // Sixteen characters hold the longest int, a sign and ten digits, so to_chars cannot run out
    // of room.
    char digits[16];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    const auto length = static_cast<int>(end - digits);
    // The width is a minimum: a longer number is written whole, not cut.
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), '0');
    out.append(static_cast<const char*>(digits), end);
}

// A number outside 1..N gives an empty view, so the caller appends nothing instead of reading past
// the table.
template <std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, int number) {
    return number >= 1 && number <= static_cast<int>(N)
               ? names[static_cast<std::size_t>(number - 1)]
               : std::string_view();
}

std::string twoDigits(int value) {
    std::string out;
    appendNumber(out, value, 2);
    return out;
}

// Reads 1..maxDigits digits at pos.
bool readNumber(std::string_view text, std::size_t& pos, int maxDigits, int& out) {
    // On failure pos and out stay untouched. Digits beyond maxDigits are left at pos, where the
    // caller's separator or end check rejects them: in "5.123.2024" the month stops before "3",
    // which is no dot. With at most four digits from_chars cannot overflow.
    const std::size_t start = pos;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) &&
           text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    if (pos == start)
        return false;
    std::from_chars(text.data() + start, text.data() + pos, out);
    return true;
}

std::optional<Date> makeDate(int year, int month, int day) {
    Date date{year, month, day};
    if (!isValidDate(date))
        return std::nullopt;
    return date;
}

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Years run from 100 to 9999, which fits the four year digits that shortDate writes and parseDate
// demands.
bool isValidDate(const Date& date) {
    return date.year >= 100 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

// Howard Hinnant's days-from-civil algorithm.
long long toSerial(const Date& date) {
    // The counted year starts in March, so a leap day falls at its end and January and February
    // belong to the year before.
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: y = -1
    // gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (date.month + 9) % 12;
    // Days before the month, counted from March as 0: April has mp = 1 and (153 + 2) / 5 = 31, the
    // length of March.
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe is 135080; 584388 +
    // 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

Date fromSerial(long long serial) {
    serial += 719468;
    const long long era = (serial >= 0 ? serial : serial - 146096) / 146097;
    const long long doe = serial - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era
    // in year 399: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Turns the March-based month back: 0..9 become March to December, 10 and 11 January and
    // February, which belong to the next calendar year.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return Date{year, month, day};
}

Date addDays(const Date& date, long long days) {
    return fromSerial(toSerial(date) + days);
}

long long daysBetween(const Date& from, const Date& to) {
    return toSerial(to) - toSerial(from);
}

int weekdayNumber(const Date& date) {
    // 1970-01-01 was a Thursday (5).
    const long long serial = toSerial(date);
    // Adding 7 keeps the remainder of a negative serial from going below zero: for -1 it is (-1 +
    // 7 + 4) % 7 + 1 = 4, a Wednesday.
    return static_cast<int>(((serial % 7) + 7 + 4) % 7) + 1;
}

int dayRecordCode(const Date& date) {
    const int n = static_cast<int>(daysBetween(Date{date.year, 1, 1}, date));
    if (isLeapYear(date.year))
        return n;
    // Index 58 is February 28. In a common year later days skip 59, the place of February 29, so
    // March 1 is 60 in every year.
    return n > 58 ? n + 1 : n;
}

std::string monthNameNominative(int month) {
    return month >= 1 && month <= 12 ? std::string(kMonthsNominative[month - 1]) : std::string();
}

std::string monthNameGenitive(int month) {
    return month >= 1 && month <= 12 ? std::string(kMonthsGenitive[month - 1]) : std::string();
}

std::string weekdayName(int weekday) {
    return weekday >= 1 && weekday <= 7 ? std::string(kWeekdays[weekday - 1]) : std::string();
}

void appendFormattedDate(std::string& out, const Date& date, std::string_view pattern) {
    std::size_t pos = 0;
    // "mmmm" after a day takes the genitive ("5 марта"), alone the nominative ("Март").
    bool sawDay = false;
    // Measures the run of one letter at pos without moving pos; the end of the loop steps over it.
    auto run = [&](char letter) {
        std::size_t n = 0;
        while (pos + n < pattern.size() && pattern[pos + n] == letter)
            ++n;
        return n;
    };
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        const std::size_t n = (c == 'd' || c == 'm' || c == 'y' || c == 'w') ? run(c) : 1;
        // The weekday name does not set sawDay, so "dddd mmmm" keeps the month in the nominative.
        if (c == 'd' && n >= 4) {
            out += nameOf(kWeekdays, weekdayNumber(date));
        } else if (c == 'd') {
            appendNumber(out, date.day, n == 1 ? 1 : 2);
            sawDay = true;
        } else if (c == 'm' && n >= 4) {
            out += nameOf(sawDay ? kMonthsGenitive : kMonthsNominative, date.month);
        } else if (c == 'm') {
            appendNumber(out, date.month, n == 1 ? 1 : 2);
        } else if (c == 'y') {
            // Years below 1000 keep four digits, so that the short-date text reads back.
            if (n >= 4)
                appendNumber(out, date.year, 4);
            else
                appendNumber(out, date.year % 100, 2);
        } else if (c == 'w') {
            appendNumber(out, weekdayNumber(date), 1);
        } else {
            // Copies one byte at a time, which passes multi-byte UTF-8 characters in the pattern
            // through unchanged.
            out += c;
        }
        pos += n;
    }
}

std::string formatDate(const Date& date, std::string_view pattern) {
    std::string out;
    appendFormattedDate(out, date, pattern);
    return out;
}

std::string shortDate(const Date& date) {
    return formatDate(date, "dd.mm.yyyy");
}

std::string formatTime(const TimeOfDay& time) {
    return std::to_string(time.hour) + ":" + twoDigits(time.minute);
}

std::optional<Date> parseDate(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::size_t pos = 0;
    int first = 0;
    int second = 0;
    int third = 0;
    // Up to four digits, since the first number may be a year. Text that ends right after it is
    // refused before text[pos] is read.
    if (!readNumber(text, pos, 4, first) || pos >= text.size())
        return std::nullopt;
    // Reading began at 0, so pos is also the count of digits.
    const std::size_t firstDigits = pos;
    const char separator = text[pos];
    if (separator != '.' && separator != '/' && separator != '-')
        return std::nullopt;
    ++pos;
    // Both separators must be the same: "5.3/2024" is refused.
    if (!readNumber(text, pos, 2, second) || pos >= text.size() || text[pos] != separator) {
        return std::nullopt;
    }
    ++pos;
    const std::size_t thirdStart = pos;
    if (!readNumber(text, pos, 4, third) || pos != text.size())
        return std::nullopt;
    // Only the dash form may start with the year: "2024-3-5" is March 5, while "2024.3.5" falls
    // through and is refused.
    if (firstDigits == 4 && separator == '-') {
        if (pos - thirdStart > 2)
            return std::nullopt;
        return makeDate(first, second, third);
    }
    // The year needs all four digits here, so "05.03.24" is no date.
    if (firstDigits > 2 || pos - thirdStart != 4)
        return std::nullopt;
    return makeDate(third, second, first);
}

// Blanks around the text are not trimmed, unlike in parseDate. Single digits pass, so "7:5" means
// 7:05.
std::optional<TimeOfDay> parseTime(std::string_view text) {
    std::size_t pos = 0;
    TimeOfDay time;
    if (!readNumber(text, pos, 2, time.hour) || pos >= text.size() || text[pos] != ':') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, 2, time.minute))
        return std::nullopt;
    // Without a seconds part time.second keeps its default 0.
    if (pos < text.size()) {
        if (text[pos] != ':')
            return std::nullopt;
        ++pos;
        if (!readNumber(text, pos, 2, time.second) || pos != text.size())
            return std::nullopt;
    }
    // Upper bounds are enough, because readNumber accepts no sign.
    if (time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

}  // namespace zorvel
