#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "data/database.h"

namespace zorvel::data {

// Rows of one table, in table order, with the ids the storage knows them by.
struct TableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    std::vector<std::int64_t> ids;
};

// Where a record set's edits go. Each call is committed before it returns.
class RowStorage {
  public:
    virtual ~RowStorage() = default;
    virtual std::int64_t insert(const std::vector<Value>& row) = 0;
    virtual void update(std::int64_t id, const std::vector<Value>& row) = 0;
    virtual void remove(std::int64_t id) = 0;
    virtual TableRows reload() = 0;
    // The row as the storage keeps it after a write ("5" typed into a number field reads back
    // as 5); by default the row as written.
    virtual std::vector<Value> stored(std::int64_t /*id*/, std::vector<Value> written) {
        return written;
    }
};

// A record set over rows held in memory: navigation, FindFirst on parsed criteria, and edits
// written through to its storage (none for a read-only or test table).
class MemoryRecordset : public Recordset {
  public:
    explicit MemoryRecordset(TableRows table, std::shared_ptr<RowStorage> storage = nullptr);

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    bool EOF_() const override;
    bool BOF() const override;
    long RecordCount() const override;

    void FindFirst(std::string_view criterion) override;
    bool NoMatch() const override { return noMatch_; }
    void FindFirstEqual(std::string_view field, const Value& value) override;

    Value field(std::string_view name) const override;
    Value field(int position) const override;
    int fieldCount() const override;
    std::string fieldName(int position) const override;

    void AddNew() override;
    void Edit() override;
    void setField(std::string_view name, const Value& value) override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    void Requery() override;
    long AbsolutePosition() const override;
    void setAbsolutePosition(long position) override;

    void Close() override;

  private:
    enum class EditMode { kNone, kEdit, kAdd };

    int columnIndex(std::string_view name) const;
    void requireOpen() const;
    void requireCurrent() const;
    const std::vector<Value>& currentRow() const;

    TableRows table_;
    std::shared_ptr<RowStorage> storage_;
    long position_ = 0;  // -1: before the first (BOF); rows.size(): after the last (EOF)
    bool noMatch_ = false;
    bool closed_ = false;
    EditMode editMode_ = EditMode::kNone;
    std::vector<Value> buffer_;
};

}  // namespace zorvel::data
