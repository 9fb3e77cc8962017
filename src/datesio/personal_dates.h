#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/dates.h"
#include "data/database.h"
#include "datesio/imported_date.h"

// Import of address books and calendars into the personal-dates table, and its export as a
// calendar of yearly events.
namespace zorvel::datesio {

// A record of the personal-dates table.
struct PersonalDate {
    int day = 0;
    int month = 0;
    std::string description;
    bool operator<(const PersonalDate& other) const;
    bool operator==(const PersonalDate& other) const = default;
};

// The dates of a vCard or iCalendar file, told apart by their first line; ImportError for
// anything else or a malformed file.
ReadResult readDatesFile(const std::filesystem::path& path);
ReadResult readDatesText(std::string text);

// What an import will do, shown before anything is written.
struct ImportPlan {
    std::vector<PersonalDate> toAdd;
    // Already in the table, or twice in the file: left out.
    std::vector<PersonalDate> duplicates;
    std::vector<SkippedEntry> skipped;
    // Descriptions changed to fit the table: characters replaced, text cut.
    std::vector<std::string> notes;
};

ImportPlan planImport(const ReadResult& found, const std::vector<PersonalDate>& existing);

// The plan as the lines the user reads before confirming.
std::string previewText(const ImportPlan& plan);

// The records of the personal-dates table of an open "mydates.mdb".
std::vector<PersonalDate> readPersonalDates(data::Database& database);
// Adds the records in one transaction: all or, on any failure, none.
void addPersonalDates(data::Database& database, const std::vector<PersonalDate>& dates);

// An iCalendar text of one yearly all-day event per record (stamped with `now`, in UTC);
// records whose day and month make no date are left out and listed in `left`.
std::string calendarOf(const std::vector<PersonalDate>& dates, const DateTime& now,
                       std::vector<PersonalDate>& left);

// Writes the file whole or not at all (a temporary beside it, renamed over it).
void writeExportFile(const std::filesystem::path& path, const std::string& text);

}  // namespace zorvel::datesio
