/*
 * Tests the SQLite engine through the chain a caller uses: an engine is given a workgroup file and
 * an account and yields a workspace, which opens databases, which open record sets. The fixture
 * writes sound data files into a temporary folder; parameterised suites then spoil one of them or
 * vary the account and compare the error number. Other tests use plain SQLite connections beside
 * the record sets, to prepare a file, to see what was written or to ask about a transaction. Where
 * reads are held together, the object returned by readTogether marks the span, and its destruction
 * ends it.
 */
#include "data/sqlite_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/errors.h"
#include "data/database_files.h"
#include "data/schema.h"
#include "data/sqlite_handle.h"
#include "data_files.h"
#include "error_number.h"
#include "param_name.h"
#include "temp_dir.h"

namespace zorvel::data {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::TempDir;

using testing::errorNumberOf;

Value text(const char* value) {
    return Value(std::string(value));
}

// A program folder with the three data files, opened as OpenAll opens them.
class SqliteEngineTest : public ::testing::Test {
  protected:
    SqliteEngineTest()
        : files(testing::writeDataFiles(
              dir.path(),
              {{5, 3, text("первая")}, {8, 3, text("другая")}, {5, 3, text("вторая")}})) {}

    // Gives a new engine at each call, with its workgroup file and account set before a workspace
    // is asked for. Tests use this to read a file back without anything an earlier engine may hold
    // in memory.
    std::unique_ptr<DbEngine> engine(const Account& account = testing::kTestAccount) {
        auto result = createEngine();
        result->setSystemDB(files.workgroupFile.string());
        result->setDefaultUser(account.user);
        result->setDefaultPassword(account.password);
        return result;
    }
    std::unique_ptr<Recordset> open(const fs::path& path, std::string_view source) {
        // The engine, the workspace and the database are temporaries that end with this statement,
        // so the record set has to go on working after all three are gone.
        return engine()->DefaultWorkspace()->OpenDatabase(path.string())->OpenRecordset(source);
    }
    std::unique_ptr<Recordset> calendar() { return open(files.mainDb, "Т_Календарь"); }
    std::unique_ptr<Recordset> myDates() { return open(files.myDatesDb, "Т_МоиДаты"); }

    // Declared before files, because members are built in this order and files is written into
    // this folder.
    TempDir dir;
    testing::DataFiles files;
};

TEST_F(SqliteEngineTest, VersionIsSqlites) {
    // A search backwards from position 0 can match only at the very start, so a result of 0 means
    // that the version begins with "3.".
    EXPECT_EQ(engine()->Version().rfind("3.", 0), 0u);
}

// A date and its expected code. Codes follow the layout of a leap year in every case: 28 February
// is 58, 29 February 59 and 1 March 60, so in 2023 the code goes from 58 straight to 60.
struct CodeCase {
    Date date;
    int code;
};

class RecordCodeTest : public SqliteEngineTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(RecordCodeTest, FindsTheRecordOfTheDaysCode) {
    const CodeCase& c = GetParam();
    ASSERT_EQ(dayRecordCode(c.date), c.code);
    auto rs = calendar();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 366);
    rs->MoveFirst();
    rs->FindFirst("[КодЗаписи]=" + std::to_string(c.code));
    ASSERT_FALSE(rs->NoMatch());
    // The calendar keeps its dates in 2000, a leap year, so the month and day looked for exist
    // there for 29 February too.
    EXPECT_EQ(rs->field("ДатаСрабатывания").storage(),
              Value::Storage(Date{2000, c.date.month, c.date.day}));
}

INSTANTIATE_TEST_SUITE_P(EdgeDays, RecordCodeTest,
                         ::testing::Values(CodeCase{{2024, 1, 1}, 0}, CodeCase{{2023, 2, 28}, 58},
                                           CodeCase{{2024, 2, 28}, 58}, CodeCase{{2024, 2, 29}, 59},
                                           CodeCase{{2023, 3, 1}, 60}, CodeCase{{2024, 3, 1}, 60},
                                           CodeCase{{2023, 12, 31}, 365},
                                           CodeCase{{2024, 12, 31}, 365}));

