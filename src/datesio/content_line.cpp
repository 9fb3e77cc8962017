/*
 * Splits one content line into name, parameters and value with a single left-to-right scan.
 * parseProperty owns the position `pos` and passes it by reference to the helpers, each of which
 * leaves it on the first character it didn't consume; the next step decides by that character.
 * Malformed input raises ImportError with the line number.
 */
#include "datesio/content_line.h"

#include <cctype>

#include "datesio/imported_date.h"

namespace zorvel::datesio {
namespace {

// The cast matters: isalnum is undefined for negative values, which bytes of non-ASCII text can be
// when char is signed.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// A name of letters, digits and hyphens at `pos`; empty when there is none.
std::string takeName(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isNameChar(text[pos]))
        ++pos;
    return asciiUpper(text.substr(start, pos - start));
}

// A parameter value up to ";", ":" or ","; a quoted one may hold all three.
std::string takeParamValue(std::string_view text, std::size_t& pos, int line) {
    if (pos < text.size() && text[pos] == '"') {
        const std::size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos)
            throw ImportError(line, "не закрыта кавычка в параметре свойства");
        std::string value(text.substr(pos + 1, close - pos - 1));
        // Steps past the closing quote, so the caller sees the separator that follows.
        pos = close + 1;
        return value;
    }
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ';' && text[pos] != ':' && text[pos] != ',')
        ++pos;
    return std::string(text.substr(start, pos - start));
}

// Expects `pos` just after the ";". "TYPE=HOME,WORK" adds two TYPE entries, HOME and WORK, while a
// bare "HOME" adds TYPE=HOME, its word in upper case. Values after "=" keep their letter case.
void addParam(Property& property, std::string_view text, std::size_t& pos) {
    std::string name = takeName(text, pos);
    if (name.empty())
        throw ImportError(property.line, "пустое имя параметра свойства " + property.name);
    if (pos >= text.size() || text[pos] != '=') {
        // vCard 2.1 writes some parameters as a bare word.
        const bool encoding = name == "QUOTED-PRINTABLE" || name == "BASE64";
        property.params.emplace_back(encoding ? "ENCODING" : "TYPE", name);
        return;
    }
    ++pos;
    property.params.emplace_back(name, takeParamValue(text, pos, property.line));
    while (pos < text.size() && text[pos] == ',') {
        ++pos;
        property.params.emplace_back(name, takeParamValue(text, pos, property.line));
    }
}

}  // namespace

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Names are stored in upper case and compared exactly, so `wanted` must be in upper case too.
// Later values of a repeated parameter are reachable only through `params`.
std::optional<std::string> Property::param(std::string_view wanted) const {
    for (const auto& [key, text] : params) {
        if (key == wanted)
            return text;
    }
    return std::nullopt;
}

Property parseProperty(const ContentLine& line) {
    const std::string_view text = line.text;
    Property property;
    property.line = line.line;
    std::size_t pos = 0;
    property.name = takeName(text, pos);
    // What was read so far was the group, so the name is read again after the point and replaces
    // it.
    if (pos < text.size() && text[pos] == '.') {  // a group: "item1.BDAY"
        ++pos;
        property.name = takeName(text, pos);
    }
    if (property.name.empty()) {
        throw ImportError(line.line, "ожидается строка вида ИМЯ:значение, а найдено «" +
                                         std::string(text.substr(0, 40)) + "»");
    }
    while (pos < text.size() && text[pos] == ';') {
        ++pos;
        addParam(property, text, pos);
    }
    if (pos >= text.size() || text[pos] != ':') {
        throw ImportError(line.line,
                          "в свойстве " + property.name + " нет двоеточия перед значением");
    }
    property.value = std::string(text.substr(pos + 1));
    return property;
}

}  // namespace zorvel::datesio
