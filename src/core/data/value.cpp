#include "common/errors.h"
#include "common/values.h"
#include "data/database.h"

namespace zorvel::data {

std::string Value::text() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return boolText(v); }
        std::string operator()(const Date& v) const { return shortDate(v); }
        std::string operator()(const TimeOfDay& v) const { return formatTime(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, storage_);
}

std::int64_t Value::integer() const {
    if (isNull())
        throw RuntimeError(err::kInvalidUseOfNull);
    if (const auto* number = std::get_if<std::int64_t>(&storage_))
        return *number;
    if (const auto* truth = std::get_if<bool>(&storage_))
        return *truth ? -1 : 0;
    if (const auto* text = std::get_if<std::string>(&storage_)) {
        return static_cast<std::int64_t>(roundHalfEven(toNumber(*text)));
    }
    throw RuntimeError(err::kTypeMismatch);
}

bool Value::truth() const {
    if (isNull())
        return false;
    if (const auto* truthValue = std::get_if<bool>(&storage_))
        return *truthValue;
    return integer() != 0;
}

}  // namespace zorvel::data
