#include "data/sqlite_recordset.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/in_place_vector.h"
#include "data/criteria.h"
#include "data/database_files.h"
#include "data/memory_recordset.h"
#include "data/schema.h"
#include "data/sqlite_handle.h"

namespace zorvel::data {
namespace {

using SharedDb = std::shared_ptr<sqlite3>;
using Row = std::vector<Value>;

// A record as the file holds it, each field read as readValue reads it; a field it refuses
// keeps its error until that field is asked for.
struct StoredRow {
    Row values;
    std::vector<std::exception_ptr> failures;  // null for a field read well

    const Value& field(std::size_t column) const {
        if (failures[column])
            std::rethrow_exception(failures[column]);
        return values[column];
    }
    const Row& all() const {
        for (const auto& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
        return values;
    }
};
using SharedRow = std::shared_ptr<const StoredRow>;

// What a stored field gives a criterion: a number (a date as yyyymmdd), nothing any criterion
// matches (Null, text, a time of day), or a value a read of the field would refuse.
enum class Cell : std::uint8_t { kNumber, kNone, kMalformed };

std::int64_t dateNumber(const Date& date) {
    return std::int64_t{date.year} * 10000 + date.month * 100 + date.day;
}

Date dateOfNumber(std::int64_t number) {
    return Date{static_cast<int>(number / 10000), static_cast<int>(number / 100 % 100),
                static_cast<int>(number % 100)};
}

// Dates are only ever equal to dates, numbers and truth values (True as -1) to numbers.
bool holdsDates(std::optional<FieldKind> kind) {
    return kind == FieldKind::kDate;
}

// The fields records are searched by, numbers and dates, are read with the record keys, so
// that one pass serves the searches of a page; the others (truth values, texts that never
// match, times that are only checked) only when a criterion names them.
bool readWithKeys(std::optional<FieldKind> kind) {
    return !kind || kind == FieldKind::kInteger || kind == FieldKind::kDate;
}

std::string_view textOf(sqlite3_value* value) {
    const auto* bytes = sqlite3_value_text(value);
    return bytes != nullptr ? std::string_view(reinterpret_cast<const char*>(bytes),
                                               static_cast<std::size_t>(sqlite3_value_bytes(value)))
                            : std::string_view();
}

// A stored field as a criterion compares it, read as readValue would read it.
Cell storedCell(sqlite3_value* value, std::optional<FieldKind> kind, std::int64_t& number) {
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return Cell::kNone;
    if (!kind) {
        if (type != SQLITE_INTEGER)
            return Cell::kNone;
        number = sqlite3_value_int64(value);
        return Cell::kNumber;
    }
    switch (*kind) {
        case FieldKind::kInteger:
            number = sqlite3_value_int64(value);
            return Cell::kNumber;
        case FieldKind::kTruth:
            number = sqlite3_value_int64(value) != 0 ? -1 : 0;
            return Cell::kNumber;
        case FieldKind::kDate:
            if (const auto date = sqlite::storedDate(textOf(value))) {
                number = dateNumber(*date);
                return Cell::kNumber;
            }
            return Cell::kMalformed;
        case FieldKind::kTime:
            return parseTime(textOf(value)) ? Cell::kNone : Cell::kMalformed;
        case FieldKind::kText:
            break;
    }
    return Cell::kNone;
}

// What a FindFirst looks for: per condition its column, the number a value is looked up by
// (a date as yyyymmdd) and whether it is a date; held in place for the usual few conditions.
struct Wanted {
    static constexpr std::size_t kInPlace = 4;

    InPlaceVector<int, kInPlace> columns;
    InPlaceVector<std::int64_t, kInPlace> numbers;
    InPlaceVector<std::uint8_t, kInPlace> dates;  // 1 for a date (std::vector<bool> has no data())

    void add(int column, const std::variant<std::int64_t, Date>& value) {
        const auto* date = std::get_if<Date>(&value);
        columns.push_back(column);
        numbers.push_back(date != nullptr ? dateNumber(*date) : std::get<std::int64_t>(value));
        dates.push_back(date != nullptr ? 1 : 0);
    }
};

// The record keys of a table in rowid order with the fields criteria search, read in one pass.
struct Records {
    static constexpr std::size_t kNotRead = static_cast<std::size_t>(-1);

    std::vector<std::int64_t> ids;
    // Per field of the table: its place among a record's values, kNotRead when not read.
    std::vector<std::size_t> places;
    std::size_t width = 0;
    // `width` values a record, record after record.
    std::vector<std::int64_t> numbers;
    std::vector<Cell> cells;

