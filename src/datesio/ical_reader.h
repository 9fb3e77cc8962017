#pragma once

#include <string_view>

#include "datesio/imported_date.h"

// iCalendar files (read with libical): yearly events and all-day events become personal dates.
namespace zorvel::datesio {

// `text` is checked UTF-8 (checkedText). Each VEVENT repeating yearly (RRULE:FREQ=YEARLY) or
// lasting whole days (DTSTART;VALUE=DATE) gives its SUMMARY on the day and month of DTSTART;
// other events are skipped. A malformed file raises ImportError naming the line.
ReadResult readICalendar(std::string_view text);

}  // namespace zorvel::datesio
