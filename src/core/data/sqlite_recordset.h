#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "data/database.h"

namespace zorvel::data {

// A record set over one table of an open SQLite file that reads on demand: the record keys
// when a move or count needs them, a record's fields when one is asked for, and FindFirst
// through a lookup table built from the searched fields alone. Navigation, NoMatch, edits and
// error numbers are those of MemoryRecordset over the same rows in rowid order; each edit is
// committed to the file before it returns.
std::unique_ptr<Recordset> openSqliteRecordset(std::shared_ptr<sqlite3> db, std::string table);

}  // namespace zorvel::data
