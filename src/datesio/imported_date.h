#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// What the address book and calendar readers hand to the import: dates found, entries without
// one, and the failure that stops a whole file.
namespace zorvel::datesio {

// One yearly date of a contact or an event, already checked to exist (29 February included).
struct FoundDate {
    int day = 0;
    int month = 0;
    // The whole description as it will be stored ("День рождения: Анна Петрова").
    std::string description;
    // Line of the file where the date was written, for messages.
    int line = 0;
};

// A contact or event without a date to import: named in the preview, not an error.
struct SkippedEntry {
    std::string name;
    std::string reason;
    int line = 0;
};

struct ReadResult {
    std::vector<FoundDate> dates;
    std::vector<SkippedEntry> skipped;
};

// A file that cannot be imported at all; the text is Russian and names the line when it can.
class ImportError : public std::runtime_error {
  public:
    ImportError(int line, const std::string& message)
        : std::runtime_error(line > 0 ? "Строка " + std::to_string(line) + ": " + message
                                      : message),
          line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

}  // namespace zorvel::datesio
