#include "data/sqlite_recordset.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/cp1251.h"
#include "common/errors.h"
#include "data/criteria.h"
#include "data/memory_recordset.h"
#include "data/schema.h"
#include "data/sqlite_handle.h"

namespace zorvel::data {
namespace {

using SharedDb = std::shared_ptr<sqlite3>;
using Row = std::vector<Value>;

// Appends a number in a form no other number shares and that ends itself (zigzag, then seven
// bits a byte), so that the keys of day and month stay short enough to live in the string.
void appendNumber(std::string& key, char kind, std::int64_t number) {
    key += kind;
    auto bits =
        (static_cast<std::uint64_t>(number) << 1) ^ static_cast<std::uint64_t>(number >> 63);
    while (bits >= 0x80) {
        key += static_cast<char>((bits & 0x7F) | 0x80);
        bits >>= 7;
    }
    key += static_cast<char>(bits);
}

std::int64_t dateNumber(const Date& date) {
    return std::int64_t{date.year} * 10000 + date.month * 100 + date.day;
}

// Appends the form in which a stored value equals a wanted one, as valuesEqual compares them:
// dates by date, numbers and truth values (True as -1) by number. False for a value that no
// criterion can match (Null, text, a time of day).
bool appendMatchKey(std::string& key, const Value& value) {
    const auto& storage = value.storage();
    if (const auto* date = std::get_if<Date>(&storage)) {
        appendNumber(key, 'D', dateNumber(*date));
    } else if (const auto* whole = std::get_if<std::int64_t>(&storage)) {
        appendNumber(key, 'N', *whole);
    } else if (const auto* truth = std::get_if<bool>(&storage)) {
        appendNumber(key, 'N', *truth ? -1 : 0);
    } else {
        return false;
    }
    return true;
}

// The same for a stored field as readValue would give it, read in place: the lookup tables
// read every record of a table.
bool appendStoredMatchKey(std::string& key, const sqlite::Statement& statement, int column,
                          std::optional<FieldKind> kind) {
    const int type = statement.columnType(column);
    if (type == SQLITE_NULL)
        return false;
    if (!kind || *kind == FieldKind::kInteger) {
        if (kind || type == SQLITE_INTEGER) {
            appendNumber(key, 'N', statement.integer(column));
            return true;
        }
        return false;
    }
    switch (*kind) {
        case FieldKind::kTruth:
            appendNumber(key, 'N', statement.integer(column) != 0 ? -1 : 0);
            return true;
        case FieldKind::kDate:
            if (const auto date = parseDate(statement.textView(column))) {
                appendNumber(key, 'D', dateNumber(*date));
                return true;
            }
            throw RuntimeError(err::kUnrecognizedFormat);
        default:
            // Times and texts never match, but a malformed time fails as a read would.
            return appendMatchKey(key, sqlite::readValue(statement, column, kind));
    }
}

// One table of the file: its columns, the statements that read it, and the lookup tables
// FindFirst builds, thrown away by every write.
class TableFile {
  public:
    TableFile(SharedDb db, std::string table)
        : db_(std::move(db)),
          table_(std::move(table)),
          rowById_(db_.get(), "SELECT * FROM " + sqlite::quoted(table_) + " WHERE rowid = ?1") {
        for (int c = 0; c < rowById_.columnCount(); ++c) {
            columns_.push_back(rowById_.columnName(c));
            kinds_.push_back(knownFieldKind(table_, columns_.back()));
        }
    }

    const std::vector<std::string>& columns() const { return columns_; }

    // The first record in rowid order that meets every condition, each on its column, found
    // in a lookup table of the stored values built once for those columns.
    std::optional<std::int64_t> firstMatch(const std::vector<Condition>& conditions,
                                           const std::vector<int>& columns) {
        std::string key;
        for (const auto& condition : conditions)
            appendMatchKey(key, condition.value);
        auto found = indexes_.find(columns);
        if (found == indexes_.end())
            found = indexes_.emplace(columns, buildIndex(columns)).first;
        const auto match = found->second.find(key);
        if (match == found->second.end())
            return std::nullopt;
        return match->second;
    }

