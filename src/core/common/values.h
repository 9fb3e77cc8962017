#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions of setting texts, with the errors a reader meets (err::kTypeMismatch for a text
// that is no number, err::kOverflow for a 16-bit overflow).
namespace zorvel {

// A text taken as a number: blanks around it are allowed, "," or "." as decimal separator,
// "True"/"False" are -1/0; anything else raises err::kTypeMismatch.
double toNumber(std::string_view text);

// The text as a number, or nothing for a text that is none (where a word has a meaning of its
// own rather than being an error).
std::optional<double> numberIn(std::string_view text);

// A setting compared with a number: "01" equals 1; "" and words raise err::kTypeMismatch.
bool equalsNumber(std::string_view text, double number);

// As a 16-bit integer: rounds half to even, raises err::kOverflow outside -32768..32767.
std::int16_t toInt16(std::string_view text);
std::int16_t toInt16(double value);

// As a 32-bit integer, same rounding; raises err::kOverflow outside its range.
std::int32_t toInt32(std::string_view text);

// "True"/"False" in any case, or a number (non-zero is true); else err::kTypeMismatch.
bool toBool(std::string_view text);

// A truth value as the log and pages print it.
std::string boolText(bool value);

// A number written on its own into the log: " 5 ", "-5 ".
std::string numberItem(long long value);

// A single-precision number: whole values in plain digits, fractions with ",".
std::string formatSingle(float value);

// Rounds half to even, as the run-time conversions do.
double roundHalfEven(double value);

}  // namespace zorvel