TEST(RecordCodes, TwentyNinthOfFebruaryOnlyInLeapYears) {
    // 2100 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    for (const int year : {2023, 2024, 2100, 2000}) {
        // Counts how often each code comes up in a year. In a common year slot 59 must stay at 0
        // and the 365 others must each be 1, which rules out both a code used twice and a code
        // left out.
        std::vector<int> seen(366, 0);
        for (Date d{year, 1, 1}; d.year == year; d = addDays(d, 1))
            ++seen[static_cast<std::size_t>(dayRecordCode(d))];
        SCOPED_TRACE(year);
        EXPECT_EQ(seen[59], isLeapYear(year) ? 1 : 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), isLeapYear(year) ? 366 : 365);
    }
}

TEST_F(SqliteEngineTest, FindsTheSeventhOfJanuaryByItsDateLiteral) {
    const std::string criterion =
        "[ДатаСрабатывания]=#" + formatDate(Date{2000, 1, 7}, "d-m-yyyy") + "#";
    // Spells out the text handed to the search: day first, without leading zeros.
    EXPECT_EQ(criterion, "[ДатаСрабатывания]=#7-1-2000#");
    auto rs = calendar();
    rs->FindFirst(criterion);
    ASSERT_FALSE(rs->NoMatch());
    // Codes count from 0, so the seventh day of the year has code 6.
    EXPECT_EQ(rs->field("КодЗаписи").integer(), 6);
    EXPECT_TRUE(rs->field("ПраздникВыходной").truth());
    EXPECT_EQ(rs->field("СолнцеВосход").storage(), Value::Storage(TimeOfDay{6, 6, 0}));
    EXPECT_EQ(rs->field("ДевизДня").text(), "Девиз дня 7 января");
}

TEST_F(SqliteEngineTest, TwoPersonalDatesOnOneDayGiveTheFirstInTableOrder) {
    auto rs = myDates();
    // The last record matches the search below as well, which must nevertheless go back to the
    // first.
    rs->MoveLast();
    rs->FindFirst("[День]=5 and [Месяц]=3");
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->field("Описание").text(), "первая");
    rs->FindFirst("[День]=6 and [Месяц]=3");
    EXPECT_TRUE(rs->NoMatch());
}

TEST_F(SqliteEngineTest, CriteriaErrorsComeFromTheRecordSet) {
    auto rs = calendar();
    // Blanks around the equals sign and a lower-case name are accepted; 0 means that nothing was
    // thrown.
    EXPECT_EQ(errorNumberOf([&] { rs->FindFirst("[кодзаписи]  =  5"); }), 0);
    EXPECT_EQ(rs->field("кодЗаписи").integer(), 5);
    // This criterion is well formed and fails because the field is unknown; the next has no
    // brackets and fails as syntax.
    EXPECT_EQ(errorNumberOf([&] { rs->FindFirst("[Код]=5"); }), 3265);
    EXPECT_EQ(errorNumberOf([&] { rs->FindFirst("КодЗаписи=5; DROP TABLE x"); }),
              err::kSyntaxInExpression);
    EXPECT_EQ(rs->field("КодЗаписи").integer(), 5);  // a failed search moves nothing
}

TEST_F(SqliteEngineTest, WeatherRegionsReadByPositionThroughTheQuery) {
    auto rs = open(files.mainDb, "SELECT * FROM [T_Weather]");
    EXPECT_EQ(rs->fieldCount(), 5);
    EXPECT_EQ(rs->fieldName(2), "NameRussian");
    // A criterion takes no quoted text, so a search for a name goes through FindFirstEqual, which
    // gets the field and the value separately.
    rs->FindFirstEqual("NameRussian", text("Москва"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->field(0).text(), "27612");
    EXPECT_TRUE(rs->field(4).isNull());  // a federal city has no regional centre
    // The search made its match the current record, so this step reads the neighbour, which does
    // have a centre.
    rs->MoveNext();
    EXPECT_EQ(rs->field(4).text(), "Гатчина");
}

TEST_F(SqliteEngineTest, UnknownTablesAndQueriesAreRefused) {
    auto db = engine()->DefaultWorkspace()->OpenDatabase(files.mainDb.string());
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("T_Календарь"); }), 3078);  // Latin T
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("zorvel_meta"); }), 3078);
    // The query has a fixed form: a WHERE is refused, while letter case, extra blanks and a final
    // semicolon, as in the next line, make no difference.
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("SELECT * FROM [T_Weather] WHERE 1"); }), 3131);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("select  *  from [t_weather];"); }), 0);
}

