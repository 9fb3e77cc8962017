#pragma once

#include <string_view>

#include "datesio/imported_date.h"

// A strict reader of vCard 2.1, 3.0 and 4.0 address books: birthdays and anniversaries of every
// contact, dated with or without a year.
namespace zorvel::datesio {

// `text` is checked UTF-8 (checkedText). Each BDAY becomes "День рождения: <name>", each
// ANNIVERSARY "Годовщина: <name>"; a contact with neither, or with a date given only as text,
// is skipped. A malformed file raises ImportError naming the line.
ReadResult readVCards(std::string_view text);

}  // namespace zorvel::datesio