    bool holds(int field) const { return places[static_cast<std::size_t>(field)] != kNotRead; }
};

// The first record of each combination of values of some fields: a hash table over the
// combinations met, built in one pass over the records without an allocation per record.
class Index {
  public:
    // A record where any of the fields cannot match is left out; a field a read would refuse
    // fails the whole search, as reading it would.
    Index(const Records& records, std::span<const int> fields) : width_(fields.size()) {
        std::vector<std::size_t> places;
        for (const int field : fields)
            places.push_back(records.places[static_cast<std::size_t>(field)]);
        // The table grows with the combinations met, which are often far fewer than the
        // records (a day and month of ten thousand dates): a first touch of memory costs more
        // than the rare doubling.
        slots_.assign(kFirstSlots, kEmpty);
        // As much room as every record needs, left unfilled (so never touched beyond the
        // entries): adding an entry is a plain store.
        ids_ = std::make_unique_for_overwrite<std::int64_t[]>(records.ids.size());
        keys_ = std::make_unique_for_overwrite<std::int64_t[]>(records.ids.size() * width_);
        std::vector<std::int64_t> key(width_);
        const Cell* cells = records.cells.data();
        const std::int64_t* numbers = records.numbers.data();
        for (std::size_t record = 0; record < records.ids.size(); ++record) {
            bool matchable = true;
            for (std::size_t i = 0; i < width_ && matchable; ++i) {
                switch (cells[places[i]]) {
                    case Cell::kNumber:
                        key[i] = numbers[places[i]];
                        break;
                    case Cell::kNone:
                        matchable = false;
                        break;
                    case Cell::kMalformed:
                        throw RuntimeError(err::kUnrecognizedFormat);
                }
            }
            if (matchable)
                add(key.data(), records.ids[record]);
            cells += records.width;
            numbers += records.width;
        }
    }

    std::optional<std::int64_t> find(const std::int64_t* key) const {
        const std::uint32_t entry = slots_[slotOf(key)];
        if (entry == kEmpty)
            return std::nullopt;
        return ids_[entry];
    }

  private:
    static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
    static constexpr std::size_t kFirstSlots = 64;

    std::size_t hash(const std::int64_t* key) const {
        std::uint64_t h = width_;
        for (std::size_t i = 0; i < width_; ++i)
            h = (h ^ static_cast<std::uint64_t>(key[i])) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    bool sameKey(std::uint32_t entry, const std::int64_t* key) const {
        const std::int64_t* stored = &keys_[entry * width_];
        for (std::size_t i = 0; i < width_; ++i) {
            if (stored[i] != key[i])
                return false;
        }
        return true;
    }

    // The slot of the key, or the empty slot where it would go.
    std::size_t slotOf(const std::int64_t* key) const {
        std::size_t slot = hash(key) & (slots_.size() - 1);
        for (; slots_[slot] != kEmpty; slot = (slot + 1) & (slots_.size() - 1)) {
            if (sameKey(slots_[slot], key))
                break;
        }
        return slot;
    }

    // Twice the slots, the entries placed again: the table stays at most half full.
    void grow() {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (std::size_t entry = 0; entry < entries_; ++entry)
            slots_[slotOf(&keys_[entry * width_])] = static_cast<std::uint32_t>(entry);
    }

    // Keeps the first record of a combination.
    void add(const std::int64_t* key, std::int64_t id) {
        std::size_t slot = slotOf(key);
        if (slots_[slot] != kEmpty)
            return;
        if (2 * (entries_ + 1) > slots_.size()) {
            grow();
            slot = slotOf(key);
        }
        slots_[slot] = static_cast<std::uint32_t>(entries_);
        ids_[entries_] = id;
        std::copy(key, key + width_, &keys_[entries_ * width_]);
        ++entries_;
    }

    std::size_t width_;
    std::vector<std::uint32_t> slots_;
    std::size_t entries_ = 0;
    std::unique_ptr<std::int64_t[]> ids_;   // the first `entries_` are in use
    std::unique_ptr<std::int64_t[]> keys_;  // width_ values an entry
};

// Leaves a statement ready for its next use however its reading ends.
struct ResetAfter {
    sqlite::Statement& statement;
    ~ResetAfter() { statement.reset(); }
};

// A search through one of the SQLite indexes a table's layout names: the index's fields as
// columns of the table, in the index's order, whether each holds dates, and the query that
// finds the first record.
struct IndexedSearch {
    std::string_view index;
    std::vector<int> columns;
    std::vector<std::uint8_t> dates;  // 1 for a date field
    std::unique_ptr<sqlite::Statement> query;

