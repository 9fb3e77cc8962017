#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "data/schema.h"

// Thin owners of SQLite connections and statements for the database layer and its file
// builders. Failures surface as the engine's run-time errors, never as crashes.
namespace zorvel::data::sqlite {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The run-time error for a failed SQLite call on `db` (3343 for damage, 3421 for a value the
// field refuses, and so on).
[[noreturn]] void fail(sqlite3* db, int code);
inline void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        fail(db, code);
}

enum class OpenMode { kReadOnly, kReadWrite, kCreate };
// Opens a database file; kCreate makes it when missing.
Connection open(const std::filesystem::path& path, OpenMode mode);
void exec(sqlite3* db, const std::string& sql);

// The size of the connection's main file in bytes; 0 when it cannot be told.
std::int64_t fileBytes(sqlite3* db);

// "name" with its quotes doubled: table and field names are identifiers, never values.
std::string quoted(std::string_view identifier);

class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::string_view text);
    void bind(int index, std::int64_t number);
    void bindNull(int index);
    // True while a row is there to read.
    bool step();
    // Ready for the next run with new bindings.
    void reset();
    int columnCount() const { return sqlite3_column_count(stmt_); }
    std::string columnName(int column) const;
    int columnType(int column) const { return sqlite3_column_type(stmt_, column); }
    std::string text(int column) const;
    // The text in place, valid until the next step or reset.
    std::string_view textView(int column) const {
        const auto* bytes = sqlite3_column_text(stmt_, column);
        return bytes != nullptr
                   ? std::string_view(reinterpret_cast<const char*>(bytes),
                                      static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                   : std::string_view();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    sqlite3_stmt* handle() const { return stmt_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Field values as stored: Null for Null or empty text; a value the field's kind cannot take
// raises err::kTypeConversion. Without a kind, values go in as they are and come out by their
// storage type.
void bindValue(Statement& statement, int index, const Value& value, std::optional<FieldKind> kind);
Value readValue(const Statement& statement, int column, std::optional<FieldKind> kind);

// The date a date field holds, as readValue reads it: "yyyy-mm-dd" straight, other forms
// through parseDate.
std::optional<Date> storedDate(std::string_view text);

// Hands `visit` the values of `expressions` (SQL over one table row, such as rowid and quoted
// field names) for every record of `table` in the order SQLite scans it (rowid order unless
// the connection was told otherwise), all in one statement step: a record costs no step of its
// own. What `visit` throws stops the reading and comes out here.
using RowVisitor = std::function<void(sqlite3_value** values)>;
void forEachRecord(sqlite3* db, std::string_view table, const std::string& expressions,
                   const RowVisitor& visit);
// The same for a prepared "SELECT zorvel_each(…) FROM …" of the caller's own.
void visitEach(Statement& scan, const RowVisitor& visit);

// BEGIN … COMMIT around a few reads, so that the file is locked and looked at for a journal
// once rather than once per statement; nothing when the connection is in a transaction already.
class ReadTransaction {
  public:
    explicit ReadTransaction(sqlite3* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    sqlite3* db_;
    bool began_ = false;
};

// BEGIN IMMEDIATE … COMMIT; rolled back when left by an exception. Inside readTogether it
// ends the reading first and opens it again after itself.
class Transaction {
  public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    sqlite3* db_;
    bool done_ = false;
    bool resumeReading_ = false;
};

// One read transaction on the connection while the returned object lives (see
// Database::readTogether); nothing when the connection is already in a transaction.
std::shared_ptr<void> readTogether(std::shared_ptr<sqlite3> db);
// A number naming the read transaction readTogether holds on `db` now, new each time it is
// opened (again); 0 outside one. Within one, and with sqlite3_total_changes64 unchanged,
// values read before are still what the file holds.
std::uint64_t readingSession(sqlite3* db);

// The quick check of a file of `size` bytes before SQLite reads it: the header's magic text,
// its page size and a length that matches the page count. False for anything that cannot be a
// whole database.
bool looksLikeDatabase(const std::filesystem::path& path, std::uint64_t size);
// A small database file read-only from one read of it, as SQLite's image in memory: no locks,
// no journal looked for, no mapping. Only for a file that is always replaced whole and never
// written in place, so that one read sees a complete database. Null when the file cannot be
// read or does not pass the quick check of looksLikeDatabase.
Connection openWholeImage(const std::filesystem::path& path);
// True when the database holds a table of that exact name.
bool hasTable(sqlite3* db, std::string_view name);
// The key/value table naming a data file's workgroup and tables.
inline constexpr std::string_view kMetaTable = "zorvel_meta";

// The value of a key in a two-column key/value table; nullopt when absent.
std::optional<std::string> metaValue(sqlite3* db, std::string_view table, std::string_view key);

}  // namespace zorvel::data::sqlite