// Edits through the record set reach the file at once and survive a new engine.
TEST_F(SqliteEngineTest, EditsArePersistedAndReadBackAfterReopening) {
    {
        // This record set ends with the block, so what is read below cannot come from its memory.
        auto rs = open(files.myDatesDb, "SELECT * FROM [Т_МоиДаты]");
        rs->AddNew();
        rs->setField("День", text("12"));  // a bound text box hands over text
        rs->setField("Месяц", Value(std::int64_t{4}));
        rs->setField("Описание", text("День космонавтики"));
        rs->Update();
        rs->FindFirst("[День]=8 and [Месяц]=3");
        rs->Edit();
        rs->setField("Описание", text("изменённая"));
        rs->Update();
        rs->FindFirst("[День]=5 and [Месяц]=3");
        // Removes the first of the two records for 5 March and leaves "вторая". With one record
        // added and one deleted, the three at the start are three again.
        rs->Delete();
    }
    auto rs = myDates();
    rs->MoveLast();
    ASSERT_EQ(rs->RecordCount(), 3);
    std::vector<std::string> order;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
        order.push_back(rs->field("Описание").text());
    // The edited record keeps its place and the new one comes last, so an edit does not move a
    // record in the table's order.
    EXPECT_EQ(order, (std::vector<std::string>{"изменённая", "вторая", "День космонавтики"}));
    rs->FindFirst("[День]=12 and [Месяц]=4");
    ASSERT_FALSE(rs->NoMatch());
    // The day was set as the text "12" and comes back as an integer, so it was converted on its
    // way into the table.
    EXPECT_EQ(rs->field("День").storage(), Value::Storage(std::int64_t{12}));
}

// A file written before personal dates had their index gets it with its next write, unless
// the table cannot take it; the write goes through either way.
struct SearchIndexCase {
    const char* name;
    const char* tableSql;   // null: the file's own table without its index
    bool throughRecordSet;  // AddNew and Update, else AppendRows as the import does
    bool indexed;
};

class SearchIndexTest : public SqliteEngineTest,
                        public ::testing::WithParamInterface<SearchIndexCase> {};

