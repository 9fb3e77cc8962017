#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/schema.h"

// Building the data files: the data tool and the tests make them with the same code.
namespace zorvel::data {

// One table of a new file: its layout and its rows, each a value per field in the layout's order.
struct TableContent {
    const TableLayout* layout = nullptr;
    std::vector<std::vector<Value>> rows;
};

// Further key/value rows of a file's meta table.
using MetaRows = std::vector<std::pair<std::string, std::string>>;

// Writes a database file of the given workgroup holding these tables (created STRICT, rows in
// the given order). The file appears whole or not at all: it is built beside the target under
// a temporary name and renamed at the end.
void writeDatabaseFile(const std::filesystem::path& path, std::string_view workgroupId,
                       const std::vector<TableContent>& tables, const MetaRows& meta = {});

// Gives a table of a file the search indexes its layout names, when the table is STRICT (its
// stored numbers are then plain integers, as an index search compares them). Only ever speeds
// searches up, so a table it cannot index is left as it is. Run inside a writing transaction.
void addSearchIndexes(sqlite3* db, std::string_view table);

// Whether the table was made with our definition of this field, which for a date field lets it
// hold only "yyyy-mm-dd" texts and Null.
bool madeWithOurDefinition(sqlite3* db, std::string_view table, const FieldSpec& field);

// Runs `build` on a temporary path in the target's folder and renames the result onto the
// target; the temporary file is removed when `build` fails.
void replaceAtomically(const std::filesystem::path& path,
                       const std::function<void(const std::filesystem::path&)>& build);

}  // namespace zorvel::data
