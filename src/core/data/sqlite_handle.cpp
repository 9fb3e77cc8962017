#include "data/sqlite_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/whole_files.h"

namespace zorvel::data::sqlite {
namespace {

constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Settings for the whole library, which only take before its first use. (The programs use SQLite
// from one thread only: our build of it has no locks and keeps no memory statistics, see
// third_party/sqlite; a thread of its own for the database would need a build with them.) Files
// are read through a memory map (up to kMappedBytes): a page costs no system call and no copy
// in the page cache of the connection; writes still go through the file.
constexpr sqlite3_int64 kMappedBytes = sqlite3_int64{64} << 20;
void configureLibrary() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, kMappedBytes, kMappedBytes);
        return true;
    }();
    (void)configured;
}

// A map costs a run about what reading thirty pages does (the mapping, its first fault, its
// removal), so a file of fewer pages than this is read page by page, even when read whole.
constexpr sqlite3_int64 kSmallestMappedFile = 64 * 1024;
void readSmallFileWithoutMap(sqlite3* db) {
    if (fileBytes(db) >= kSmallestMappedFile)
        return;
    sqlite3_int64 none = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_MMAP_SIZE, &none);
}

// The visitor of the forEachRecord running on this thread, if any.
thread_local const RowVisitor* activeVisitor = nullptr;
thread_local std::exception_ptr visitorFailure;

// zorvel_each(values…), an aggregate: hands each record's values to the visitor of the running
// forEachRecord.
void eachRecord(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
    if (activeVisitor == nullptr) {
        sqlite3_result_error(context, "zorvel_each outside forEachRecord", -1);
        return;
    }
    try {
        (*activeVisitor)(values);
    } catch (...) {
        visitorFailure = std::current_exception();
        sqlite3_result_error(context, "zorvel_each stopped", -1);
        return;
    }
}

void eachRecordDone(sqlite3_context* context) {
    sqlite3_result_null(context);
}

// The first bytes of the file, read without the stream library (which the run otherwise spares).
bool readHeader(const std::filesystem::path& path, std::array<unsigned char, kHeaderSize>& header) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t got = 0;
    const bool read =
        readFullAt(fd, 0, std::span(reinterpret_cast<char*>(header.data()), header.size()), got);
    ::close(fd);
    return read && got == header.size();
}

// The header of a whole database of `size` bytes: the magic text, a page size, and a length
// that matches the page count.
bool headerFitsSize(const unsigned char* header, std::uint64_t size) {
    if (size < kHeaderSize)
        return false;
    if (std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic)
        return false;
    std::uint32_t pageSize = bigEndian(&header[16], 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        return false;
    // The page count in the header is valid when its change counter matches; a truncated file
    // is then shorter than it says.
    const std::uint32_t pages = bigEndian(&header[28], 4);
    const bool countValid = bigEndian(&header[24], 4) == bigEndian(&header[92], 4);
    return !countValid || pages == 0 || size >= std::uint64_t{pages} * pageSize;
}

// The whole file in memory SQLite can take over, or null when it cannot be read whole or is
// too large for an image (a workgroup file holds a few accounts).
unsigned char* readImage(const std::filesystem::path& path, std::uint64_t& size) {
    constexpr std::uint64_t kLargestImage = 16 * 1024 * 1024;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    unsigned char* image = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uint64_t>(info.st_size) <= kLargestImage) {
        size = static_cast<std::uint64_t>(info.st_size);
        image = static_cast<unsigned char*>(sqlite3_malloc64(size));
        std::size_t got = 0;
        if (image != nullptr &&
            (!readFullAt(fd, 0, std::span(reinterpret_cast<char*>(image), size), got) ||
             got != size)) {
            sqlite3_free(image);
            image = nullptr;
        }
    }
    ::close(fd);
    return image;
}

}  // namespace