TEST_P(SearchIndexTest, AWriteGivesPersonalDatesTheirIndex) {
    const SearchIndexCase& write = GetParam();
    {
        // The block closes this connection before the engine opens the file.
        const auto db = sqlite::open(files.myDatesDb, sqlite::OpenMode::kReadWrite);
        sqlite::exec(db.get(), "DROP INDEX zorvel_mydates_by_day");
        // Without SQL of its own a case keeps the file's table, which now lacks just the index.
        if (write.tableSql != nullptr)
            sqlite::exec(db.get(), std::string("DROP TABLE \"Т_МоиДаты\"; ") + write.tableSql);
    }
    auto database = engine()->DefaultWorkspace()->OpenDatabase(files.myDatesDb.string());
    if (write.throughRecordSet) {
        auto rs = database->OpenRecordset("Т_МоиДаты");
        rs->AddNew();
        // The month is left unset, because one of the cases that come this way has a table without
        // that field.
        rs->setField("День", Value(std::int64_t{12}));
        rs->setField("Описание", text("новая"));
        rs->Update();
    } else {
        // The values go in by position: day, month, description.
        database->AppendRows("Т_МоиДаты",
                             {{Value(std::int64_t{12}), Value(std::int64_t{4}), text("новая")}});
    }
    // Closed first, so that the checks below read the file through a connection of their own.
    database->Close();

    const auto db = sqlite::open(files.myDatesDb, sqlite::OpenMode::kReadOnly);
    sqlite::Statement count(db.get(), "SELECT count(*) FROM \"Т_МоиДаты\" WHERE \"День\" = 12");
    ASSERT_TRUE(count.step());
    // The new record has to be there in all four cases, whether or not the index could be made.
    EXPECT_EQ(count.integer(0), 1);
    // Looks the index up by name in SQLite's schema table, where a count of 0 means that it was
    // not made.
    sqlite::Statement index(
        db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'zorvel_mydates_by_day'");
    ASSERT_TRUE(index.step());
    EXPECT_EQ(index.integer(0), write.indexed ? 1 : 0);
}

// The first two cases try both ways of writing on the file's own table, which takes the index. The
// last two replace that table, once without STRICT and once without the month, and the index is
// left off.
INSTANTIATE_TEST_SUITE_P(
    Writes, SearchIndexTest,
    ::testing::Values(
        SearchIndexCase{"ImportAddsIt", nullptr, false, true},
        SearchIndexCase{"EditAddsIt", nullptr, true, true},
        SearchIndexCase{"NotOnATableThatIsNotStrict",
                        "CREATE TABLE \"Т_МоиДаты\" (\"День\" INTEGER, \"Месяц\" INTEGER, "
                        "\"Описание\" TEXT)",
                        false, false},
        SearchIndexCase{"NotOnATableWithoutItsFields",
                        "CREATE TABLE \"Т_МоиДаты\" (\"День\" INTEGER, \"Описание\" TEXT) STRICT",
                        true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A small file is read page by page: mapping it would cost more than reading all of it. A larger
// one is read through a map. Both read the same.
TEST(FileMapTest, OnlyALargerFileIsReadThroughAMap) {
    TempDir dir;
    // The two sizes lie on either side of the 64 KiB checked below.
    for (const int kib : {20, 200}) {
        const fs::path path = dir.path() / ("sized-" + std::to_string(kib) + ".db");
        {
            const auto db = sqlite::open(path, sqlite::OpenMode::kCreate);
            // The blob is 8 KiB short of the wanted size, which leaves room for the schema and the
            // table's own page. For 20 KiB it is 12 * 1024 = 12288 bytes, the length read back at
            // the end.
            sqlite::exec(db.get(), "CREATE TABLE t (b BLOB); INSERT INTO t VALUES (zeroblob(" +
                                       std::to_string((kib - 8) * 1024) + "))");
        }
        // A new connection is asked, since the file had no content yet when the first one created
        // it.
        const auto db = sqlite::open(path, sqlite::OpenMode::kReadOnly);
        sqlite3_int64 mapLimit = -1;  // asks for the limit in force
        ASSERT_EQ(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_MMAP_SIZE, &mapLimit),
                  SQLITE_OK);
        EXPECT_EQ(mapLimit > 0, kib > 64) << kib << " KiB";
        sqlite::Statement length(db.get(), "SELECT length(b) FROM t");
        ASSERT_TRUE(length.step());
        EXPECT_EQ(length.integer(0), (kib - 8) * 1024);
    }
}

// Reads held in one transaction: a write meanwhile still reaches the file at once (another
// connection sees it while the reading goes on), and the reading resumes after it.
TEST_F(SqliteEngineTest, AWriteWhileReadingTogetherCommitsAtOnce) {
    auto db = engine()->DefaultWorkspace()->OpenDatabase(files.myDatesDb.string());
    auto rs = db->OpenRecordset("Т_МоиДаты");
    {
        const auto reading = db->readTogether();
        ASSERT_TRUE(reading);
        rs->FindFirst("[День]=8 and [Месяц]=3");
        EXPECT_EQ(rs->field("Описание").text(), "другая");
        rs->Edit();
        rs->setField("Описание", text("изменённая"));
        rs->Update();
        // SQLite gives 0 here while a transaction is open. The other connection below sees the
        // update, so the transaction that held it has been committed and this is a later one.
        EXPECT_EQ(sqlite3_get_autocommit(db->connection()), 0) << "reading resumed";
        // Opens an engine and a connection of its own, which can see only what has been committed.
        auto other = myDates();
        other->FindFirst("[День]=8 and [Месяц]=3");
        EXPECT_EQ(other->field("Описание").text(), "изменённая");
        EXPECT_EQ(rs->field("Описание").text(), "изменённая");
    }
    // The reading object went with the block and its transaction with it, so the connection
    // commits each statement by itself again.
    EXPECT_NE(sqlite3_get_autocommit(db->connection()), 0) << "reading ended";
}

// Within a reading the searches share what one pass read and later passes add fields to it;
// the answers and places are those of searches outside a reading.
TEST_F(SqliteEngineTest, SearchesWithinAReadingAnswerAsWithoutOne) {
    // Runs six searches on a record set and joins their outcomes into one string, so that a single
    // comparison covers match, code and position. The criteria move from one field to another and
    // then use two together, so later searches need fields that the first did not ask for.
    auto answers = [](Recordset& rs) {
        std::string result;
        for (const char* criterion :
             {"[КодЗаписи]=40", "[ПраздникВыходной]=-1", "[ДатаСрабатывания]=#8-3-2000#",
              "[ПраздникВыходной]=0 and [КодЗаписи]=40", "[КодЗаписи]=400",
              "[ПраздникВыходной]=0"}) {
            // Code 400 lies beyond the last one, 365, so one of the searches ends with no match.
            rs.FindFirst(criterion);
            result += rs.NoMatch() ? std::string("no match")
                                   : rs.field("КодЗаписи").text() + " at " +
                                         std::to_string(rs.AbsolutePosition());
            result += "; ";
        }
        return result;
    };
    auto db = engine()->DefaultWorkspace()->OpenDatabase(files.mainDb.string());
    auto rs = db->OpenRecordset("Т_Календарь");
    std::string withinReading;
    {
        const auto reading = db->readTogether();
        ASSERT_TRUE(reading);
        withinReading = answers(*rs);
    }
    // calendar() brings a new engine with no reading held, and its answers are the measure for
    // those collected above.
    EXPECT_EQ(withinReading, answers(*calendar()));
}

// What a reading keeps of records it has read is no older than the file: a change through the
// connection (plain SQL beside the record sets) and a commit of another connection between two
// readings both show in the record read again.
TEST_F(SqliteEngineTest, RecordsReadAgainShowChangesMadeMeanwhile) {
    auto db = engine()->DefaultWorkspace()->OpenDatabase(files.myDatesDb.string());
    auto rs = db->OpenRecordset("Т_МоиДаты");
    // Takes the record set by reference, so the calls share one set and can come back to records
    // it has already read.
    auto descriptionOf = [&rs](const char* criterion) {
        rs->FindFirst(criterion);
        return rs->NoMatch() ? std::string("no match") : rs->field("Описание").text();
    };
    {
        const auto reading = db->readTogether();
        ASSERT_TRUE(reading);
        EXPECT_EQ(descriptionOf("[День]=5 and [Месяц]=3"), "первая");
        sqlite::exec(
            db->connection(),
            "UPDATE \"Т_МоиДаты\" SET \"Описание\" = 'новая' WHERE \"Описание\" = 'первая'");
        // Goes to another record first, so that the next search has to return to the one that was
        // changed.
        EXPECT_EQ(descriptionOf("[День]=8 and [Месяц]=3"), "другая");
        EXPECT_EQ(descriptionOf("[День]=5 and [Месяц]=3"), "новая");
    }
    {
        // The first reading ended with its block, so its transaction is not in the way of this
        // commit.
        auto other = myDates();
        other->FindFirst("[День]=8 and [Месяц]=3");
        other->Edit();
        other->setField("Описание", text("изменённая"));
        other->Update();
    }
    const auto reading = db->readTogether();
    ASSERT_TRUE(reading);
    EXPECT_EQ(descriptionOf("[День]=5 and [Месяц]=3"), "новая");
    EXPECT_EQ(descriptionOf("[День]=8 and [Месяц]=3"), "изменённая");
}

TEST_F(SqliteEngineTest, AFieldRefusesAValueOfTheWrongTypeAndNothingIsStored) {
    auto rs = myDates();
    // Text as such is not refused for a day: "12" is converted in the test of edits, but "abc" is
    // no number, and a date is refused too.
    for (const Value& bad : {text("abc"), Value(Date{2000, 1, 1})}) {
        rs->AddNew();
        rs->setField("День", bad);
        // setField accepts the value without an error; the refusal comes at Update.
        EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3421);
        // Drops the refused record, so the next round begins with no new record pending.
        rs->CancelUpdate();
    }
    // Counts once through this set after reading it again and once through a new engine, so that
    // neither the record set nor the file has gained a record.
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(myDates()->RecordCount(), 3);
}

TEST_F(SqliteEngineTest, AnEmptyTextIsStoredAsNull) {
    {
        auto rs = myDates();
        rs->MoveFirst();
        rs->Edit();
        rs->setField("Описание", text(""));
        rs->Update();
    }
    // A new engine reads the file, so the null comes from the table and not from the set edited
    // above.
    auto rs = myDates();
    rs->MoveFirst();
    EXPECT_TRUE(rs->field("Описание").isNull());
}

struct AccountCase {
    const char* name;
    Account account;
    int error;
};

class AccountTest : public SqliteEngineTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountTest, AccountIsCheckedOncePerWorkspace) {
    std::unique_ptr<Workspace> workspace;
    // The pointer is assigned only if DefaultWorkspace returns, so it stays null when an error is
    // raised.
    EXPECT_EQ(errorNumberOf([&] { workspace = engine(GetParam().account)->DefaultWorkspace(); }),
              GetParam().error);
    EXPECT_EQ(workspace == nullptr, GetParam().error != 0);
}

// The user name is compared without regard to case, the password with it. An unknown user and a
// wrong password give the same number.
INSTANTIATE_TEST_SUITE_P(
    Accounts, AccountTest,
    ::testing::Values(AccountCase{"Right", {"zrv", "kal2000z"}, 0},
                      AccountCase{"UserInAnyCase", {"ZRV", "kal2000z"}, 0},
                      AccountCase{"WrongPassword", {"zrv", "kal2000y"}, err::kBadAccount},
                      AccountCase{"PasswordCaseMatters", {"zrv", "KAL2000Z"}, err::kBadAccount},
                      AccountCase{"EmptyPassword", {"zrv", ""}, err::kBadAccount},
                      AccountCase{"UnknownUser", {"adm", "kal2000z"}, err::kBadAccount}),
    [](const auto& p) { return std::string(p.param.name); });

// Workgroup files already installed keep the parameters their hashes were written with.
TEST_F(SqliteEngineTest, AHashOfEarlierParametersIsCheckedAsWritten) {
    {
        // An encoded Argon2 hash names its own memory, passes and lanes, so the check can follow
        // what is written there instead of the settings used for new hashes. The block closes the
        // connection before the engine reads the file.
        const auto db = sqlite::open(files.workgroupFile, sqlite::OpenMode::kReadWrite);
        // "kal2000z", one pass over 256 KiB.
        sqlite::exec(db.get(),
                     "UPDATE zorvel_accounts SET hash = '$argon2id$v=19$m=256,t=1,p=1$"
                     "nZNqMXe4BzWxzcFxw9CFXw$j7TsLSAZMtFFqfJpszvnbjbGzLDCFR8UKzafGp4ZWpo'");
    }
    EXPECT_EQ(errorNumberOf([&] { engine()->DefaultWorkspace(); }), 0);
    // A wrong password must still be refused, which shows that the earlier hash is really
    // compared.
    EXPECT_EQ(errorNumberOf([&] {
                  engine({"zrv", "kal2000y"})->DefaultWorkspace();
              }),
              err::kBadAccount);
}

struct WorkgroupFileCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

class WorkgroupFileTest : public SqliteEngineTest,
                          public ::testing::WithParamInterface<WorkgroupFileCase> {};

TEST_P(WorkgroupFileTest, AMissingOrDamagedWorkgroupFileIsRefused) {
    // The fixture has already written a sound file here; each case replaces, damages or removes
    // it.
    GetParam().spoil(files.workgroupFile);
    std::unique_ptr<Workspace> workspace;
    EXPECT_EQ(errorNumberOf([&] { workspace = engine()->DefaultWorkspace(); }),
              err::kWorkgroupMissing);
    EXPECT_EQ(workspace, nullptr);
}

void truncateToHalf(const fs::path& path) {
    // The first half stays, so the file still begins like a database.
    fs::resize_file(path, fs::file_size(path) / 2);
}

void writeText(const fs::path& path) {
    testing::writeFile(path, "[Workgroup]\nzrv=kal2000z\n");
}

void writeRandomBytes(const fs::path& path) {
    std::string bytes(8192, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, so the fixed start gives the same noise in each
        // run. The byte is taken from the higher bits, because the lowest bits of such a generator
        // repeat after a few steps.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    testing::writeFile(path, bytes);
}

// A sound header over pages of noise: the damage shows only when the tables are read.
void spoilPagesAfterTheFirst(const fs::path& path) {
    std::string bytes = testing::readFile(path);
    // The first 4096 bytes stay untouched. From there the old content gives way to a pattern: byte
    // 4096 becomes 3, byte 4097 becomes 10, each step adding 7 and wrapping at 256.
    for (std::size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    testing::writeFile(path, bytes);
}

// A named pipe with no writer: reading it must not wait.
void replaceWithPipe(const fs::path& path) {
    // mkfifo fails on a path that exists, so the file has to go first.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// A database of ours, but not a workgroup file.
void replaceWithDataFile(const fs::path& path) {
    // The copy is sound and comes from the same folder, so the refusal has to rest on what the
    // database holds. Without overwrite_existing the copy would fail, since the target is there.
    fs::copy_file(path.parent_path() / "mydates.mdb", path, fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, WorkgroupFileTest,
    ::testing::Values(WorkgroupFileCase{"Missing", [](const fs::path& p) { fs::remove(p); }},
                      WorkgroupFileCase{"Folder",
                                        [](const fs::path& p) {
                                            fs::remove(p);
                                            fs::create_directory(p);
                                        }},
                      WorkgroupFileCase{"Text", writeText},
                      WorkgroupFileCase{"Truncated", truncateToHalf},
                      WorkgroupFileCase{"Empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
                      WorkgroupFileCase{"DamagedPages", spoilPagesAfterTheFirst},
                      WorkgroupFileCase{"Pipe", replaceWithPipe},
                      WorkgroupFileCase{"RandomBytes", writeRandomBytes},
                      WorkgroupFileCase{"DataFile", replaceWithDataFile}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteEngineTest, ADatabaseOfAnotherWorkgroupIsRefused) {
    TempDir other;
    // The second folder gets a workgroup file of its own with its databases, and nothing in it is
    // damaged.
    const auto foreign = testing::writeDataFiles(other.path());
    // Made outside errorNumberOf with this folder's workgroup file: the account has passed, and
    // the refusal has to come from OpenDatabase.
    auto workspace = engine()->DefaultWorkspace();
    std::unique_ptr<Database> db;
    EXPECT_EQ(errorNumberOf([&] { db = workspace->OpenDatabase(foreign.mainDb.string()); }),
              err::kNoPermission);
    EXPECT_EQ(db, nullptr);
}

struct DataFileCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    int error;
};

class DataFileTest : public SqliteEngineTest, public ::testing::WithParamInterface<DataFileCase> {};

// Damage shows at open, never later in the middle of a page.
TEST_P(DataFileTest, AMissingOrDamagedDatabaseFailsAtOpen) {
    GetParam().spoil(files.mainDb);
    // The workgroup file is left alone, so the workspace opens as usual and only the opening of
    // the database is expected to fail.
    auto workspace = engine()->DefaultWorkspace();
    std::unique_ptr<Database> db;
    EXPECT_EQ(errorNumberOf([&] { db = workspace->OpenDatabase(files.mainDb.string()); }),
              GetParam().error);
    EXPECT_EQ(db, nullptr);
}

void dropCalendarTable(const fs::path& path) {
    const sqlite::Connection db = sqlite::open(path, sqlite::OpenMode::kReadWrite);
    // Leaves a file whose pages are all in order but which lacks a table, so a check of the pages
    // alone would not find the fault.
    sqlite::exec(db.get(), "DROP TABLE \"Т_Календарь\"");
}

void damageMiddlePages(const fs::path& path) {
    std::string bytes = testing::readFile(path);
    // Changes one byte in seven and leaves the first and last 4096 bytes and the file size as they
    // were. XOR with a value other than 0 alters each byte it touches, whereas writing a constant
    // could leave some unchanged.
    for (std::size_t i = 4096; i < bytes.size() - 4096; i += 7)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    testing::writeFile(path, bytes);
}

// A missing file has a number of its own. The other cases share one, including a workgroup file
// put in the database's place and a database without its calendar table.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, DataFileTest,
    ::testing::Values(DataFileCase{"Missing", [](const fs::path& p) { fs::remove(p); },
                                   err::kDbFileNotFound},
                      DataFileCase{"Empty", [](const fs::path& p) { testing::writeFile(p, ""); },
                                   err::kUnrecognizedFormat},
                      DataFileCase{"Text", writeText, err::kUnrecognizedFormat},
                      DataFileCase{"Truncated", truncateToHalf, err::kUnrecognizedFormat},
                      DataFileCase{"RandomBytes", writeRandomBytes, err::kUnrecognizedFormat},
                      DataFileCase{"DamagedPages", damageMiddlePages, err::kUnrecognizedFormat},
                      DataFileCase{"WorkgroupFile",
                                   [](const fs::path& p) {
                                       fs::copy_file(p.parent_path() / "sgroup.adm", p,
                                                     fs::copy_options::overwrite_existing);
                                   },
                                   err::kUnrecognizedFormat},
                      DataFileCase{"LacksItsTables", dropCalendarTable, err::kUnrecognizedFormat}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zorvel::data
