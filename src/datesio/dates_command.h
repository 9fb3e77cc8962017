#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <vector>

#include "datesio/personal_dates.h"
#include "platform/platform.h"

// The command line of the personal-dates import and export:
//   --import FILE [--dry-run]   adds the dates of a vCard or iCalendar file
//   --export FILE               writes the personal dates as an iCalendar file
namespace zorvel::datesio {

// Exit statuses: done, refused (bad file, no database), wrong command line.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// True for an argument list this command handles (its first argument names it).
bool isDatesCommand(const std::vector<std::string>& args);

// Runs the command on the program folder's "mydates.mdb": the preview and results go to `out`,
// messages to `err`, both UTF-8.
int runDatesCommand(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
                    std::ostream& err);

// The message of an import or export of `file` that failed with `failure`, ending with what
// it means for the data ("Ничего не изменено."); several lines, each ended by "\n".
std::string failureText(const std::string& file, const std::exception& failure);

// What an export wrote, and each record it left out for want of a date.
std::string exportReport(std::size_t written, const std::vector<PersonalDate>& left);

// The current moment in UTC, for the export's stamp.
DateTime utcNow();

}  // namespace zorvel::datesio