    // Names each of the index's fields once and nothing else, a date field with a date and a
    // number field with a number (the others never match, as the pass finds).
    bool serves(const Wanted& wanted) const {
        if (wanted.columns.size() != columns.size())
            return false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto place = placeIn(wanted, columns[i]);
            if (!place || wanted.dates[*place] != dates[i])
                return false;
        }
        return true;
    }

    std::optional<std::int64_t> first(const Wanted& wanted) {
        const ResetAfter reset{*query};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::int64_t number = wanted.numbers[*placeIn(wanted, columns[i])];
            if (dates[i] != 0)
                sqlite::bindValue(*query, static_cast<int>(i + 1), Value(dateOfNumber(number)),
                                  FieldKind::kDate);
            else
                query->bind(static_cast<int>(i + 1), number);
        }
        if (!query->step())
            return std::nullopt;
        return query->integer(0);
    }

    // Where the criterion names the column, if it does.
    static std::optional<std::size_t> placeIn(const Wanted& wanted, int column) {
        const auto place = std::find(wanted.columns.begin(), wanted.columns.end(), column);
        if (place == wanted.columns.end())
            return std::nullopt;
        return static_cast<std::size_t>(place - wanted.columns.begin());
    }
};

// One table of the file: its columns, the statements that read it, and what it has read:
// records, the searchable fields, the lookup tables FindFirst builds from them. Within one
// readTogether they are kept until a change through the connection; outside one, only the
// lookup tables are kept, until a write or Requery of this record set.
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

    // The first record in rowid order that meets every condition, each on its column: through
    // the file's index when one serves, else in a lookup table of the stored values built once
    // for those columns.
    std::optional<std::int64_t> firstMatch(const Wanted& wanted) {
        if (IndexedSearch* search = indexedSearchFor(wanted))
            return search->first(wanted);
        refresh();
        const Index& index = indexFor(wanted.columns.view());
        for (std::size_t i = 0; i < wanted.columns.size(); ++i) {
            if ((wanted.dates[i] != 0) !=
                holdsDates(kinds_[static_cast<std::size_t>(wanted.columns[i])]))
                return std::nullopt;
        }
        return index.find(wanted.numbers.data());
    }

    // The record keys in table order: from the records once read, else from one of the
    // file's indexes, which holds them all in a few pages where a pass reads every page.
    std::vector<std::int64_t> keys() {
        refresh();
        if (!records_) {
            if (auto keys = keysThroughAnIndex())
                return std::move(*keys);
        }
        return records({}).ids;
    }

    // Every field of one record; null when the record is gone.
    SharedRow row(std::int64_t id) {
        refresh();
        if (const auto found = rows_.find(id); found != rows_.end())
            return found->second;
        const ResetAfter reset{rowById_};
        rowById_.bind(1, id);
        if (!rowById_.step())
            return nullptr;
        auto stored = std::make_shared<StoredRow>();
        stored->values.resize(kinds_.size());
        stored->failures.resize(kinds_.size());
        for (std::size_t c = 0; c < kinds_.size(); ++c) {
            try {
                stored->values[c] = sqlite::readValue(rowById_, static_cast<int>(c), kinds_[c]);
            } catch (const RuntimeError&) {
                stored->failures[c] = std::current_exception();
            }
        }
        // A page reads a few hundred records at most; a longer reading starts afresh.
        if (rows_.size() >= kMaxKeptRows)
            rows_.clear();
        rows_.emplace(id, stored);
        return stored;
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
        forgetAll();
        std::string sql = "INSERT INTO " + sqlite::quoted(table_) + " (";
        std::string marks;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql.append(i > 0 ? ", " : "").append(sqlite::quoted(columns_[i]));
            marks += i > 0 ? ", ?" : "?";
        }
        sqlite::Transaction transaction(db_.get());
        addSearchIndexes(db_.get(), table_);
        sqlite::Statement statement(db_.get(), sql + ") VALUES (" + marks + ")");
        bindRow(statement, row);
        statement.step();
        const std::int64_t id = sqlite3_last_insert_rowid(db_.get());
        transaction.commit();
        return id;
    }

