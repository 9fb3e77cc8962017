#pragma once

#include <memory>

#include "data/database.h"

// The database engine of this build: SQLite files guarded by a workgroup file. A record set
// reads its table on demand and writes each edit through to the file, committed before the
// edit returns.
namespace zorvel::data {

std::unique_ptr<DbEngine> createSqliteEngine();

}  // namespace zorvel::data
