#include "sources.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "common/dates.h"
#include "run/ini_file.h"

namespace zorvel::datatool {
namespace {

namespace fs = std::filesystem;

// The lines of a UTF-8 source with their numbers; "#" comments and blank lines are skipped.
class SourceLines {
  public:
    explicit SourceLines(const fs::path& file) : file_(file) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw SourceError(file.string() + ":0: cannot read the file");
        std::ostringstream content;
        content << in.rdbuf();
        text_ = content.str();
        if (text_.rfind("\xEF\xBB\xBF", 0) == 0)
            text_.erase(0, 3);
    }

    // The next data line split at TABs; false at the end.
    bool next(std::vector<std::string>& fields) {
        while (pos_ < text_.size()) {
            const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
            std::string line = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            ++number_;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            if (!isValidUtf8(line))
                fail("invalid UTF-8");
            fields.clear();
            for (std::size_t start = 0;;) {
                const std::size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            return true;
        }
        return false;
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw SourceError(file_.string() + ":" + std::to_string(number_) + ": " + message);
    }
    int lineNumber() const { return number_; }

  private:
    fs::path file_;
    std::string text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

int wholeNumber(const SourceLines& lines, const std::string& text, const char* what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        lines.fail(std::string(what) + " \"" + text + "\" is no whole number");
    return value;
}

// A decimal number within [low, high] (a place's coordinate or UTC offset).
void checkNumber(const SourceLines& lines, const std::string& text, const char* what, double low,
                 double high) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        lines.fail(std::string(what) + " \"" + text + "\" is no number from " +
                   std::to_string(static_cast<int>(low)) + " to " +
                   std::to_string(static_cast<int>(high)));
    }
}

std::string twoDigits(int month) {
    return std::string(1, static_cast<char>('0' + month / 10)) +
           static_cast<char>('0' + month % 10);
}

void readMonth(const fs::path& file, int month, std::vector<DayText>& days) {
    SourceLines lines(file);
    std::vector<int> seenOn(32, 0);
    std::vector<std::string> f;
    while (lines.next(f)) {
        if (f.size() != 6)
            lines.fail("expected 6 TAB-separated fields, found " + std::to_string(f.size()));
        const int day = wholeNumber(lines, f[0], "day");
        if (day < 1 || day > daysInMonth(2000, month))
            lines.fail("day " + f[0] + " is not in month " + std::to_string(month));
        if (seenOn[static_cast<std::size_t>(day)] != 0) {
            lines.fail("duplicate day " + f[0] + " (first on line " +
                       std::to_string(seenOn[static_cast<std::size_t>(day)]) + ")");
        }
        if (f[1] != "0" && f[1] != "1")
            lines.fail("holiday flag \"" + f[1] + "\" is neither 0 nor 1");
        seenOn[static_cast<std::size_t>(day)] = lines.lineNumber();
        DayText& text = days[static_cast<std::size_t>(dayRecordCode(Date{2000, month, day}))];
        text = DayText{true, f[1] == "1", f[2], f[3], f[4], f[5]};
    }
    std::string missing;
    for (int day = 1; day <= daysInMonth(2000, month); ++day) {
        if (seenOn[static_cast<std::size_t>(day)] == 0)
            missing.append(missing.empty() ? "" : ", ").append(std::to_string(day));
    }
    if (!missing.empty())
        lines.fail("missing day(s) " + missing);
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, minimum = 0x80, code = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, code = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, code = c & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::vector<DayText> readCalendar(const fs::path& folder, bool allowMissing,
                                  std::vector<std::string>& warnings) {
    std::vector<DayText> days(366);
    for (int month = 1; month <= 12; ++month) {
        const fs::path file = folder / (twoDigits(month) + ".tsv");
        try {
            readMonth(file, month, days);
        } catch (const SourceError& e) {
            const std::string message = e.what();
            const bool incomplete = message.find(": cannot read the file") != std::string::npos ||
                                    message.find(": missing day(s) ") != std::string::npos;
            if (!allowMissing || !incomplete)
                throw;
            warnings.push_back(message + " (left empty)");
        }
    }
    return days;
}

std::vector<std::vector<data::Value>> readWeather(const fs::path& file) {
    SourceLines lines(file);
    std::vector<std::vector<data::Value>> rows;
    std::vector<std::string> f;
    while (lines.next(f)) {
        if (f.size() == 4)
            f.emplace_back();  // a federal city whose trailing TAB was trimmed
        if (f.size() != 5 && f.size() != 8)
            lines.fail("expected 5 or 8 TAB-separated fields, found " + std::to_string(f.size()));
        if (f[0].empty() || f[2].empty())
            lines.fail("the station code and the Russian name must not be empty");
        if (f.size() == 8) {
            checkNumber(lines, f[5], "latitude", -90, 90);
            checkNumber(lines, f[6], "longitude", -180, 180);
            checkNumber(lines, f[7], "UTC offset", -12, 14);
        }
        std::vector<data::Value> row;
        for (auto& field : f)
            row.push_back(field.empty() ? data::Value() : data::Value(std::move(field)));
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        lines.fail("no weather regions");
    return rows;
}

WeatherTables splitWeather(std::vector<std::vector<data::Value>> rows) {
    WeatherTables tables;
    for (auto& row : rows) {
        if (row.size() == 8)
            tables.places.push_back({row[2], row[5], row[6], row[7]});
        row.resize(5);
        tables.regions.push_back(std::move(row));
    }
    return tables;
}

std::vector<std::vector<data::Value>> readMyDates(const fs::path& file) {
    SourceLines lines(file);
    std::vector<std::vector<data::Value>> rows;
    std::vector<std::string> f;
    while (lines.next(f)) {
        if (f.size() != 3)
            lines.fail("expected 3 TAB-separated fields, found " + std::to_string(f.size()));
        const int day = wholeNumber(lines, f[0], "day");
        const int month = wholeNumber(lines, f[1], "month");
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(2000, month))
            lines.fail("no such day: " + f[0] + "." + f[1]);
        rows.push_back({data::Value(std::int64_t{day}), data::Value(std::int64_t{month}),
                        f[2].empty() ? data::Value() : data::Value(f[2])});
    }
    return rows;
}

data::Account readAccount(const fs::path& configFile) {
    std::ifstream in(configFile, std::ios::binary);
    if (!in)
        throw SourceError(configFile.string() + ":0: cannot read the file");
    std::ostringstream content;
    content << in.rdbuf();
    const IniFile ini = IniFile::parse(content.str());
    data::Account account{ini.get("WorkgroupUser").value_or(""),
                          ini.get("WorkgroupPassword").value_or("")};
    if (account.user.empty() || account.password.empty()) {
        throw SourceError(configFile.string() +
                          ":0: WorkgroupUser and WorkgroupPassword must both be set");
    }
    return account;
}

}  // namespace zorvel::datatool
