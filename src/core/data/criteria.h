#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/in_place_vector.h"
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

// A condition whose field name is a view into the criterion text it was read from; the value
// is plain data, as cheap to copy as the view.
struct ConditionRef {
    std::string_view field;
    std::variant<std::int64_t, Date> value;
};
// The conditions of one criterion; the forms the pages build (up to four) take no allocation.
using ConditionRefs = InPlaceVector<ConditionRef, 4>;

// The same parse without copying the field names, for the record sets' frequent searches.
void parseCriterion(std::string_view criterion, ConditionRefs& conditions);

// True when the stored value equals the wanted one (numbers with numbers, dates with dates).
bool valuesEqual(const Value& stored, const Value& wanted);

}  // namespace zorvel::data