    // The record keys in table order.
    std::vector<std::int64_t> keys() {
        sqlite::Statement& keys =
            cached("SELECT rowid FROM " + sqlite::quoted(table_) + " ORDER BY rowid");
        std::vector<std::int64_t> ids;
        while (keys.step())
            ids.push_back(keys.integer(0));
        keys.reset();
        return ids;
    }

    // Every field of one record; nullopt when the record is gone.
    std::optional<Row> row(std::int64_t id) {
        rowById_.bind(1, id);
        std::optional<Row> result;
        if (rowById_.step()) {
            result.emplace();
            result->reserve(kinds_.size());
            for (std::size_t c = 0; c < kinds_.size(); ++c)
                result->push_back(sqlite::readValue(rowById_, static_cast<int>(c), kinds_[c]));
        }
        rowById_.reset();
        return result;
    }

    // One field of one record; nullopt when the record is gone. One statement serves every
    // field and reads only the one asked for.
    std::optional<Value> value(std::int64_t id, int column) {
        if (!fieldById_) {
            std::string sql = "SELECT CASE ?2";
            for (std::size_t c = 0; c < columns_.size(); ++c)
                sql.append(" WHEN ")
                    .append(std::to_string(c))
                    .append(" THEN ")
                    .append(sqlite::quoted(columns_[c]));
            sql.append(" END FROM ").append(sqlite::quoted(table_)).append(" WHERE rowid = ?1");
            fieldById_ = std::make_unique<sqlite::Statement>(db_.get(), sql);
        }
        const ResetAfter reset{*fieldById_};
        fieldById_->bind(1, id);
        fieldById_->bind(2, std::int64_t{column});
        if (!fieldById_->step())
            return std::nullopt;
        return sqlite::readValue(*fieldById_, 0, kinds_[static_cast<std::size_t>(column)]);
    }

    // The first record whose field holds exactly this value, for the settings window's rare
    // searches by text.
    std::optional<std::int64_t> firstEqual(int column, const Value& value) {
        sqlite::Statement scan(db_.get(), "SELECT rowid, " + sqlite::quoted(columns_[column]) +
                                              " FROM " + sqlite::quoted(table_) +
                                              " ORDER BY rowid");
        while (scan.step()) {
            if (sqlite::readValue(scan, 1, kinds_[column]).storage() == value.storage())
                return scan.integer(0);
        }
        return std::nullopt;
    }

    std::int64_t insert(const Row& row) {
        indexes_.clear();
        std::string sql = "INSERT INTO " + sqlite::quoted(table_) + " (";
        std::string marks;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql.append(i > 0 ? ", " : "").append(sqlite::quoted(columns_[i]));
            marks += i > 0 ? ", ?" : "?";
        }
        sqlite::Transaction transaction(db_.get());
        sqlite::Statement statement(db_.get(), sql + ") VALUES (" + marks + ")");
        bindRow(statement, row);
        statement.step();
        const std::int64_t id = sqlite3_last_insert_rowid(db_.get());
        transaction.commit();
        return id;
    }

    void update(std::int64_t id, const Row& row) {
        indexes_.clear();
        std::string sql = "UPDATE " + sqlite::quoted(table_) + " SET ";
        for (std::size_t i = 0; i < columns_.size(); ++i)
            sql.append(i > 0 ? ", " : "").append(sqlite::quoted(columns_[i])).append(" = ?");
        sqlite::Transaction transaction(db_.get());
        sqlite::Statement statement(db_.get(), sql + " WHERE rowid = ?");
        bindRow(statement, row);
        statement.bind(static_cast<int>(columns_.size() + 1), id);
        statement.step();
        requireChanged();
        transaction.commit();
    }

