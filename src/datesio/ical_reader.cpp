/*
 * Reads a calendar in two passes over the same text and pairs their results by position.
 * scanStructure checks the nesting of components and records, for each event directly inside the
 * calendar, its line and its DTSTART as written. libical then parses the text, and its events are
 * matched with those records by index, so both passes must count the same events in the same
 * order. Each event becomes a date or a skipped entry; an ImportError from either pass abandons
 * the whole file.
 */
#include "datesio/ical_reader.h"

#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

#include "common/dates.h"
#include "datesio/content_line.h"
#include "datesio/source_text.h"

namespace zorvel::datesio {
namespace {

// Where each event stands in the file: libical keeps no line numbers, so the file's own
// structure is walked once beside it, event for event in the same order.
struct EventLines {
    // Lines count from 1, so a dtstart of 0 means that the event has shown no DTSTART yet.
    int begin = 0;
    int dtstart = 0;
    std::string dtstartValue;
};

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Opens a component. Only a VEVENT directly under the calendar gets a record, because the libical
// loop in readICalendar visits just the direct children; recording deeper ones would shift every
// later pairing.
void enterComponent(const Property& property, std::vector<std::string>& open,
                    std::vector<EventLines>& events) {
    const std::string name = asciiUpper(property.value);
    if (open.empty() && name != "VCALENDAR")
        throw ImportError(property.line, "ожидается BEGIN:VCALENDAR");
    if (open.size() == 1 && name == "VCALENDAR")
        throw ImportError(property.line, "календарь внутри календаря");
    if (name == "VEVENT" && open.size() == 1)
        events.push_back({property.line, 0, {}});
    open.push_back(name);
}

// The name must match the innermost open component, so crossed BEGIN and END pairs are refused at
// the line of the END.
void leaveComponent(const Property& property, std::vector<std::string>& open) {
    if (open.empty() || open.back() != asciiUpper(property.value)) {
        throw ImportError(property.line, "END:" + property.value + " не закрывает " +
                                             (open.empty() ? "ничего" : "BEGIN:" + open.back()));
    }
    open.pop_back();
}

// The events' lines, checking that every component is closed and only one calendar is there.
std::vector<EventLines> scanStructure(std::string_view text) {
    std::vector<std::string> open;
    std::vector<EventLines> events;
    bool calendarSeen = false;
    int lastLine = 0;
    for (const ContentLine& line : unfoldLines(text)) {
        const Property property = parseProperty(line);
        lastLine = line.line;
        // Tested before the line is interpreted, so a second BEGIN:VCALENDAR after the first
        // calendar is refused as well.
        if (open.empty() && calendarSeen)
            throw ImportError(line.line, "после END:VCALENDAR в файле есть ещё строки");
        if (property.is("BEGIN")) {
            enterComponent(property, open, events);
            calendarSeen = true;
        } else if (property.is("END")) {
            leaveComponent(property, open);
        } else if (open.empty()) {
            throw ImportError(line.line, "строка вне календаря: ожидается BEGIN:VCALENDAR");
        } else if (property.is("DTSTART") && open.size() == 2 && open.back() == "VEVENT" &&
                   events.back().dtstart == 0) {
            // A depth of 2 means directly inside the event, so a DTSTART in a component nested
            // deeper is ignored, and a repeated one does not replace the first.
            events.back().dtstart = line.line;
            events.back().dtstartValue = property.value;
        }
    }
    if (!open.empty())
        throw ImportError(lastLine, "не закрыт компонент " + open.back() + " (нет END)");
    if (!calendarSeen)
        throw ImportError(0, "в файле нет календаря (BEGIN:VCALENDAR)");
    return events;
}

struct DayMonth {
    int day = 0;
    int month = 0;
};

// DTSTART's day and month as written ("20240229" or "20240229T090000Z"), checked to exist:
// libical would quietly move 30 February to March, and a time in another zone to another day.
DayMonth writtenDate(const EventLines& lines) {
    const std::string& v = lines.dtstartValue;
    bool digits = v.size() >= 8;
    for (std::size_t i = 0; digits && i < 8; ++i)
        digits = v[i] >= '0' && v[i] <= '9';
    // After this test the first eight characters are digits, so the std::stoi calls below cannot
    // throw.
    if (!digits || (v.size() > 8 && v[8] != 'T'))
        throw ImportError(lines.dtstart, "непонятная дата «" + v + "» в свойстве DTSTART");
    const int year = std::stoi(v.substr(0, 4));
    const int month = std::stoi(v.substr(4, 2));
    const int day = std::stoi(v.substr(6, 2));
    // The month is tested first, so daysInMonth gets only 1 to 12. "20230229" fails here because
    // 29 > 28, while "20240229" gives day 29, month 2.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        throw ImportError(lines.dtstart,
                          "дата «" + v + "» в свойстве DTSTART: такого дня в календаре нет");
    }
    return {day, month};
}

