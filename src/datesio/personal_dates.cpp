/*
 * Carries personal dates both ways between calendar or address book text and the database table.
 * For import, the first line picks the reader, planImport fits the descriptions and separates new
 * dates from duplicates, and addPersonalDates appends the records given to it. Planning writes
 * nothing, so the plan can be previewed in between. For export, readPersonalDates fetches the
 * records, calendarOf turns the usable ones into events and hands back the rest, and
 * writeExportFile puts the text in place.
 */
#include "datesio/personal_dates.h"

#include <fstream>
#include <set>
#include <system_error>
#include <tuple>

#include "data/schema.h"
#include "datesio/descriptions.h"
#include "datesio/ical_reader.h"
#include "datesio/source_text.h"
#include "datesio/vcard_reader.h"

namespace zorvel::datesio {
namespace {

namespace fs = std::filesystem;

// The first line in the form readCheckedText compares: without its line ending or trailing blanks,
// in capitals. unfoldLines drops empty lines, so a file that opens with a blank line gives an
// empty string.
std::string firstLineUpper(std::string_view text) {
    const std::vector<ContentLine> lines = unfoldLines(text.substr(0, text.find('\n') + 1));
    std::string first = lines.empty() ? "" : lines.front().text;
    for (char& c : first)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!first.empty() && first.back() == ' ')
        first.pop_back();
    return first;
}

// Day before month with leading zeros: 5 and 3 give "05.03".
std::string dayMonth(int day, int month) {
    return (day < 10 ? "0" : "") + std::to_string(day) + "." + (month < 10 ? "0" : "") +
           std::to_string(month);
}

// Returning 0 instead of failing lets one bad record through without stopping the read; 0 is no
// valid day or month, so calendarOf later puts such a record into `left`.
int fieldNumber(const data::Recordset& records, std::string_view field) {
    try {
        return static_cast<int>(records.field(field).integer());
    } catch (const std::exception&) {
        return 0;  // a Null or a text typed into the editor: no date
    }
}

// A property value with the characters iCalendar reserves escaped.
std::string escapedText(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            escaped += '\\';
        // A raw newline would end the content line, and the rest of the description would be read
        // as another property.
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

// Folds a content line after 75 octets without splitting a character; ends it with CR LF.
std::string folded(std::string_view line) {
    std::string out;
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so a break is made only in front of a
        // byte that starts one.
        const bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        if (!continuation && width >= 74) {
            out += "\r\n ";
            // The blank that opens the continuation counts towards its width; a reader removes it
            // again when unfolding.
            width = 1;
        }
        out += line[i];
        ++width;
    }
    return out + "\r\n";
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Builds one event. The day has to exist in the year 2000, which calendarOf checks first. The
// index makes the UID unique within one export: index 0 on 8 March gives
// "zorvel-1-20000308@mydates". It follows the position in the list, so the same record can get
// another UID in a later export.
std::string eventOf(const PersonalDate& date, int index, const std::string& stamp) {
    // The year 2000 is a leap year, so 29 February is a date; it recurs on the last day of
    // February in other years.
    const std::string start = "2000" + twoDigits(date.month) + twoDigits(date.day);
    // DTEND names the first day after the event. 29 February ends on 20000301 and 31 December on
    // 20010101, which is why the year is taken from the result.
    const Date next = addDays(Date{2000, date.month, date.day}, 1);
    const std::string end = std::to_string(next.year) + twoDigits(next.month) + twoDigits(next.day);
    const bool leapDay = date.day == 29 && date.month == 2;
    std::string event = "BEGIN:VEVENT\r\n";
    event += "UID:zorvel-" + std::to_string(index + 1) + "-" + start + "@mydates\r\n";
    event += "DTSTAMP:" + stamp + "\r\n";
    event += "DTSTART;VALUE=DATE:" + start + "\r\n";
    event += "DTEND;VALUE=DATE:" + end + "\r\n";
    // A plain yearly rule starting on 29 February would recur only in leap years; BYMONTHDAY=-1
    // picks the last day of February, the 28th or the 29th.
    event += leapDay ? "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n" : "RRULE:FREQ=YEARLY\r\n";
    event += folded("SUMMARY:" + escapedText(date.description));
    event += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return event;
}

// The dates of a text that passed checkedText.
ReadResult readCheckedText(const std::string& text) {
    const std::string first = firstLineUpper(text);
    if (first == "BEGIN:VCARD")
        return readVCards(text);
    if (first == "BEGIN:VCALENDAR")
        return readICalendar(text);
    // Reached only when neither header matched, to tell a blank file from one in another format.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ImportError(0, "файл пуст");
    throw ImportError(1,
                      "файл не похож ни на адресную книгу vCard, ни на календарь iCalendar "
                      "(первая строка должна быть BEGIN:VCARD или BEGIN:VCALENDAR)");
}

}  // namespace

// Orders by month, then day, then description, and so also decides what the set in planImport
// takes for equal: all three must match, the description byte for byte.
bool PersonalDate::operator<(const PersonalDate& other) const {
    return std::tie(month, day, description) < std::tie(other.month, other.day, other.description);
}

ReadResult readDatesText(std::string text) {
    return readCheckedText(checkedText(std::move(text)));
}

// The file's text is checked once, as it is read.
ReadResult readDatesFile(const fs::path& path) {
    return readCheckedText(readImportFile(path));
}

// Sorts the found dates against the table without touching it. Notes are made for duplicates too,
// since the description is fitted before the comparison.
ImportPlan planImport(const ReadResult& found, const std::vector<PersonalDate>& existing) {
    ImportPlan plan;
    plan.skipped = found.skipped;
    std::set<PersonalDate> known(existing.begin(), existing.end());
    for (const FoundDate& date : found.dates) {
        // Comparison uses the fitted text because that is what gets stored; with the raw text, a
        // shortened description would look new at each import.
        const StorableText fitted = storableDescription(date.description);
        const std::string where = "строка " + std::to_string(date.line) + ": ";
        if (fitted.replaced) {
            plan.notes.push_back(where + "в описании «" + fitted.text +
                                 "» знаки, которых нет в кодировке windows-1251, заменены");
        }
        if (fitted.shortened) {
            plan.notes.push_back(where + "описание длиннее " +
                                 std::to_string(kMaxDescriptionChars) + " знаков сокращено");
        }
        PersonalDate record{date.day, date.month, fitted.text};
        // The set starts with the table's records and grows with each new one, so a date repeated
        // in the file lands in duplicates the second time. insert gets a copy, which leaves the
        // record free to be moved afterwards.
        if (known.insert(record).second)
            plan.toAdd.push_back(std::move(record));
        else
            plan.duplicates.push_back(std::move(record));
    }
    return plan;
}

std::string previewText(const ImportPlan& plan) {
    // The count of additions is printed even when it is 0; the sections below appear only when
    // they have entries.
    std::string text = "Будет добавлено дат: " + std::to_string(plan.toAdd.size()) + "\n";
    for (const PersonalDate& date : plan.toAdd)
        text += "  " + dayMonth(date.day, date.month) + "  " + date.description + "\n";
    if (!plan.duplicates.empty()) {
        text += "Уже есть, пропущено: " + std::to_string(plan.duplicates.size()) + "\n";
        for (const PersonalDate& date : plan.duplicates)
            text += "  " + dayMonth(date.day, date.month) + "  " + date.description + "\n";
    }
    if (!plan.skipped.empty()) {
        text += "Без даты, пропущено: " + std::to_string(plan.skipped.size()) + "\n";
        for (const SkippedEntry& entry : plan.skipped) {
            text += "  " + entry.name + " (" + entry.reason + ", строка " +
                    std::to_string(entry.line) + ")\n";
        }
    }
    for (const std::string& note : plan.notes)
        text += "Замечание: " + note + "\n";
    return text;
}

// Records without a usable day or month are kept, so that the export can report them.
std::vector<PersonalDate> readPersonalDates(data::Database& database) {
    std::vector<PersonalDate> dates;
    auto records = database.OpenRecordset(data::kMyDatesTable);
    for (; !records->EOF_(); records->MoveNext()) {
        dates.push_back({fieldNumber(*records, "День"), fieldNumber(*records, "Месяц"),
                         records->field("Описание").text()});
    }
    records->Close();
    return dates;
}

void addPersonalDates(data::Database& database, const std::vector<PersonalDate>& dates) {
    std::vector<std::vector<data::Value>> rows;
    rows.reserve(dates.size());
    for (const PersonalDate& date : dates) {
        // The values carry no column names, so their order, day, month, description, has to agree
        // with the table's.
        rows.push_back({data::Value(std::int64_t{date.day}), data::Value(std::int64_t{date.month}),
                        data::Value(date.description)});
    }
    // One call for the whole batch; splitting it would break the promise that either all records
    // are added or none.
    database.AppendRows(data::kMyDatesTable, rows);
}

// Appends to `left` without clearing it, so the caller passes an empty vector to get only this
// run's leftovers.
std::string calendarOf(const std::vector<PersonalDate>& dates, const DateTime& now,
                       std::vector<PersonalDate>& left) {
    // The trailing Z marks the time as UTC, and nothing is converted here: 5 March 2024, 07:08:09
    // becomes "20240305T070809Z".
    const std::string stamp = std::to_string(now.date.year) + twoDigits(now.date.month) +
                              twoDigits(now.date.day) + "T" + twoDigits(now.time.hour) +
                              twoDigits(now.time.minute) + twoDigits(now.time.second) + "Z";
    std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zorvel//Мои даты//RU\r\n"
        "CALSCALE:GREGORIAN\r\n";
    int index = 0;
    for (const PersonalDate& date : dates) {
        // The month is tested before daysInMonth uses it. The year matches the one eventOf writes,
        // so 29.02 passes and 31.04 does not. An empty description also sends the record to
        // `left`.
        const bool valid = date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                           date.day <= daysInMonth(2000, date.month) && !date.description.empty();
        if (valid)
            text += eventOf(date, index++, stamp);
        else
            left.push_back(date);
    }
    return text + "END:VCALENDAR\r\n";
}

void writeExportFile(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    temporary += ".part";
    std::error_code ec;
    {
        // The inner block closes the stream before the rename. The flush pushes buffered data out,
        // so a full disk shows up in the test below while the old file is still untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            throw ImportError(0, "не удаётся записать файл «" + path.string() + "»");
        }
    }
    // The temporary lies in the same directory, so the rename stays within one file system and
    // replaces an existing file in one step.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw ImportError(0, "не удаётся записать файл «" + path.string() + "»");
    }
}

}  // namespace zorvel::datesio
