#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"

namespace zorvel::data {

// One "[Field]=value" of a criterion; the value is a whole number or a date.
struct Condition {
    std::string field;
    Value value;
};

// Parses "[Field]=<whole number>" and "[Field]=#d-m-yyyy#" (day first) joined by " and ".
// Anything else raises err::kSyntaxInExpression; no input can crash it. The values are never pasted
// into SQL.
std::vector<Condition> parseCriterion(std::string_view criterion);

// True when the stored value equals the wanted one (numbers with numbers, dates with dates).
bool valuesEqual(const Value& stored, const Value& wanted);

}  // namespace zorvel::data