// libical does not fail on a property it cannot parse but leaves an X-LIC-ERROR property in the
// component, so it has to be looked for before the event's values are used.
void requireNoParseErrors(icalcomponent* event, int line) {
    icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
    if (error != nullptr) {
        throw ImportError(line, std::string("событие не удалось разобрать (") +
                                    icalproperty_get_xlicerror(error) + ")");
    }
}

// Why an event is no personal date, or nullptr when it is one.
const char* skipReason(icalcomponent* event, const EventLines& lines, const std::string& summary) {
    if (lines.dtstart == 0)
        return "нет даты";
    icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // A timed event passes when its rule is yearly; without a rule only an all-day event does.
    if (rrule != nullptr && icalproperty_get_rrule(rrule).freq != ICAL_YEARLY_RECURRENCE)
        return "повторяется не ежегодно";
    if (rrule == nullptr && start.is_date == 0)
        return "не ежегодное и не на весь день";
    if (summary.empty())
        return "нет названия";
    return nullptr;
}

void readEvent(icalcomponent* event, const EventLines& lines, ReadResult& result) {
    requireNoParseErrors(event, lines.begin);
    const char* summaryText = icalcomponent_get_summary(event);
    const std::string summary = summaryText != nullptr ? summaryText : "";
    // Skipping is decided before the date is checked, so an impossible date in a weekly event does
    // not stop the import.
    if (const char* reason = skipReason(event, lines, summary)) {
        result.skipped.push_back(
            {summary.empty() ? "(без названия)" : summary, reason, lines.begin});
        return;
    }
    const DayMonth date = writtenDate(lines);
    result.dates.push_back({date.day, date.month, summary, lines.dtstart});
}

}  // namespace

ReadResult readICalendar(std::string_view text) {
    const std::vector<EventLines> lines = scanStructure(text);
    // With 0, libical reports errors to the caller instead of aborting the process.
    icalerror_set_errors_are_fatal(0);
    // The parser needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    Component calendar(icalparser_parse_string(copy.c_str()));
    if (!calendar)
        throw ImportError(0, "календарь не удалось разобрать");
    icalcomponent* root = calendar.get();
    // The parser may wrap what it read in an outer component; the calendar is then its child. Both
    // root and the events are borrowed from `calendar`, which frees the tree.
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT)
        root = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
    ReadResult result;
    std::size_t index = 0;
    // The position of this iteration is kept inside root, so nothing in the loop body may start
    // another walk over root's components.
    for (icalcomponent* event = root != nullptr
                                    ? icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT)
                                    : nullptr;
         event != nullptr && index < lines.size();
         event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT), ++index) {
        readEvent(event, lines[index], result);
    }
    // Fewer events from libical than from the scan means the pairing cannot be relied on, so the
    // dates already collected are dropped.
    if (index != lines.size())
        throw ImportError(0, "календарь разобран не полностью");
    return result;
}

}  // namespace zorvel::datesio
