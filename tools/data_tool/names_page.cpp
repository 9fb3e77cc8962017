#include "names_page.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "common/cp1251.h"
#include "common/dates.h"
#include "data/database_files.h"

namespace zorvel::datatool {
namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Russian alphabetical order: by the windows-1251 bytes of the lower-case name, with "ё" read
// as "е" (its own byte would put it before "а").
std::string sortKey(const std::string& name) {
    std::string key = utf8ToCp1251(toLowerRu(name));
    for (char& c : key) {
        if (static_cast<unsigned char>(c) == 0xB8)
            c = static_cast<char>(0xE5);
    }
    return key;
}

struct NameEntry {
    std::string name;
    std::vector<int> codes;
};

std::vector<NameEntry> collectNames(const std::vector<DayText>& days) {
    std::map<std::string, NameEntry> byKey;
    for (std::size_t code = 0; code < days.size(); ++code) {
        const std::string& list = days[code].names;
        for (std::size_t start = 0; start < list.size();) {
            const std::size_t end = std::min(list.find_first_of(",;", start), list.size());
            const std::string name = trimmed(list.substr(start, end - start));
            start = end + 1;
            if (name.empty())
                continue;
            NameEntry& entry = byKey[sortKey(name) + '\0' + name];
            entry.name = name;
            if (entry.codes.empty() || entry.codes.back() != static_cast<int>(code))
                entry.codes.push_back(static_cast<int>(code));
        }
    }
    std::vector<NameEntry> entries;
    for (auto& [key, entry] : byKey)
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace

std::string namesPage(const std::vector<DayText>& days) {
    std::string page =
        "<html>\n<head>\n<meta charset=\"windows-1251\">\n<title>Именины</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"default.css\">\n</head>\n<body>\n"
        "<h1>Именины</h1>\n<ul>\n";
    for (const auto& entry : collectNames(days)) {
        std::string when;
        for (const int code : entry.codes) {
            when.append(when.empty() ? "" : ", ")
                .append(formatDate(addDays(Date{2000, 1, 1}, code), "d mmmm"));
        }
        page += "<li><b>" + entry.name + "</b> — " + when + "</li>\n";
    }
    return page + "</ul>\n</body>\n</html>\n";
}

void writeNamesPage(const std::filesystem::path& file, const std::vector<DayText>& days) {
    const std::string utf8 = namesPage(days);
    std::string bytes;
    for (const char c : utf8ToCp1251(utf8)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    data::replaceAtomically(file, [&](const std::filesystem::path& temporary) {
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary.string());
    });
}

}  // namespace zorvel::datatool
