#include "common/errors.h"
#include "data/database.h"

namespace zorvel::data {

std::unique_ptr<DbEngine> createEngine() {
    throw RuntimeError(err::kCannotCreateObject);
}

}  // namespace zorvel::data
