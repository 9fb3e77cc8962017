/*
 * Converts setting texts to numbers and truth values, and numbers back to text. The text
 * conversions all pass through numberIn, which tries a decimal number first and the words true and
 * false second; toNumber turns its empty result into a type mismatch. The integer conversions then
 * round and check the range before casting.
 */
#include "common/values.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/cp1251.h"
#include "common/errors.h"

namespace zorvel {
namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Reads sign, digits, fraction and exponent from left to right, and writes out only on success.
// "-12,5e1" builds 12, then 12.5, then 125, and the sign is applied last.
bool parseDecimal(std::string_view text, double& out) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    double value = 0;
    bool digits = false;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos++] - '0');
        digits = true;
    }
    if (pos < text.size() && (text[pos] == ',' || text[pos] == '.')) {
        ++pos;
        double scale = 0.1;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value += (text[pos++] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    // An exponent needs digits before it, so "e5" is no number; "5e" is refused further down for
    // having none after it.
    if (digits && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        int sign = 1;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            sign = text[pos] == '-' ? -1 : 1;
            ++pos;
        }
        int exponent = 0;
        bool expDigits = false;
        // The bound keeps the int from overflowing: at most 9999 takes one more digit. Digits left
        // over make the final position check fail.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && exponent < 10000) {
            exponent = exponent * 10 + (text[pos++] - '0');
            expDigits = true;
        }
        if (!expDigits)
            return false;
        value *= std::pow(10.0, sign * exponent);
    }
    // Leftover characters, as in "1 000", refuse the whole text, as does a value too large for a
    // double.
    if (!digits || pos != text.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace

std::optional<double> numberIn(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    double value = 0;
    if (parseDecimal(trimmed, value))
        return value;
    const std::string lower = toLowerRu(trimmed);
    if (lower == "true")
        return -1;
    if (lower == "false")
        return 0;
    return std::nullopt;
}

double toNumber(std::string_view text) {
    if (const auto value = numberIn(text))
        return *value;
    throw RuntimeError(err::kTypeMismatch);
}

bool equalsNumber(std::string_view text, double number) {
    return toNumber(text) == number;
}

double roundHalfEven(double value) {
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

std::int16_t toInt16(double value) {
    const double rounded = roundHalfEven(value);
    // Checked after rounding, so 32767.4 passes and 32767.5 overflows. The negated form also
    // catches NaN, which fails every comparison.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw RuntimeError(err::kOverflow);
    return static_cast<std::int16_t>(rounded);
}

std::int16_t toInt16(std::string_view text) {
    return toInt16(toNumber(text));
}

std::int32_t toInt32(std::string_view text) {
    const double rounded = roundHalfEven(toNumber(text));
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        throw RuntimeError(err::kOverflow);
    }
    return static_cast<std::int32_t>(rounded);
}

bool toBool(std::string_view text) {
    // Compared without rounding, so "0,4" is true.
    return toNumber(text) != 0;
}

std::string boolText(bool value) {
    return value ? "True" : "False";
}

std::string numberItem(long long value) {
    std::string item = value < 0 ? std::string() : std::string(" ");
    item += std::to_string(value);
    item += ' ';
    return item;
}

std::string formatSingle(float value) {
    // The size limit also keeps infinity away from the integer cast; 1e7 itself goes on to the
    // general format and gives "1e+07".
    if (std::nearbyint(value) == value && std::fabs(value) < 1e7f) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[32];
    // Seven significant digits hide the binary error of a float: 0.1f gives "0.1", then "0,1".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text = buffer;
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

}  // namespace zorvel