    void remove(std::int64_t id) {
        indexes_.clear();
        sqlite::Transaction transaction(db_.get());
        sqlite::Statement statement(db_.get(),
                                    "DELETE FROM " + sqlite::quoted(table_) + " WHERE rowid = ?");
        statement.bind(1, id);
        statement.step();
        requireChanged();
        transaction.commit();
    }

    void forgetIndexes() { indexes_.clear(); }

  private:
    using Index = std::unordered_map<std::string, std::int64_t>;

    // Leaves a statement ready for its next use however its reading ends.
    struct ResetAfter {
        sqlite::Statement& statement;
        ~ResetAfter() { statement.reset(); }
    };

    sqlite::Statement& cached(const std::string& sql) {
        auto& statement = statements_[sql];
        if (!statement)
            statement = std::make_unique<sqlite::Statement>(db_.get(), sql);
        return *statement;
    }

    // One pass over the searched columns only; the first record of each key wins.
    Index buildIndex(const std::vector<int>& columns) {
        std::string sql = "SELECT rowid";
        for (const int column : columns)
            sql.append(", ").append(sqlite::quoted(columns_[static_cast<std::size_t>(column)]));
        sqlite::Statement scan(db_.get(),
                               sql + " FROM " + sqlite::quoted(table_) + " ORDER BY rowid");
        Index index;
        std::string key;
        while (scan.step()) {
            key.clear();
            bool matchable = true;
            for (std::size_t i = 0; i < columns.size() && matchable; ++i) {
                const auto kind = kinds_[static_cast<std::size_t>(columns[i])];
                matchable = appendStoredMatchKey(key, scan, static_cast<int>(i + 1), kind);
            }
            if (matchable)
                index.try_emplace(key, scan.integer(0));
        }
        return index;
    }

    void bindRow(sqlite::Statement& statement, const Row& row) const {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sqlite::bindValue(statement, static_cast<int>(i + 1), i < row.size() ? row[i] : Value(),
                              kinds_[i]);
        }
    }

    void requireChanged() const {
        if (sqlite3_changes(db_.get()) == 0)
            throw RuntimeError(err::kRecordDeleted);
    }

    SharedDb db_;
    std::string table_;
    sqlite::Statement rowById_;
    std::vector<std::string> columns_;
    std::vector<std::optional<FieldKind>> kinds_;
    std::map<std::vector<int>, Index> indexes_;
    std::map<std::string, std::unique_ptr<sqlite::Statement>> statements_;
    // Reads one field of a record, prepared when a field is first read.
    std::unique_ptr<sqlite::Statement> fieldById_;
};

class SqliteRecordset : public Recordset {
  public:
    explicit SqliteRecordset(std::unique_ptr<TableFile> file)
        : file_(std::move(file)), columns_(file_->columns()) {}

    void MoveFirst() override {
        requireOpen();
        if (size() == 0)
            throw RuntimeError(err::kNoCurrentRecord);
        editMode_ = EditMode::kNone;
        position_ = 0;
    }

    void MoveLast() override {
        requireOpen();
        if (size() == 0)
            throw RuntimeError(err::kNoCurrentRecord);
        editMode_ = EditMode::kNone;
        position_ = size() - 1;
    }

    void MoveNext() override {
        requireOpen();
        if (EOF_())
            throw RuntimeError(err::kNoCurrentRecord);
        editMode_ = EditMode::kNone;
        loadKeys();
        ++position_;
    }

    void MovePrevious() override {
        requireOpen();
        if (BOF())
            throw RuntimeError(err::kNoCurrentRecord);
        editMode_ = EditMode::kNone;
        loadKeys();
        --position_;
    }

    // A record found by FindFirst is current without the keys being read.
    bool EOF_() const override { return !foundId_ && (size() == 0 || position_ >= size()); }
    bool BOF() const override { return !foundId_ && (size() == 0 || position_ < 0); }

    long RecordCount() const override {
        requireOpen();
        return size();
    }

