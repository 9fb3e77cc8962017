#include "data/sqlite_engine.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/whole_files.h"
#include "data/check_record.h"
#include "data/database_files.h"
#include "data/sqlite_handle.h"
#include "data/sqlite_recordset.h"
#include "data/workgroup.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;
using SharedDb = std::shared_ptr<sqlite3>;

RuntimeError objectClosed() {
    return RuntimeError(err::kObjectClosed);
}

// Reads every page of the file; false when any is damaged.
bool wholeFileSound(sqlite3* db) {
    sqlite::Statement check(db, "PRAGMA quick_check");
    return check.step() && check.text(0) == "ok";
}

// Lists the names of the file's tables, kept prepared: the schema is read at open and again
// for each record set.
std::unique_ptr<sqlite::Statement> tableNamesQuery(sqlite3* db) {
    return std::make_unique<sqlite::Statement>(
        db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
}

std::vector<std::string> tableNames(sqlite::Statement& query) {
    std::vector<std::string> names;
    while (query.step())
        names.push_back(query.text(0));
    query.reset();
    return names;
}

// The workgroup and the tables the file's own record names, in one pass over its few rows. (A
// "key IN (…)" would have SQLite build a temporary b-tree for the list: pages of fresh memory.)
void readMeta(sqlite3* db, std::string& workgroupId, std::string& tables) {
    sqlite::Statement meta(db, "SELECT key, value FROM " + sqlite::quoted(sqlite::kMetaTable));
    while (meta.step()) {
        const std::string_view key = meta.textView(0);
        if (key == "workgroup")
            workgroupId = meta.text(1);
        else if (key == "tables")
            tables = meta.text(1);
    }
}

// Every table the record names is there, in that exact spelling.
bool hasListedTables(const std::string& tables, const std::vector<std::string>& names) {
    for (const std::string_view listed : splitPieces(tables)) {
        if (!listed.empty() && std::find(names.begin(), names.end(), listed) == names.end())
            return false;
    }
    return true;
}

struct CheckedFile {
    SharedDb db;
    std::unique_ptr<sqlite::Statement> tableNames;
};

// The data file behind a database, checked at open so that damage shows here and never later
// in the middle of a page. The full check is spared for a file the record shows unchanged
// since it last passed. One status of the file serves every check before SQLite opens it;
// `recordText` keeps the record as read for the workspace's next open, until a line is written.
CheckedFile openCheckedFile(const fs::path& path, const fs::path& record,
                            std::optional<std::string>& recordText, std::string& workgroupId) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw RuntimeError(err::kDbFileNotFound);
    if (!S_ISREG(status.st_mode) ||
        !sqlite::looksLikeDatabase(path, static_cast<std::uint64_t>(status.st_size)))
        throw RuntimeError(err::kUnrecognizedFormat);
    try {
        const auto stamp = record.empty() ? std::nullopt : std::optional(fileStamp(status));
        if (stamp && !recordText)
            recordText = readWholeFile(record).value_or(std::string());
        const bool checkedBefore = stamp && recordTextHolds(*recordText, path, *stamp);
        CheckedFile file{SharedDb(sqlite::open(path, sqlite::OpenMode::kReadWrite).release(),
                                  sqlite::ConnectionCloser{}),
                         nullptr};
        {
            const sqlite::ReadTransaction reading(file.db.get());
            if (!checkedBefore && !wholeFileSound(file.db.get()))
                throw RuntimeError(err::kUnrecognizedFormat);
            std::string tables;
            readMeta(file.db.get(), workgroupId, tables);
            if (workgroupId.empty())
                throw RuntimeError(err::kUnrecognizedFormat);
            file.tableNames = tableNamesQuery(file.db.get());
            if (!hasListedTables(tables, tableNames(*file.tableNames)))
                throw RuntimeError(err::kUnrecognizedFormat);
        }
        if (stamp && !checkedBefore) {
            recordChecked(record, path, *stamp);
            recordText.reset();
        }
        return file;
    } catch (const RuntimeError& e) {
        if (e.number() == err::kLocked)  // locked by another program: not damage
            throw;
        throw RuntimeError(err::kUnrecognizedFormat);
    }
}

// "Т_МоиДаты" or "SELECT * FROM [Т_МоиДаты]": the name of the table the record set reads.
std::string sourceTable(std::string_view source) {
    const std::string lower = toLowerRu(source);
    if (lower.rfind("select", 0) != 0)
        return std::string(source);
    std::size_t pos = 6;
    auto blanks = [&] {
        const std::size_t start = pos;
        while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t'))
            ++pos;
        return pos > start;
    };
    auto word = [&](std::string_view w) {
        if (lower.compare(pos, w.size(), w) != 0)
            return false;
        pos += w.size();
        return true;
    };
    const bool ok = blanks() && word("*") && blanks() && word("from") && blanks() && word("[");
    const std::size_t close = lower.find(']', pos);
    if (ok && close != std::string::npos && close > pos) {
        const std::string name(source.substr(pos, close - pos));
        pos = close + 1;
        blanks();
        word(";");
        blanks();
        if (pos == lower.size())
            return name;
    }
    throw RuntimeError(err::kSyntaxInFrom);
}

