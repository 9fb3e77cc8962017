#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/dates.h"

struct sqlite3;

// The database layer in the vocabulary the procedures use: an engine with its workgroup file
// and default account, workspaces, databases and searchable, updatable record sets.
namespace zorvel::data {

// A field value: Null, a whole number, a truth value, a date, a time of day or text.
class Value {
  public:
    using Storage = std::variant<std::monostate, std::int64_t, bool, Date, TimeOfDay, std::string>;

    Value() = default;
    Value(Storage storage) : storage_(std::move(storage)) {}  // NOLINT: implicit by design

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    const Storage& storage() const { return storage_; }

    // The value as page text: Null gives "", a time "h:nn", a date the short-date text,
    // a truth value True/False.
    std::string text() const;
    // The value as a number; raises err::kInvalidUseOfNull for Null and err::kTypeMismatch for
    // text that is no number, a date or a time.
    std::int64_t integer() const;
    // The value as a truth value; Null is false.
    bool truth() const;

  private:
    Storage storage_;
};

class Recordset {
  public:
    virtual ~Recordset() = default;

    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual bool EOF_() const = 0;
    virtual bool BOF() const = 0;
    virtual long RecordCount() const = 0;

    // Criteria: "[Field]=<number>" or "[Field]=#d-m-yyyy#" joined by " and "; 3075 otherwise.
    virtual void FindFirst(std::string_view criterion) = 0;
    virtual bool NoMatch() const = 0;
    // The first record whose field equals the value exactly (a bound value, never SQL text).
    virtual void FindFirstEqual(std::string_view field, const Value& value) = 0;

    // Fields of the current record; 3021 when there is none, 3265 for an unknown name.
    virtual Value field(std::string_view name) const = 0;
    virtual Value field(int position) const = 0;
    virtual int fieldCount() const = 0;
    virtual std::string fieldName(int position) const = 0;

    // Editing, committed to the file by Update and Delete before they return.
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void setField(std::string_view name, const Value& value) = 0;
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;
    virtual void Requery() = 0;
    // Position of the current record from 0, -1 when there is none.
    virtual long AbsolutePosition() const = 0;
    virtual void setAbsolutePosition(long position) = 0;

    virtual void Close() = 0;
};

class Database {
  public:
    virtual ~Database() = default;
    // A table name ("Т_Календарь") or a query "SELECT * FROM [table]".
    virtual std::unique_ptr<Recordset> OpenRecordset(std::string_view source) = 0;
    // Appends rows, each a value per field in the table's order, in one transaction: all of
    // them are written or, on any failure, none.
    virtual void AppendRows(std::string_view table,
                            const std::vector<std::vector<Value>>& rows) = 0;
    virtual void Close() = 0;
    // The engine's own connection to the file, for a plain SQL transaction beside the record
    // sets (they see its changes after Requery); err::kObjectClosed once closed.
    virtual sqlite3* connection() = 0;
    // Holds one read transaction while the returned object lives, so that a page's hundreds
    // of reads lock and check the file once instead of once each. A write meanwhile ends it,
    // commits as always and opens it again.
    virtual std::shared_ptr<void> readTogether() { return nullptr; }
};

class Workspace {
  public:
    virtual ~Workspace() = default;
    // Opens a database shared, for reading and writing; the engine's errors otherwise.
    virtual std::unique_ptr<Database> OpenDatabase(const std::string& path) = 0;
    virtual void Close() = 0;
};

class DbEngine {
  public:
    virtual ~DbEngine() = default;
    virtual std::string Version() = 0;
    virtual void setSystemDB(const std::string& workgroupFile) = 0;
    virtual void setDefaultUser(const std::string& user) = 0;
    virtual void setDefaultPassword(const std::string& password) = 0;
    // Where the engine may note the files it found sound, so that an unchanged file is not read
    // through again at its next open; without one every open checks the whole file.
    virtual void setCheckRecord(const std::string& /*recordFile*/) {}
    virtual std::unique_ptr<Workspace> DefaultWorkspace() = 0;
    virtual std::unique_ptr<Workspace> CreateWorkspace(const std::string& name,
                                                       const std::string& user,
                                                       const std::string& password) = 0;
};

// The engine of this build; raises err::kCannotCreateObject when no engine is available.
std::unique_ptr<DbEngine> createEngine();

}  // namespace zorvel::data