    void update(std::int64_t id, const Row& row) {
        forgetAll();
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
        forgetAll();
        sqlite::Transaction transaction(db_.get());
        sqlite::Statement statement(db_.get(),
                                    "DELETE FROM " + sqlite::quoted(table_) + " WHERE rowid = ?");
        statement.bind(1, id);
        statement.step();
        requireChanged();
        transaction.commit();
    }

    void forgetAll() {
        indexes_.clear();
        records_.reset();
        rows_.clear();
    }

  private:
    static constexpr std::size_t kMaxKeptRows = 1024;

    // A table keeps lookup tables for a few sets of columns; a short look through them beats
    // any keyed container.
    const Index& indexFor(std::span<const int> columns) {
        for (const auto& kept : indexes_) {
            if (std::equal(kept.columns.begin(), kept.columns.end(), columns.begin(),
                           columns.end()))
                return kept.index;
        }
        std::vector<int> fields(columns.begin(), columns.end());
        Index index(records(fields), fields);
        indexes_.push_back(KeptIndex{std::move(fields), std::move(index)});
        return indexes_.back().index;
    }

    // A file up to this size is read whole in one pass sooner than it is searched through an
    // index once per day of a page.
    static constexpr std::int64_t kReadWholeBytes = 24 * 1024;

    std::vector<IndexedSearch>& indexedSearches() {
        if (!indexedSearches_)
            indexedSearches_ = prepareIndexedSearches();
        return *indexedSearches_;
    }

    IndexedSearch* indexedSearchFor(const Wanted& wanted) {
        for (auto& search : indexedSearches()) {
            if (search.serves(wanted))
                return &search;
        }
        return nullptr;
    }