// The table's own spelling of a name given in any letter case; kInputTableNotFound when there
// is none.
std::string findTable(sqlite::Statement& namesQuery, std::string_view wanted) {
    const std::string lower = toLowerRu(wanted);
    for (const std::string& name : tableNames(namesQuery)) {
        if (toLowerRu(name) == lower && name != sqlite::kMetaTable)
            return name;
    }
    throw RuntimeError(err::kInputTableNotFound,
                       "Не удается найти входную таблицу или запрос '" + std::string(wanted) + "'");
}

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(CheckedFile file)
        : db_(std::move(file.db)), tableNames_(std::move(file.tableNames)) {}

    std::unique_ptr<Recordset> OpenRecordset(std::string_view source) override {
        if (!db_)
            throw objectClosed();
        return openSqliteRecordset(db_, findTable(*tableNames_, sourceTable(source)));
    }

    void AppendRows(std::string_view table, const std::vector<std::vector<Value>>& rows) override {
        if (!db_)
            throw objectClosed();
        const std::string name = findTable(*tableNames_, table);
        sqlite::Statement columns(db_.get(), "SELECT * FROM " + sqlite::quoted(name) + " LIMIT 0");
        std::vector<std::optional<FieldKind>> kinds;
        std::string marks;
        for (int c = 0; c < columns.columnCount(); ++c) {
            kinds.push_back(knownFieldKind(name, columns.columnName(c)));
            marks += c > 0 ? ", ?" : "?";
        }
        sqlite::Transaction transaction(db_.get());
        addSearchIndexes(db_.get(), name);
        sqlite::Statement insert(db_.get(),
                                 "INSERT INTO " + sqlite::quoted(name) + " VALUES (" + marks + ")");
        for (const auto& row : rows) {
            if (row.size() != kinds.size())
                throw RuntimeError(err::kInvalidCall);
            insert.reset();
            for (std::size_t i = 0; i < row.size(); ++i)
                sqlite::bindValue(insert, static_cast<int>(i + 1), row[i], kinds[i]);
            insert.step();
        }
        transaction.commit();
    }

    // Record sets opened from it keep the file open until they are closed themselves.
    void Close() override {
        tableNames_.reset();
        db_.reset();
    }

    sqlite3* connection() override {
        if (!db_)
            throw objectClosed();
        return db_.get();
    }

    std::shared_ptr<void> readTogether() override { return sqlite::readTogether(db_); }

  private:
    SharedDb db_;
    std::unique_ptr<sqlite::Statement> tableNames_;  // on db_, finalized first
};

class SqliteWorkspace : public Workspace {
  public:
    SqliteWorkspace(std::string workgroupId, fs::path checkRecord)
        : workgroupId_(std::move(workgroupId)), checkRecord_(std::move(checkRecord)) {}

    std::unique_ptr<Database> OpenDatabase(const std::string& path) override {
        if (closed_)
            throw objectClosed();
        std::string fileWorkgroup;
        CheckedFile file = openCheckedFile(path, checkRecord_, checkRecordText_, fileWorkgroup);
        if (fileWorkgroup != workgroupId_)
            throw RuntimeError(err::kNoPermission);
        return std::make_unique<SqliteDatabase>(std::move(file));
    }

    void Close() override { closed_ = true; }

  private:
    std::string workgroupId_;
    fs::path checkRecord_;
    std::optional<std::string> checkRecordText_;  // read once for the databases opened in turn
    bool closed_ = false;
};

class SqliteEngine : public DbEngine {
  public:
    ~SqliteEngine() override { sodium_memzero(password_.data(), password_.size()); }

    std::string Version() override { return sqlite3_libversion(); }
    void setSystemDB(const std::string& workgroupFile) override { systemDb_ = workgroupFile; }
    void setDefaultUser(const std::string& user) override { user_ = user; }
    void setDefaultPassword(const std::string& password) override {
        sodium_memzero(password_.data(), password_.size());
        password_ = password;
    }
    void setCheckRecord(const std::string& recordFile) override { checkRecord_ = recordFile; }

    std::unique_ptr<Workspace> DefaultWorkspace() override {
        return CreateWorkspace("#Default Workspace#", user_, password_);
    }

    // The account is checked here, once per workspace; its databases only compare workgroups.
    std::unique_ptr<Workspace> CreateWorkspace(const std::string& /*name*/, const std::string& user,
                                               const std::string& password) override {
        if (systemDb_.empty())
            throw RuntimeError(err::kWorkgroupMissing);
        return std::make_unique<SqliteWorkspace>(verifyAccount(systemDb_, user, password),
                                                 checkRecord_);
    }

  private:
    std::string systemDb_;
    fs::path checkRecord_;
    std::string user_;
    std::string password_;
};

}  // namespace

std::unique_ptr<DbEngine> createSqliteEngine() {
    if (sodium_init() < 0)
        throw RuntimeError(err::kCannotCreateObject);
    return std::make_unique<SqliteEngine>();
}

std::unique_ptr<DbEngine> createEngine() {
    return createSqliteEngine();
}

}  // namespace zorvel::data
