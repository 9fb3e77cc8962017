#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvel {

// "Key=Value" lines in UTF-8. Keys match without regard to letter case and keep the spelling
// first written; comments, blank lines and lines it cannot parse are kept as they are.
// Values are byte strings: "\\", "\r", "\n" and "\xHH" escapes make every value round-trip.
class IniFile {
  public:
    static IniFile parse(std::string_view content);

    std::optional<std::string> get(std::string_view key) const;
    void set(std::string_view key, std::string_view value);
    std::string serialize() const;

    static std::string escape(std::string_view value);
    static std::string unescape(std::string_view text);

  private:
    struct Line {
        std::string raw;
        std::string key;  // empty for a line that holds no setting
        std::string value;
    };
    Line* find(std::string_view key);
    const Line* find(std::string_view key) const;
    void append(Line line);

    std::vector<Line> lines_;
    // Each key in lower case to its first line, so that a lookup needs no scan.
    std::unordered_map<std::string, std::size_t> firstLine_;
};

}  // namespace zorvel
