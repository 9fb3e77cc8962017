#include "data/database_files.h"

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