void fail(sqlite3* db, int code) {
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a schema that is not ours reads as a foreign format
            throw RuntimeError(err::kUnrecognizedFormat);
        case SQLITE_CONSTRAINT:
            if (extended == SQLITE_CONSTRAINT_NOTNULL)
                throw RuntimeError(err::kValueRequired);
            throw RuntimeError(err::kTypeConversion);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw RuntimeError(err::kLocked);
        case SQLITE_READONLY:
            throw RuntimeError(err::kReadOnly);
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            throw RuntimeError(err::kCannotOpenFile);
        case SQLITE_FULL:
            throw RuntimeError(err::kDiskFull);
        case SQLITE_NOMEM:
            throw RuntimeError(err::kOutOfMemory);
        default:
            throw RuntimeError(err::kDiskOrNetwork);
    }
}

Connection open(const std::filesystem::path& path, OpenMode mode) {
    configureLibrary();
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (mode == OpenMode::kReadOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | (mode == OpenMode::kCreate ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (code != SQLITE_OK)
        fail(db.get(), code);
    readSmallFileWithoutMap(db.get());
    // The settings window and a run may hold the same file open at once.
    sqlite3_busy_timeout(db.get(), 2000);
    // Only statements of this program can call it: never a view, trigger or check of a file.
    check(db.get(),
          sqlite3_create_function_v2(db.get(), "zorvel_each", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                     nullptr, nullptr, &eachRecord, &eachRecordDone, nullptr));
    return db;
}

void exec(sqlite3* db, const std::string& sql) {
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

std::string quoted(std::string_view identifier) {
    std::string result = "\"";
    for (const char c : identifier) {
        result += c;
        if (c == '"')
            result += '"';
    }
    return result + "\"";
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    check(db, sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr));
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, std::string_view text) {
    check(db_, sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT));
}

void Statement::bind(int index, std::int64_t number) {
    check(db_, sqlite3_bind_int64(stmt_, index, number));
}

void Statement::bindNull(int index) {
    check(db_, sqlite3_bind_null(stmt_, index));
}

bool Statement::step() {
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(db_, code);
}

void forEachRecord(sqlite3* db, std::string_view table, const std::string& expressions,
                   const RowVisitor& visit) {
    Statement scan(db, "SELECT zorvel_each(" + expressions + ") FROM " + quoted(table));
    visitEach(scan, visit);
}

void visitEach(Statement& scan, const RowVisitor& visit) {
    // A visitor may read another table meanwhile.
    const RowVisitor* outer = std::exchange(activeVisitor, &visit);
    visitorFailure = nullptr;
    const int code = sqlite3_step(scan.handle());
    activeVisitor = outer;
    if (auto failure = std::exchange(visitorFailure, nullptr))
        std::rethrow_exception(failure);
    check(sqlite3_db_handle(scan.handle()), code);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name != nullptr ? name : "";
}

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes != nullptr
               ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

namespace {

// Connections inside readTogether, each with the number of the read transaction it holds.
struct Reading {
    sqlite3* db;
    std::uint64_t session;
};
thread_local std::vector<Reading> readingConnections;
thread_local std::uint64_t lastSession = 0;

Reading* findReading(sqlite3* db) {
    const auto found = std::find_if(readingConnections.begin(), readingConnections.end(),
                                    [db](const Reading& reading) { return reading.db == db; });
    return found != readingConnections.end() ? &*found : nullptr;
}

bool isReading(sqlite3* db) {
    return findReading(db) != nullptr;
}

bool inTransaction(sqlite3* db) {
    return sqlite3_get_autocommit(db) == 0;
}

// BEGIN for readTogether; what was read in an earlier read transaction may be stale now.
bool beginReading(sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (Reading* reading = findReading(db))
        reading->session = ++lastSession;
    return true;
}

void endReading(sqlite3* db) {
    if (inTransaction(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

// The pragma reads the file's header, which takes the shared lock at once: the schema, read
// when the first statement is prepared, then comes under the same lock instead of one of its
// own (a lock, the journal and WAL looked for, and the unlock: seven system calls).
ReadTransaction::ReadTransaction(sqlite3* db) : db_(db) {
    if (!inTransaction(db_)) {
        exec(db_, "BEGIN; PRAGMA schema_version");
        began_ = true;
    }
}

ReadTransaction::~ReadTransaction() {
    if (began_)
        endReading(db_);
}

Transaction::Transaction(sqlite3* db) : db_(db) {
    resumeReading_ = isReading(db_) && inTransaction(db_);
    if (resumeReading_)
        endReading(db_);
    try {
        exec(db_, "BEGIN IMMEDIATE");
    } catch (...) {
        if (resumeReading_)
            beginReading(db_);
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (resumeReading_ && !inTransaction(db_))
        beginReading(db_);
}

std::shared_ptr<void> readTogether(std::shared_ptr<sqlite3> db) {
    if (!db || isReading(db.get()) || inTransaction(db.get()))
        return nullptr;
    readingConnections.push_back(Reading{db.get(), 0});
    if (!beginReading(db.get())) {
        readingConnections.pop_back();
        return nullptr;
    }
    // The holder keeps the connection open until the reading has ended.
    return std::shared_ptr<void>(db.get(), [db](sqlite3* connection) {
        std::erase_if(readingConnections,
                      [connection](const Reading& reading) { return reading.db == connection; });
        endReading(connection);
    });
}

std::int64_t fileBytes(sqlite3* db) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        return 0;
    }
    return size;
}

std::uint64_t readingSession(sqlite3* db) {
    const Reading* reading = findReading(db);
    return reading != nullptr && inTransaction(db) ? reading->session : 0;
}

void Transaction::commit() {
    exec(db_, "COMMIT");
    done_ = true;
}

bool looksLikeDatabase(const std::filesystem::path& path, std::uint64_t size) {
    if (size < kHeaderSize)
        return false;
    std::array<unsigned char, kHeaderSize> header{};
    return readHeader(path, header) && headerFitsSize(header.data(), size);
}

Connection openWholeImage(const std::filesystem::path& path) {
    configureLibrary();
    std::uint64_t size = 0;
    unsigned char* image = readImage(path, size);
    if (image == nullptr)
        return nullptr;
    if (!headerFitsSize(image, size)) {
        sqlite3_free(image);
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(
        ":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    Connection db(raw);
    if (code != SQLITE_OK) {
        sqlite3_free(image);
        fail(db.get(), code);
    }
    // SQLite frees the image with the connection, or at once when it refuses it.
    const auto length = static_cast<sqlite3_int64>(size);
    check(db.get(),
          sqlite3_deserialize(db.get(), "main", image, length, length,
                              SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY));
    return db;
}

bool hasTable(sqlite3* db, std::string_view name) {
    Statement query(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    query.bind(1, name);
    return query.step();
}

std::optional<std::string> metaValue(sqlite3* db, std::string_view table, std::string_view key) {
    Statement query(db, "SELECT value FROM " + quoted(table) + " WHERE key = ?1");
    query.bind(1, key);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

}  // namespace zorvel::data::sqlite

namespace zorvel::data::sqlite {
namespace {

[[noreturn]] void conversionError() {
    throw RuntimeError(err::kTypeConversion);
}

std::string twoDigits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string isoDate(const Date& d) {
    return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

void bindAsIs(Statement& statement, int index, const Value& value) {
    struct Visitor {
        Statement& s;
        int i;
        void operator()(std::monostate) const { s.bindNull(i); }
        void operator()(std::int64_t v) const { s.bind(i, v); }
        void operator()(bool v) const { s.bind(i, std::int64_t{v ? 1 : 0}); }
        void operator()(const Date& v) const { s.bind(i, isoDate(v)); }
        void operator()(const TimeOfDay& v) const {
            s.bind(i, twoDigits(v.hour) + ":" + twoDigits(v.minute));
        }
        void operator()(const std::string& v) const { s.bind(i, v); }
    };
    std::visit(Visitor{statement, index}, value.storage());
}

}  // namespace

void bindValue(Statement& statement, int index, const Value& value, std::optional<FieldKind> kind) {
    const auto* text = std::get_if<std::string>(&value.storage());
    if (value.isNull() || (text != nullptr && text->empty())) {
        statement.bindNull(index);
        return;
    }
    if (!kind) {
        bindAsIs(statement, index, value);
        return;
    }
    switch (*kind) {
        case FieldKind::kInteger:
            // Text goes in as text: the STRICT column takes "5" as 5 and refuses "abc".
            if (std::holds_alternative<Date>(value.storage()) ||
                std::holds_alternative<TimeOfDay>(value.storage())) {
                conversionError();
            }
            bindAsIs(statement, index, value);
            return;
        case FieldKind::kTruth:
            try {
                statement.bind(index, std::int64_t{value.truth() ? 1 : 0});
            } catch (const RuntimeError&) {
                conversionError();
            }
            return;
        case FieldKind::kDate: {
            std::optional<Date> date;
            if (const auto* d = std::get_if<Date>(&value.storage()))
                date = *d;
            else if (text != nullptr)
                date = parseDate(*text);
            if (!date)
                conversionError();
            statement.bind(index, isoDate(*date));
            return;
        }
        case FieldKind::kTime: {
            std::optional<TimeOfDay> time;
            if (const auto* t = std::get_if<TimeOfDay>(&value.storage()))
                time = *t;
            else if (text != nullptr)
                time = parseTime(*text);
            if (!time)
                conversionError();
            bindAsIs(statement, index, Value(*time));
            return;
        }
        case FieldKind::kText:
            statement.bind(index, value.text());
            return;
    }
}

std::optional<Date> storedDate(std::string_view text) {
    auto digits = [text](std::size_t from, std::size_t count) {
        int number = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            number = number * 10 + (text[i] - '0');
        }
        return number;
    };
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const Date date{digits(0, 4), digits(5, 2), digits(8, 2)};
        if (date.year >= 0 && date.month >= 0 && date.day >= 0)
            return isValidDate(date) ? std::optional(date) : std::nullopt;
    }
    return parseDate(text);
}

namespace {

// The time a time field holds, as parseTime reads it, "hh:mm" straight.
std::optional<TimeOfDay> storedTime(std::string_view text) {
    auto digit = [text](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
    if (text.size() == 5 && text[2] == ':' && digit(0) && digit(1) && digit(3) && digit(4)) {
        const TimeOfDay time{(text[0] - '0') * 10 + (text[1] - '0'),
                             (text[3] - '0') * 10 + (text[4] - '0'), 0};
        return time.hour <= 23 && time.minute <= 59 ? std::optional(time) : std::nullopt;
    }
    return parseTime(text);
}

}  // namespace

Value readValue(const Statement& statement, int column, std::optional<FieldKind> kind) {
    const int type = statement.columnType(column);
    if (type == SQLITE_NULL)
        return Value();
    if (!kind)
        return type == SQLITE_INTEGER ? Value(statement.integer(column))
                                      : Value(statement.text(column));
    switch (*kind) {
        case FieldKind::kInteger:
            return Value(statement.integer(column));
        case FieldKind::kTruth:
            return Value(statement.integer(column) != 0);
        case FieldKind::kDate:
            if (auto date = storedDate(statement.textView(column)))
                return Value(*date);
            break;
        case FieldKind::kTime:
            if (auto time = storedTime(statement.textView(column)))
                return Value(*time);
            break;
        case FieldKind::kText:
            return Value(statement.text(column));
    }
    throw RuntimeError(err::kUnrecognizedFormat);
}

}  // namespace zorvel::data::sqlite
