#include "common/errors.h"
#include "data/database.h"

namespace zorvel::data {

std::unique_ptr<DbEngine> createEngine() { throw RuntimeError(err::kCannotCreateObject); }

std::string Value::text() const { return {}; }
std::int64_t Value::integer() const { throw RuntimeError(err::kTypeMismatch); }
bool Value::truth() const { return false; }

}  // namespace zorvel::data
