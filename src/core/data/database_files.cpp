#include "data/database_files.h"

#include <algorithm>
#include <system_error>

#include "common/errors.h"
#include "data/sqlite_handle.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;

std::string columnDefinition(const FieldSpec& field) {
    const std::string name = sqlite::quoted(field.name);
    switch (field.kind) {
        case FieldKind::kInteger:
            return name + " INTEGER";
        case FieldKind::kTruth:
            return name + " INTEGER CHECK (" + name + " IN (0, 1))";
        case FieldKind::kDate:
            return name + " TEXT CHECK (" + name + " = date(" + name + "))";
        case FieldKind::kTime:
            return name + " TEXT CHECK (length(" + name + ") = 5 AND " + name +
                   " GLOB '[0-2][0-9]:[0-5][0-9]')";
        case FieldKind::kText:
            return name + " TEXT";
    }
    return name + " ANY";
}

std::string createTableSql(const TableLayout& layout) {
    std::string sql = "CREATE TABLE " + sqlite::quoted(layout.name) + " (";
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        sql.append(i > 0 ? ", " : "").append(columnDefinition(layout.fields[i]));
    return sql + ") STRICT";
}

std::string createIndexSql(std::string_view table, const SearchIndex& index) {
    std::string sql = "CREATE INDEX IF NOT EXISTS " + sqlite::quoted(index.name) + " ON " +
                      sqlite::quoted(table) + " (";
    for (std::size_t i = 0; i < index.fields.size(); ++i)
        sql.append(i > 0 ? ", " : "").append(sqlite::quoted(index.fields[i]));
    return sql + ")";
}

bool isStrictTable(sqlite3* db, std::string_view table) {
    sqlite::Statement query(
        db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
    query.bind(1, table);
    return query.step() && query.integer(0) != 0;
}

// Checked beforehand: SQLite reads a double-quoted name it does not know as a text, so an index
// on a missing field would be made on a constant.
bool hasFields(sqlite3* db, std::string_view table, std::span<const std::string_view> fields) {
    sqlite::Statement query(db, "SELECT name FROM pragma_table_info(?1)");
    query.bind(1, table);
    std::vector<std::string> names;
    while (query.step())
        names.push_back(query.text(0));
    return std::all_of(fields.begin(), fields.end(), [&names](std::string_view field) {
        return std::find(names.begin(), names.end(), field) != names.end();
    });
}

void insertRows(sqlite3* db, const TableContent& table) {
    std::string sql = "INSERT INTO " + sqlite::quoted(table.layout->name) + " VALUES (";
    for (std::size_t i = 0; i < table.layout->fields.size(); ++i)
        sql += i > 0 ? ", ?" : "?";
    sql += ")";
    sqlite::Statement insert(db, sql);
    for (const auto& row : table.rows) {
        if (row.size() != table.layout->fields.size())
            throw RuntimeError(err::kInvalidCall);
        insert.reset();
        for (std::size_t i = 0; i < row.size(); ++i) {
            sqlite::bindValue(insert, static_cast<int>(i + 1), row[i],
                              table.layout->fields[i].kind);
        }
        insert.step();
    }
}

void writeMeta(sqlite3* db, std::string_view key, std::string_view value) {
    sqlite::Statement insert(
        db, "INSERT INTO " + sqlite::quoted(sqlite::kMetaTable) + " (key, value) VALUES (?1, ?2)");
    insert.bind(1, key);
    insert.bind(2, value);
    insert.step();
}

}  // namespace

void addSearchIndexes(sqlite3* db, std::string_view table) {
    const TableLayout* layout = knownLayout(table);
    if (layout == nullptr || layout->indexes.empty())
        return;
    try {
        if (!isStrictTable(db, table))
            return;
        for (const auto& index : layout->indexes) {
            if (hasFields(db, table, index.fields))
                sqlite::exec(db, createIndexSql(table, index));
        }
    } catch (const RuntimeError&) {
        // A table without the fields under these names is searched by reading it whole.
    }
}

bool madeWithOurDefinition(sqlite3* db, std::string_view table, const FieldSpec& field) {
    sqlite::Statement query(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    query.bind(1, table);
    return query.step() && query.text(0).find(columnDefinition(field)) != std::string::npos;
}

void replaceAtomically(const fs::path& path, const std::function<void(const fs::path&)>& build) {
    fs::path temporary = path;
    temporary += ".building";
    std::error_code ec;
    fs::remove(temporary, ec);
    try {
        build(temporary);
        fs::rename(temporary, path);
    } catch (...) {
        fs::remove(temporary, ec);
        throw;
    }
}

void writeDatabaseFile(const fs::path& path, std::string_view workgroupId,
                       const std::vector<TableContent>& tables, const MetaRows& meta) {
    replaceAtomically(path, [&](const fs::path& temporary) {
        sqlite::Connection db = sqlite::open(temporary, sqlite::OpenMode::kCreate);
        // A failed build leaves only a temporary file that is thrown away: no journal needed.
        sqlite::exec(db.get(), "PRAGMA journal_mode = OFF");
        sqlite::Transaction transaction(db.get());
        sqlite::exec(db.get(), "CREATE TABLE " + sqlite::quoted(sqlite::kMetaTable) +
                                   " (key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT");
        std::string names;
        for (const auto& table : tables) {
            sqlite::exec(db.get(), createTableSql(*table.layout));
            insertRows(db.get(), table);
            addSearchIndexes(db.get(), table.layout->name);
            names.append(names.empty() ? "" : "\n").append(table.layout->name);
        }
        writeMeta(db.get(), "workgroup", workgroupId);
        writeMeta(db.get(), "tables", names);
        for (const auto& [key, value] : meta)
            writeMeta(db.get(), key, value);
        transaction.commit();
    });
}

}  // namespace zorvel::data