    void FindFirst(std::string_view criterion) override {
        requireOpen();
        const std::vector<Condition> conditions = parseCriterion(criterion);
        std::vector<int> columns;
        for (const auto& condition : conditions)
            columns.push_back(columnIndex(condition.field));
        const auto id = file_->firstMatch(conditions, columns);
        if (!id) {
            noMatch_ = true;  // the current record stays where it was
            return;
        }
        makeCurrent(*id);
        noMatch_ = false;
        editMode_ = EditMode::kNone;
    }

    bool NoMatch() const override { return noMatch_; }

    void FindFirstEqual(std::string_view fieldName, const Value& value) override {
        requireOpen();
        const auto id = file_->firstEqual(columnIndex(fieldName), value);
        if (id)
            makeCurrent(*id);
        noMatch_ = !id;
    }

    Value field(std::string_view name) const override { return currentField(columnIndex(name)); }

    Value field(int position) const override {
        if (position < 0 || position >= fieldCount())
            throw RuntimeError(err::kItemNotFound);
        return currentField(position);
    }

    int fieldCount() const override { return static_cast<int>(columns_.size()); }

    std::string fieldName(int position) const override {
        if (position < 0 || position >= fieldCount())
            throw RuntimeError(err::kItemNotFound);
        return columns_[static_cast<std::size_t>(position)];
    }

    void AddNew() override {
        requireOpen();
        editMode_ = EditMode::kAdd;
        buffer_.assign(columns_.size(), Value());
    }

    void Edit() override {
        requireCurrent();
        buffer_ = storedRow();
        editMode_ = EditMode::kEdit;
    }

    void setField(std::string_view name, const Value& value) override {
        if (editMode_ == EditMode::kNone)
            throw RuntimeError(err::kUpdateWithoutEdit);
        buffer_[static_cast<std::size_t>(columnIndex(name))] = value;
    }

    void Update() override {
        requireOpen();
        if (editMode_ == EditMode::kNone)
            throw RuntimeError(err::kUpdateWithoutEdit);
        if (editMode_ == EditMode::kAdd) {
            const std::int64_t id = file_->insert(buffer_);
            // The new record has the highest rowid: it goes last, as a reload would put it.
            if (keysLoaded_)
                keys_.push_back(id);
            // As with a dynaset, the current record stays where it was before AddNew.
        } else {
            file_->update(currentId(), buffer_);
        }
        forgetRecord();
        editMode_ = EditMode::kNone;
    }

    void CancelUpdate() override { editMode_ = EditMode::kNone; }

    void Delete() override {
        requireCurrent();
        loadKeys();
        const auto at = static_cast<std::size_t>(position_);
        file_->remove(keys_[at]);
        keys_.erase(keys_.begin() + static_cast<long>(at));
        forgetRecord();
        editMode_ = EditMode::kNone;
        // The deleted record's place stays current (no current record) until the next move.
    }

    void Requery() override {
        requireOpen();
        keys_.clear();
        keysLoaded_ = false;
        foundId_.reset();
        forgetRecord();
        file_->forgetIndexes();
        editMode_ = EditMode::kNone;
        position_ = 0;
    }

    long AbsolutePosition() const override {
        if (closed_)
            return -1;
        const long count = size();  // places a found record among the keys first
        return position_ < 0 || position_ >= count ? -1 : position_;
    }

    void setAbsolutePosition(long position) override {
        requireOpen();
        if (position < 0 || position >= size())
            throw RuntimeError(err::kNoCurrentRecord);
        editMode_ = EditMode::kNone;
        position_ = position;
    }

    void Close() override {
        closed_ = true;
        file_.reset();
        columns_.clear();
        keys_.clear();
        keysLoaded_ = true;
        foundId_.reset();
        forgetRecord();
    }

  private:
    enum class EditMode { kNone, kEdit, kAdd };