    std::optional<std::vector<std::int64_t>> keysThroughAnIndex() {
        if (indexedSearches().empty())
            return std::nullopt;
        std::optional<sqlite::Statement> scan;
        try {
            scan.emplace(db_.get(), "SELECT zorvel_each(rowid) FROM " + sqlite::quoted(table_) +
                                        " INDEXED BY " +
                                        sqlite::quoted(indexedSearches().front().index));
        } catch (const RuntimeError&) {
            return std::nullopt;  // an index over only some records (not ours) cannot list them
        }
        std::vector<std::int64_t> keys;
        sqlite::visitEach(*scan, [&keys](sqlite3_value** values) {
            keys.push_back(sqlite3_value_int64(values[0]));
        });
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // The searches through the indexes of the layout the file has, on whole numbers and dates
    // only: a STRICT table (the only kind given an index) stores numbers as the pass reads
    // them, and a date field made as ours holds only "yyyy-mm-dd", one text for each date.
    std::vector<IndexedSearch> prepareIndexedSearches() const {
        std::vector<IndexedSearch> searches;
        const TableLayout* layout = knownLayout(table_);
        if (layout == nullptr || layout->indexes.empty() ||
            sqlite::fileBytes(db_.get()) <= kReadWholeBytes)
            return searches;
        for (const auto& index : layout->indexes) {
            IndexedSearch search;
            search.index = index.name;
            std::string conditions;
            for (const std::string_view field : index.fields) {
                const auto column = std::find(columns_.begin(), columns_.end(), field);
                const auto c = static_cast<std::size_t>(column - columns_.begin());
                if (column == columns_.end() || !searchableThroughIndex(c))
                    break;
                search.columns.push_back(static_cast<int>(c));
                search.dates.push_back(holdsDates(kinds_[c]) ? 1 : 0);
                conditions.append(conditions.empty() ? " WHERE " : " AND ")
                    .append(sqlite::quoted(field))
                    .append(" = ?")
                    .append(std::to_string(search.columns.size()));
            }
            if (search.columns.size() != index.fields.size())
                continue;
            try {
                search.query = std::make_unique<sqlite::Statement>(
                    db_.get(), "SELECT rowid FROM " + sqlite::quoted(table_) + " INDEXED BY " +
                                   sqlite::quoted(index.name) + conditions +
                                   " ORDER BY rowid LIMIT 1");
            } catch (const RuntimeError&) {
                continue;  // a file without the index: searched by the pass
            }
            searches.push_back(std::move(search));
        }
        return searches;
    }

    bool searchableThroughIndex(std::size_t column) const {
        if (kinds_[column] == FieldKind::kInteger)
            return true;
        return kinds_[column] == FieldKind::kDate &&
               madeWithOurDefinition(db_.get(), table_,
                                     FieldSpec{columns_[column], FieldKind::kDate});
    }

    // Drops what may no longer be what the file holds (see the class comment).
    void refresh() {
        const std::uint64_t session = sqlite::readingSession(db_.get());
        const std::int64_t changes = sqlite3_total_changes64(db_.get());
        if (session == 0 || session != session_ || changes != changes_) {
            records_.reset();
            rows_.clear();
            if (session != 0)
                indexes_.clear();
        }
        session_ = session;
        changes_ = changes;
    }

    // The records with at least these fields read, in one pass over the table for any field
    // not read yet.
    const Records& records(const std::vector<int>& fields) {
        const bool readBefore =
            records_ &&
            std::all_of(fields.begin(), fields.end(), [this](int f) { return records_->holds(f); });
        if (!readBefore)
            records_ = readRecords(fields);
        return *records_;
    }

    // A pass reads the fields read with the keys, those asked for and those read before.
    bool readInPass(std::size_t field, const std::vector<int>& wanted) const {
        return readWithKeys(kinds_[field]) ||
               std::find(wanted.begin(), wanted.end(), static_cast<int>(field)) != wanted.end() ||
               (records_ && records_->holds(static_cast<int>(field)));
    }

    Records readRecords(const std::vector<int>& wanted) {
        Records records;
        records.places.assign(columns_.size(), Records::kNotRead);
        std::vector<std::size_t> fields;
        std::string expressions = "rowid";
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (readInPass(c, wanted)) {
                records.places[c] = fields.size();
                fields.push_back(c);
                expressions.append(", ").append(sqlite::quoted(columns_[c]));
            }
        }
        records.width = fields.size();
        std::vector<std::optional<FieldKind>> kinds;
        for (const std::size_t c : fields)
            kinds.push_back(kinds_[c]);
        sqlite::forEachRecord(db_.get(), table_, expressions, [&](sqlite3_value** values) {
            records.ids.push_back(sqlite3_value_int64(values[0]));
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                std::int64_t number = 0;
                records.cells.push_back(storedCell(values[i + 1], kinds[i], number));
                records.numbers.push_back(number);
            }
        });
        if (!std::is_sorted(records.ids.begin(), records.ids.end()))
            sortByKey(records);
        return records;
    }

    // A pass reads a table in key order; this is only for a connection told otherwise.
    static void sortByKey(Records& records) {
        std::vector<std::size_t> order(records.ids.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return records.ids[a] < records.ids[b]; });
        Records sorted;
        sorted.places = records.places;
        sorted.width = records.width;
        for (const std::size_t record : order) {
            sorted.ids.push_back(records.ids[record]);
            const std::size_t base = record * records.width;
            for (std::size_t i = 0; i < records.width; ++i) {
                sorted.numbers.push_back(records.numbers[base + i]);
                sorted.cells.push_back(records.cells[base + i]);
            }
        }
        records = std::move(sorted);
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
    struct KeptIndex {
        std::vector<int> columns;
        Index index;
    };
    std::vector<KeptIndex> indexes_;
    std::optional<std::vector<IndexedSearch>> indexedSearches_;  // prepared at the first search
    std::optional<Records> records_;
    std::unordered_map<std::int64_t, SharedRow> rows_;
    // The reading and the count of changes through the connection when last asked.
    std::uint64_t session_ = 0;
    std::int64_t changes_ = 0;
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
        ConditionRefs conditions;
        parseCriterion(criterion, conditions);
        Wanted wanted;
        for (const auto& condition : conditions)
            wanted.add(columnIndex(condition.field), condition.value);
        const auto id = file_->firstMatch(wanted);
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
        const StoredRow* row = currentRow();
        if (row == nullptr)
            throw RuntimeError(err::kRecordDeleted);
        buffer_ = row->all();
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
        file_->forgetAll();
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

    // The current record as the file holds it, read once until the record changes; null when
    // it is gone.
    const StoredRow* currentRow() const {
        const std::int64_t id = currentId();
        if (!cachedRow_ || cachedRowId_ != id) {
            cachedRow_ = file_->row(id);
            cachedRowId_ = id;
        }
        return cachedRow_.get();
    }

    const Value& currentField(int column) const {
        const auto at = static_cast<std::size_t>(column);
        if (editMode_ != EditMode::kNone)
            return buffer_[at];
        requireCurrent();
        const StoredRow* row = currentRow();
        if (row == nullptr)
            throw RuntimeError(err::kRecordDeleted, "Запись удалена");
        return row->field(at);
    }

    // Forgets what was read of the current record.
    void forgetRecord() const { cachedRow_.reset(); }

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
    mutable SharedRow cachedRow_;
    mutable std::int64_t cachedRowId_ = 0;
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
