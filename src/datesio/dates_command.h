#pragma once

#include <iosfwd>
#include <string>
#include <vector>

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

// The current moment in UTC, for the export's stamp.
DateTime utcNow();

}  // namespace zorvel::datesio
