/*
 * Turns vCard text into dated entries and a list of skipped contacts. readVCards walks the
 * unfolded lines as a small state machine: BEGIN opens a Card, addToCard collects the few
 * properties of interest into it, and END hands it to finishCard, which settles the name and
 * checks each date. Dates stay raw until END because the name may come after them. The first
 * ImportError ends the whole read, so a caller gets either the full result or none.
 */
#include "datesio/vcard_reader.h"

#include <optional>
#include <string>
#include <vector>

#include "common/cp1251.h"
#include "common/dates.h"
#include "datesio/content_line.h"
#include "datesio/source_text.h"

namespace zorvel::datesio {
namespace {

struct DayMonth {
    int day = 0;
    int month = 0;
};

// What one card has given so far. dates keeps whole properties, since finishCard still needs their
// VALUE parameter, the omitted-year mark and the line to report.
struct Card {
    int beginLine = 0;
    std::string version;
    std::string formattedName;
    std::string structuredName;
    std::vector<Property> dates;
};

// The value against a pattern where "d" stands for any digit and every other character for
// itself.
bool matches(std::string_view value, std::string_view pattern) {
    if (value.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool digit = value[i] >= '0' && value[i] <= '9';
        if (pattern[i] == 'd' ? !digit : value[i] != pattern[i])
            return false;
    }
    return true;
}

int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// "1985-04-12", "19850412", "--0412", "--04-12", each optionally followed by a time of day;
// nullopt for a partial date without a day or a month ("1985", "1985-04", "--04", "---12").
std::optional<DayMonth> parseDate(const Property& property, bool omitYear) {
    std::string_view value = property.value;
    // Cuts off the time of day: "19850412T101500" leaves "19850412". Without a T the search gives
    // npos and the whole value stays.
    value = value.substr(0, value.find_first_of("Tt"));
    for (const std::string_view partial : {"dddd", "dddd-dd", "--dd", "---dd"}) {
        if (matches(value, partial))
            return std::nullopt;
    }
    // A leap year stands in where no year is known or it is to be ignored, so "--0229" passes the
    // calendar check, while "1985-02-29" is refused because February then has 28 days.
    int year = 2000;
    std::string_view monthDay;
    if (matches(value, "dddd-dd-dd") || matches(value, "dddddddd")) {
        if (!omitYear)
            year = number(value.substr(0, 4));
        monthDay = value.substr(value.size() == 8 ? 4 : 5);
    } else if (matches(value, "--dddd") || matches(value, "--dd-dd")) {
        monthDay = value.substr(2);
    } else {
        throw ImportError(property.line,
                          "непонятная дата «" + property.value + "» в свойстве " + property.name);
    }
    // The year is cut off by now. Month is the first two characters and day the last two, which
    // reads "0412" and "04-12" alike as 12 April.
    const DayMonth found{number(monthDay.substr(monthDay.size() - 2)),
                         number(monthDay.substr(0, 2))};
    if (found.month < 1 || found.month > 12 || found.day < 1 ||
        found.day > daysInMonth(year, found.month)) {
        throw ImportError(property.line, "дата «" + property.value + "» в свойстве " +
                                             property.name + ": такого дня в календаре нет");
    }
    return found;
}

std::string decodeQuotedPrintable(const Property& property) {
    std::string bytes;
    const std::string& v = property.value;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '=') {
            bytes += v[i];
            continue;
        }
        // Value of the hex digit at a position, or -1. A position past the end reads as 'X', which
        // is no hex digit, so a cut-off "=D" is refused just like "=G1".
        const auto hex = [&](std::size_t at) {
            const char c = at < v.size() ? static_cast<char>(std::toupper(v[at])) : 'X';
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        if (hex(i + 1) < 0 || hex(i + 2) < 0) {
            throw ImportError(property.line,
                              "неверная запись quoted-printable в свойстве " + property.name);
        }
        // For "=D0" this is 13 * 16 + 0 = 208, one byte; the skip by two plus the loop's own step
        // passes all three characters.
        bytes += static_cast<char>(hex(i + 1) * 16 + hex(i + 2));
        i += 2;
    }
    return bytes;
}

// The value as UTF-8 text: quoted-printable decoded, windows-1251 converted, escapes undone.
std::string textValue(const Property& property) {
    // The order matters: transfer decoding yields the raw bytes, the charset conversion turns them
    // into UTF-8, and only then can the text be checked and its escapes undone.
    std::string bytes = property.value;
    const std::string encoding = asciiUpper(property.param("ENCODING").value_or(""));
    if (encoding == "QUOTED-PRINTABLE") {
        bytes = decodeQuotedPrintable(property);
    } else if (!encoding.empty() && encoding != "8BIT") {
        throw ImportError(property.line, "кодирование «" + encoding + "» в свойстве " +
                                             property.name + " не поддерживается");
    }
    const std::string charset = asciiUpper(property.param("CHARSET").value_or("UTF-8"));
    if (charset == "WINDOWS-1251" || charset == "CP1251") {
        bytes = cp1251ToUtf8(bytes);
    } else if (charset != "UTF-8") {
        throw ImportError(property.line, "кодировка «" + charset + "» в свойстве " + property.name +
                                             " не поддерживается");
    }
    // Decoding can produce bytes that were not visible in the file's own text, such as "=FF", so
    // the result is checked again. The error is replaced by one that carries this property's line
    // and name.
    try {
        bytes = checkedText(std::move(bytes));
    } catch (const ImportError&) {
        throw ImportError(property.line,
                          "значение свойства " + property.name + " не в кодировке UTF-8");
    }
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 1 < bytes.size()) {
            const char next = bytes[++i];
            // An escaped line break becomes a space; any other escaped character stands for
            // itself. A lone backslash at the very end is kept.
            text += next == 'n' || next == 'N' ? ' ' : next;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// "Family;Given;Additional;Prefix;Suffix" as "Given Additional Family".
std::string nameFromParts(const std::string& structured) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < structured.size(); ++i) {
        if (structured[i] == '\\' && i + 1 < structured.size()) {
            parts.back() += structured[++i];
        } else if (structured[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += structured[i];
        }
    }
    // Pads a short name and drops prefix and suffix, so the three indexes below exist: "Doe;Jane"
    // gives "Doe", "Jane" and "", joined as "Jane Doe".
    parts.resize(3);
    std::string name;
    for (const std::string* part : {&parts[1], &parts[2], &parts[0]}) {
        if (!part->empty())
            name.append(name.empty() ? "" : " ").append(*part);
    }
    return name;
}

std::string trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void finishCard(const Card& card, ReadResult& result) {
    if (card.version.empty())
        throw ImportError(card.beginLine, "в карточке vCard нет строки VERSION");
    std::string name = trimmed(card.formattedName);
    if (name.empty())
        name = trimmed(nameFromParts(card.structuredName));
    const std::string shownName = name.empty() ? "(без имени)" : name;
    if (card.dates.empty()) {
        result.skipped.push_back({shownName, "нет даты", card.beginLine});
        return;
    }
    for (const Property& date : card.dates) {
        // Each date is settled by itself, so one card can yield both entries and skips. The date
        // is parsed before the name is looked at, so a malformed one raises the error even for a
        // nameless contact.
        const std::string valueType = asciiUpper(date.param("VALUE").value_or(""));
        std::optional<DayMonth> found;
        if (valueType != "TEXT")
            found = parseDate(date, date.param("X-APPLE-OMIT-YEAR").has_value());
        if (!found) {
            const char* reason = valueType == "TEXT" ? "дата записана текстом" : "дата без дня";
            result.skipped.push_back({shownName, reason, date.line});
        } else if (name.empty()) {
            result.skipped.push_back({shownName, "у контакта нет имени", date.line});
        } else {
            const char* kind = date.is("BDAY") ? "День рождения: " : "Годовщина: ";
            result.dates.push_back({found->day, found->month, kind + name, date.line});
        }
    }
}

// A repeated VERSION, FN or N replaces the earlier value, while each date property is kept. Other
// properties are ignored, so a photo never reaches textValue and cannot fail there on its
// encoding.
void addToCard(const Property& property, Card& card) {
    if (property.is("VERSION")) {
        if (property.value != "2.1" && property.value != "3.0" && property.value != "4.0") {
            throw ImportError(property.line,
                              "версия vCard «" + property.value + "» не поддерживается");
        }
        card.version = property.value;
    } else if (property.is("FN")) {
        card.formattedName = textValue(property);
    } else if (property.is("N")) {
        card.structuredName = textValue(property);
    } else if (property.is("BDAY") || property.is("ANNIVERSARY") || property.is("X-ANNIVERSARY")) {
        card.dates.push_back(property);
    }
}

}  // namespace

ReadResult readVCards(std::string_view text) {
    ReadResult result;
    std::optional<Card> card;
    for (const ContentLine& line : unfoldLines(text)) {
        const Property property = parseProperty(line);
        const bool begin = property.is("BEGIN") && asciiUpper(property.value) == "VCARD";
        const bool end = property.is("END") && asciiUpper(property.value) == "VCARD";
        // After these two checks a BEGIN has no card open and any other line has one, which is
        // what lets the branches below dereference card.
        if (card && begin)
            throw ImportError(line.line, "новая карточка до END:VCARD предыдущей");
        if (!card && !begin)
            throw ImportError(line.line, "строка вне карточки: ожидается BEGIN:VCARD");
        if (begin) {
            card = Card{line.line, {}, {}, {}, {}};
        } else if (end) {
            finishCard(*card, result);
            card.reset();
        } else {
            addToCard(property, *card);
        }
    }
    // The text ended inside a card; the error points at its BEGIN line, since the absent END has
    // none.
    if (card)
        throw ImportError(card->beginLine, "карточка не закрыта строкой END:VCARD");
    return result;
}

}  // namespace zorvel::datesio
