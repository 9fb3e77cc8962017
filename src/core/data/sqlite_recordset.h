#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "data/database.h"

namespace zorvel::data {

// A record set over one table of an open SQLite file that reads on demand: the record keys
// with the fields criteria compare (numbers, dates, truth values) in one pass when a move,
// count or FindFirst first needs them, a record when one of its fields is asked for, and
// FindFirst through lookup tables built from that pass. Navigation, NoMatch, edits and
// error numbers are those of MemoryRecordset over the same rows in rowid order; each edit is
// committed to the file before it returns.
std::unique_ptr<Recordset> openSqliteRecordset(std::shared_ptr<sqlite3> db, std::string table);

}  // namespace zorvel::data