    // Reads the record keys once; a record found before then gets its place among them.
    void loadKeys() const {
        if (keysLoaded_)
            return;
        keys_ = file_->keys();
        keysLoaded_ = true;
        if (foundId_) {
            position_ = static_cast<long>(std::lower_bound(keys_.begin(), keys_.end(), *foundId_) -
                                          keys_.begin());
            foundId_.reset();
        }
    }

    long size() const {
        loadKeys();
        return static_cast<long>(keys_.size());
    }

    void makeCurrent(std::int64_t id) {
        if (keysLoaded_) {
            position_ =
                static_cast<long>(std::lower_bound(keys_.begin(), keys_.end(), id) - keys_.begin());
        } else {
            foundId_ = id;
        }
    }

    void requireOpen() const {
        if (closed_)
            throw RuntimeError(err::kObjectClosed);
    }

    void requireCurrent() const {
        requireOpen();
        if (foundId_)
            return;
        if (position_ < 0 || position_ >= size())
            throw RuntimeError(err::kNoCurrentRecord);
    }

    std::int64_t currentId() const {
        return foundId_ ? *foundId_ : keys_[static_cast<std::size_t>(position_)];
    }

    // The current record as the file holds it, read once until the record changes.
    const Row& storedRow() const {
        const std::int64_t id = currentId();
        if (!cachedRow_ || cachedRowId_ != id) {
            cachedRow_ = file_->row(id);
            if (!cachedRow_)
                throw RuntimeError(err::kRecordDeleted);
            cachedRowId_ = id;
        }
        return *cachedRow_;
    }

    const Value& currentField(int column) const {
        const auto at = static_cast<std::size_t>(column);
        if (editMode_ != EditMode::kNone)
            return buffer_[at];
        requireCurrent();
        return storedField(at);
    }

    // One field of the current record as the file holds it, read alone: the pages ask for a
    // few short fields of records whose long texts they never show.
    const Value& storedField(std::size_t column) const {
        const std::int64_t id = currentId();
        if (cachedRow_ && cachedRowId_ == id)
            return (*cachedRow_)[column];
        if (fieldsId_ != id) {
            fields_.assign(columns_.size(), std::nullopt);
            fieldsId_ = id;
        }
        auto& field = fields_[column];
        if (!field) {
            field = file_->value(id, static_cast<int>(column));
            if (!field)
                throw RuntimeError(err::kRecordDeleted, "Запись удалена");
        }
        return *field;
    }

    // Forgets what was read of the current record.
    void forgetRecord() const {
        cachedRow_.reset();
        fieldsId_.reset();
    }

    int columnIndex(std::string_view name) const {
        // Exact spelling first: the pages ask for fields by their own names many times a run.
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i] == name)
                return static_cast<int>(i);
        }
        const std::string wanted = toLowerRu(name);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (toLowerRu(columns_[i]) == wanted)
                return static_cast<int>(i);
        }
        throw RuntimeError(err::kItemNotFound);
    }

    std::unique_ptr<TableFile> file_;
    std::vector<std::string> columns_;
    // Record keys in rowid order, read when a move, count or position first needs them.
    mutable std::vector<std::int64_t> keys_;
    mutable bool keysLoaded_ = false;
    mutable long position_ = 0;  // -1: before the first (BOF); keys_.size(): after the last
    mutable std::optional<std::int64_t> foundId_;  // current record while the keys are unread
    mutable std::optional<Row> cachedRow_;
    mutable std::int64_t cachedRowId_ = 0;
    // Fields of record fieldsId_ read one by one.
    mutable std::vector<std::optional<Value>> fields_;
    mutable std::optional<std::int64_t> fieldsId_;
    bool noMatch_ = false;
    bool closed_ = false;
    EditMode editMode_ = EditMode::kNone;
    Row buffer_;
};

}  // namespace

std::unique_ptr<Recordset> openSqliteRecordset(std::shared_ptr<sqlite3> db, std::string table) {
    return std::make_unique<SqliteRecordset>(
        std::make_unique<TableFile>(std::move(db), std::move(table)));
}

}  // namespace zorvel::data
