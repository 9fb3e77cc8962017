#include "data/memory_recordset.h"

#include <utility>

#include "common/cp1251.h"
#include "common/errors.h"
#include "data/criteria.h"

namespace zorvel::data {

MemoryRecordset::MemoryRecordset(TableRows table, std::shared_ptr<RowStorage> storage)
    : table_(std::move(table)), storage_(std::move(storage)) {
    if (table_.ids.size() != table_.rows.size()) {
        table_.ids.resize(table_.rows.size());
        for (std::size_t i = 0; i < table_.ids.size(); ++i)
            table_.ids[i] = static_cast<std::int64_t>(i + 1);
    }
}

void MemoryRecordset::requireOpen() const {
    if (closed_)
        throw RuntimeError(err::kObjectClosed);
}

void MemoryRecordset::requireCurrent() const {
    requireOpen();
    if (position_ < 0 || position_ >= static_cast<long>(table_.rows.size())) {
        throw RuntimeError(err::kNoCurrentRecord);
    }
}

const std::vector<Value>& MemoryRecordset::currentRow() const {
    if (editMode_ != EditMode::kNone)
        return buffer_;
    requireCurrent();
    return table_.rows[static_cast<std::size_t>(position_)];
}

void MemoryRecordset::MoveFirst() {
    requireOpen();
    if (table_.rows.empty())
        throw RuntimeError(err::kNoCurrentRecord);
    editMode_ = EditMode::kNone;
    position_ = 0;
}

void MemoryRecordset::MoveLast() {
    requireOpen();
    if (table_.rows.empty())
        throw RuntimeError(err::kNoCurrentRecord);
    editMode_ = EditMode::kNone;
    position_ = static_cast<long>(table_.rows.size()) - 1;
}

void MemoryRecordset::MoveNext() {
    requireOpen();
    if (EOF_())
        throw RuntimeError(err::kNoCurrentRecord);
    editMode_ = EditMode::kNone;
    ++position_;
}

void MemoryRecordset::MovePrevious() {
    requireOpen();
    if (BOF())
        throw RuntimeError(err::kNoCurrentRecord);
    editMode_ = EditMode::kNone;
    --position_;
}

bool MemoryRecordset::EOF_() const {
    return table_.rows.empty() || position_ >= static_cast<long>(table_.rows.size());
}

bool MemoryRecordset::BOF() const {
    return table_.rows.empty() || position_ < 0;
}

long MemoryRecordset::RecordCount() const {
    requireOpen();
    return static_cast<long>(table_.rows.size());
}

int MemoryRecordset::columnIndex(std::string_view name) const {
    // Exact spelling first: the pages ask for fields by their own names many times a run.
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
        if (table_.columns[i] == name)
            return static_cast<int>(i);
    }
    const std::string wanted = toLowerRu(name);
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
        if (toLowerRu(table_.columns[i]) == wanted)
            return static_cast<int>(i);
    }
    throw RuntimeError(err::kItemNotFound);
}

void MemoryRecordset::FindFirst(std::string_view criterion) {
    requireOpen();
    const std::vector<Condition> conditions = parseCriterion(criterion);
    std::vector<int> columns;
    for (const auto& condition : conditions)
        columns.push_back(columnIndex(condition.field));
    for (std::size_t row = 0; row < table_.rows.size(); ++row) {
        bool all = true;
        for (std::size_t i = 0; i < conditions.size() && all; ++i) {
            all = valuesEqual(table_.rows[row][static_cast<std::size_t>(columns[i])],
                              conditions[i].value);
        }
        if (all) {
            position_ = static_cast<long>(row);
            noMatch_ = false;
            editMode_ = EditMode::kNone;
            return;
        }
    }
    noMatch_ = true;  // the current record stays where it was
}

void MemoryRecordset::FindFirstEqual(std::string_view fieldName, const Value& value) {
    requireOpen();
    const auto column = static_cast<std::size_t>(columnIndex(fieldName));
    for (std::size_t row = 0; row < table_.rows.size(); ++row) {
        if (table_.rows[row][column].storage() == value.storage()) {
            position_ = static_cast<long>(row);
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;
}

Value MemoryRecordset::field(std::string_view name) const {
    const int column = columnIndex(name);
    return currentRow()[static_cast<std::size_t>(column)];
}

Value MemoryRecordset::field(int position) const {
    if (position < 0 || position >= fieldCount())
        throw RuntimeError(err::kItemNotFound);
    return currentRow()[static_cast<std::size_t>(position)];
}

int MemoryRecordset::fieldCount() const {
    return static_cast<int>(table_.columns.size());
}

std::string MemoryRecordset::fieldName(int position) const {
    if (position < 0 || position >= fieldCount())
        throw RuntimeError(err::kItemNotFound);
    return table_.columns[static_cast<std::size_t>(position)];
}

void MemoryRecordset::AddNew() {
    requireOpen();
    editMode_ = EditMode::kAdd;
    buffer_.assign(table_.columns.size(), Value());
}

void MemoryRecordset::Edit() {
    requireCurrent();
    buffer_ = table_.rows[static_cast<std::size_t>(position_)];
    editMode_ = EditMode::kEdit;
}

void MemoryRecordset::setField(std::string_view name, const Value& value) {
    if (editMode_ == EditMode::kNone)
        throw RuntimeError(err::kUpdateWithoutEdit);
    buffer_[static_cast<std::size_t>(columnIndex(name))] = value;
}

void MemoryRecordset::Update() {
    requireOpen();
    if (editMode_ == EditMode::kNone)
        throw RuntimeError(err::kUpdateWithoutEdit);
    if (editMode_ == EditMode::kAdd) {
        const std::int64_t id =
            storage_ ? storage_->insert(buffer_) : (table_.ids.empty() ? 1 : table_.ids.back() + 1);
        table_.rows.push_back(storage_ ? storage_->stored(id, buffer_) : buffer_);
        table_.ids.push_back(id);
        // As with a dynaset, the current record stays where it was before AddNew.
    } else {
        const auto row = static_cast<std::size_t>(position_);
        if (storage_) {
            storage_->update(table_.ids[row], buffer_);
            buffer_ = storage_->stored(table_.ids[row], buffer_);
        }
        table_.rows[row] = buffer_;
    }
    editMode_ = EditMode::kNone;
}

void MemoryRecordset::CancelUpdate() {
    editMode_ = EditMode::kNone;
}

void MemoryRecordset::Delete() {
    requireCurrent();
    const auto row = static_cast<std::size_t>(position_);
    if (storage_)
        storage_->remove(table_.ids[row]);
    table_.rows.erase(table_.rows.begin() + static_cast<long>(row));
    table_.ids.erase(table_.ids.begin() + static_cast<long>(row));
    editMode_ = EditMode::kNone;
    // The deleted record's place stays current (no current record) until the next move.
}

void MemoryRecordset::Requery() {
    requireOpen();
    if (storage_)
        table_ = storage_->reload();
    editMode_ = EditMode::kNone;
    position_ = 0;
}

long MemoryRecordset::AbsolutePosition() const {
    if (closed_ || position_ < 0 || position_ >= static_cast<long>(table_.rows.size()))
        return -1;
    return position_;
}

void MemoryRecordset::setAbsolutePosition(long position) {
    requireOpen();
    if (position < 0 || position >= static_cast<long>(table_.rows.size())) {
        throw RuntimeError(err::kNoCurrentRecord);
    }
    editMode_ = EditMode::kNone;
    position_ = position;
}

void MemoryRecordset::Close() {
    closed_ = true;
    table_ = TableRows{};
}

}  // namespace zorvel::data
