/*
 * Builds the same rows twice, once in a MemoryRecordset and once in a database file that
 * openSqliteRecordset reads, and uses the memory side as the oracle. A script is a list of Step
 * functions; transcript turns their answers and error numbers into one text per record set, and
 * the two texts must be equal. The Table enumerator picks both the layout and the rows, so both
 * sides get their data from layoutOf and rowsOf. Further tests look at the SQLite connection
 * itself to see whether a search or a key read went through an index. The last ones build their
 * tables with plain SQL, to hold indexes, date forms and values that writeTable would not produce.
 */
#include "data/sqlite_recordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/errors.h"
#include "data/database_files.h"
#include "data/memory_recordset.h"
#include "data/schema.h"
#include "data/sqlite_handle.h"
#include "param_name.h"
#include "temp_dir.h"

// The record set that reads its file on demand must be indistinguishable from the one that
// holds the same rows in memory: each case runs one script of calls on both and compares every
// answer, error numbers included.
namespace zorvel::data {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;

using Step = std::function<std::string(Recordset&)>;
using Rows = std::vector<std::vector<Value>>;

// Each enumerator needs a case in rowsOf, and a mention in layoutOf if it uses the calendar
// layout. One forgotten in rowsOf would yield no rows on both sides, and the scripts would then
// agree on an empty table without testing anything.
enum class Table { kMyDates, kCalendar, kEmpty, kManyDates, kThousandsOfDates, kYearsOfDays };

Value text(const char* value) {
    return Value(std::string(value));
}
// The parameter type widens int arguments, so a computed day such as i * 7 % 31 + 1 reaches Value
// as a 64-bit integer.
Value whole(std::int64_t value) {
    return Value(value);
}

// Two records share 5 March; one has no day; the first and the last are alike but for the text.
Rows myDatesRows() {
    // Values stand in the field order of myDatesTableSpec(), as memoryRecordset pairs them with
    // the names by position. A search for day 5 and month 3 has two candidates here, and only the
    // earlier one, "первая", is the right answer.
    return {{whole(5), whole(3), text("первая")},
            {whole(8), whole(3), text("другая")},
            {whole(5), whole(3), text("вторая")},
            {Value(), whole(3), text("без дня")},
            {whole(1), whole(1), text("январь")}};
}

// Fills four columns by their index in calendarTableSpec().fields and leaves the rest as default
// values, which count as Null. The layout must have at least twelve fields, and reordering it
// would silently put these values under other names.
std::vector<Value> calendarRow(Value code, Value date, Value holiday, std::string motto) {
    std::vector<Value> values(calendarTableSpec().fields.size());
    values[0] = std::move(code);
    values[1] = std::move(date);
    values[2] = std::move(holiday);
    values[11] = Value(std::move(motto));
    return values;
}

// Codes out of rowid order, a holiday twice, a record without a date or a holiday mark.
Rows calendarRows() {
    // Two records carry a true holiday mark, codes 2 and 1. The first in table order is code 2, so
    // a search that went by code would pick the wrong one.
    return {calendarRow(whole(2), Value(Date{2000, 1, 3}), Value(true), "третий"),
            calendarRow(whole(0), Value(Date{2000, 1, 1}), Value(false), "первый"),
            calendarRow(whole(1), Value(Date{2000, 1, 2}), Value(true), "второй"),
            calendarRow(whole(3), Value(), Value(), "без даты")};
}

// A calendar too large to read whole for a search: codes and dates out of rowid order, each
// met several times, now and then a record without either.
Rows yearsOfDaysRows() {
    Rows rows;
    for (int i = 0; i < 2000; ++i) {
        // 37 and 500 share no factor, so the codes 0 to 499 come round every 500 records: 74
        // stands at i = 2, 502, 1002 and 1502. At most one of the four places of a code falls on a
        // Null, so every code from 0 to 499 is present.
        const Value code = i % 97 == 5 ? Value() : whole(i * 37 % 500);
        // Days stop at 28, so each date is valid in February too. Year, month and day all follow
        // the parity of i: i = 1 gives 12 August 2001 and i = 2 gives 23 March 2000. Odd months
        // therefore occur only in 2000 and even ones only in 2001, and a date such as 3 May 2001
        // is absent, which makes a search for it a miss.
        const Value date =
            i % 89 == 3 ? Value() : Value(Date{2000 + i % 2, i * 7 % 12 + 1, i * 11 % 28 + 1});
        rows.push_back(calendarRow(code, date, Value(i % 3 == 0), "день " + std::to_string(i)));
    }
    return rows;
}

// More records than a lookup table starts with room for, each day and month met many times.
Rows manyDatesRows() {
    Rows rows;
    for (int i = 0; i < 300; ++i) {
        // Day and month together repeat only after 31 * 12 = 372 records, so these 300 hold 300
        // different pairs and 72 pairs are missing. The pairs are plain numbers and need not be
        // real dates: i = 13 gives day 30 of month 2.
        rows.push_back(
            {whole(i * 7 % 31 + 1), whole(i % 12 + 1), Value("запись " + std::to_string(i))});
    }
    return rows;
}

// A file too large to read whole for a search: a Null day now and then, every day and month
// met many times.
Rows thousandsOfDatesRows() {
    Rows rows;
    for (int i = 0; i < 2000; ++i) {
        // A pair of day and month returns every 372 records, and at most one of its places falls
        // on a Null day, so every pair is present several times. Day 5 of month 3 first occurs at
        // i = 98 (686 % 31 + 1 = 5, 98 % 12 + 1 = 3) and next at i = 470; a search has to answer
        // with record 98.
        rows.push_back({i % 50 == 7 ? Value() : whole(i * 7 % 31 + 1), whole(i % 12 + 1),
                        Value("запись " + std::to_string(i))});
    }
    return rows;
}

// Returns a reference because writeTable stores its address in a TableContent; the layout has to
// outlive that call. The empty table falls to the personal dates layout, so its scripts search by
// that layout's field names.
const TableLayout& layoutOf(Table table) {
    return table == Table::kCalendar || table == Table::kYearsOfDays ? calendarTableSpec()
                                                                     : myDatesTableSpec();
}

// Called once for the memory side and once for the file, so it must give the same rows in the same
// order each time. Anything random or dependent on the clock here would make the two sides differ.
Rows rowsOf(Table table) {
    switch (table) {
        case Table::kMyDates:
            return myDatesRows();
        case Table::kCalendar:
            return calendarRows();
        case Table::kManyDates:
            return manyDatesRows();
        case Table::kThousandsOfDates:
            return thousandsOfDatesRows();
        case Table::kYearsOfDays:
            return yearsOfDaysRows();
        case Table::kEmpty:
            // Leaves the switch for the empty result below; there is no default label, so a
            // compiler can still warn about an enumerator left out.
            break;
    }
    return {};
}

std::unique_ptr<Recordset> memoryRecordset(Table table) {
    TableRows rows;
    // Only the names are taken from the layout. The kind of each value in memory comes from the
    // rows themselves, not from a declared column type.
    for (const auto& field : layoutOf(table).fields)
        rows.columns.emplace_back(field.name);
    rows.rows = rowsOf(table);
    return std::make_unique<MemoryRecordset>(std::move(rows));
}

// The file name is fixed, so a folder holds one such table. Each test calls this once, in a
// temporary folder of its own.
fs::path writeTable(const fs::path& folder, Table table) {
    const fs::path path = folder / "table.db";
    writeDatabaseFile(path, "test", {TableContent{&layoutOf(table), rowsOf(table)}});
    return path;
}

std::shared_ptr<sqlite3> openFile(const fs::path& path) {
    // The connection moves from its unique owner to a shared one, and the closer has to be passed
    // again because release() gives back a bare pointer. Shared ownership lets a test keep the
    // connection for inspection while a record set uses it too.
    return {sqlite::open(path, sqlite::OpenMode::kReadWrite).release(), sqlite::ConnectionCloser{}};
}

std::unique_ptr<Recordset> fileRecordset(const fs::path& folder, Table table) {
    return openSqliteRecordset(openFile(writeTable(folder, table)),
                               std::string(layoutOf(table).name));
}

// Every answer of the script, or the error number a call raised.
std::string transcript(Recordset& rs, const std::vector<Step>& steps) {
    std::string result;
    // A step that raises an error does not end the script. The following steps run on the same
    // record set, so the state a failed call leaves behind is compared as well.
    for (const auto& step : steps) {
        try {
            // When the step throws, nothing of its partial answer is added and its line holds just
            // the error number. Only RuntimeError is turned into text; another exception leaves
            // this function and fails the test.
            result += step(rs);
        } catch (const RuntimeError& e) {
            result += "error " + std::to_string(e.number());
        }
        // One line for each step keeps the two transcripts aligned, so a difference points at the
        // step that caused it.
        result += "\n";
    }
    return result;
}

Step find(std::string criterion) {
    // The criterion is captured by copy since the step outlives this call and runs twice, once on
    // each record set.
    return [criterion](Recordset& rs) {
        rs.FindFirst(criterion);
        // Tells only whether there was a match. Which record became current shows in the kFields
        // and kPosition steps after it, and leaving them out lets a script test what follows a
        // search directly.
        return std::string(rs.NoMatch() ? "no match" : "found");
    };
}
// Every day of every month looked for in turn: the lookup table has grown several times by
// the end, and each answer must still be the first record of its day.
const Step kEveryDay = [](Recordset& rs) {
    std::string positions;
    // Makes 372 searches, each month with 31 days, since both fields are plain numbers. Scripts
    // run this step twice so that the second round meets whatever the first one left built.
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            rs.FindFirst("[День]=" + std::to_string(day) + " and [Месяц]=" + std::to_string(month));
            // A miss leaves the earlier record current, so its position would look like an answer;
            // the dash keeps misses apart from matches.
            positions += rs.NoMatch() ? "-," : std::to_string(rs.AbsolutePosition()) + ",";
        }
    }
    return positions;
};
// Every date of two years, then every code, looked for in turn.
const Step kEveryDate = [](Recordset& rs) {
    std::string positions;
    for (int year = 2000; year <= 2001; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The end of each month is the first day isValidDate refuses, so no month lengths are
            // written here.
            for (int day = 1; isValidDate(Date{year, month, day}); ++day) {
                // The criterion writes its date as day, month, year: 2 January 2000 becomes
                // #2-1-2000#.
                rs.FindFirst("[ДатаСрабатывания]=#" + std::to_string(day) + "-" +
                             std::to_string(month) + "-" + std::to_string(year) + "#");
                positions += rs.NoMatch() ? "-," : std::to_string(rs.AbsolutePosition()) + ",";
            }
        }
    }
    return positions;
};
const Step kEveryCode = [](Recordset& rs) {
    std::string positions;
    // Goes past both ends of the codes in yearsOfDaysRows, which run from 0 to 499, so that -1,
    // 500 and 501 are searched for and missed.
    for (int code = -1; code <= 501; ++code) {
        rs.FindFirst("[КодЗаписи]=" + std::to_string(code));
        positions += rs.NoMatch() ? "-," : std::to_string(rs.AbsolutePosition()) + ",";
    }
    return positions;
};
// Hands the field name and a typed value straight to FindFirstEqual, without a criterion string.
// This is how scripts look for text such as "вторая".
Step findEqual(std::string field, Value value) {
    return [field, value](Recordset& rs) {
        rs.FindFirstEqual(field, value);
        return std::string(rs.NoMatch() ? "no match" : "found");
    };
}
// The answer is a fixed word, so it shows only that the call returned without an error; what the
// call changed has to be read by a later step. The name is kept as a pointer and must be a string
// literal or live as long as the step.
Step act(const char* name, std::function<void(Recordset&)> action) {
    return [name, action](Recordset& rs) {
        action(rs);
        return std::string(name);
    };
}
// Changes only the field and writes nothing by itself: scripts put it between kEdit or kAddNew and
// kUpdate, or leave that order on purpose to compare the errors.
Step setField(std::string field, Value value) {
    return [field, value](Recordset& rs) {
        rs.setField(field, value);
        return "set " + field;
    };
}
Step field(std::string name) {
    return [name](Recordset& rs) { return name + "=" + rs.field(name).text(); };
}

const Step kFields = [](Recordset& rs) {
    std::string values;
    // Reads by number, not by name, so the order of the columns is compared along with their
    // values. If one read throws, the values collected so far are dropped and the whole step
    // answers with the error.
    for (int i = 0; i < rs.fieldCount(); ++i)
        values += rs.field(i).text() + ";";
    return values;
};
const Step kEof = [](Recordset& rs) { return std::string(rs.EOF_() ? "EOF" : "not EOF"); };
const Step kBof = [](Recordset& rs) { return std::string(rs.BOF() ? "BOF" : "not BOF"); };
const Step kCount = [](Recordset& rs) { return "count " + std::to_string(rs.RecordCount()); };
const Step kPosition = [](Recordset& rs) {
    return "position " + std::to_string(rs.AbsolutePosition());
};
const Step kFirst = act("first", [](Recordset& rs) { rs.MoveFirst(); });
const Step kLast = act("last", [](Recordset& rs) { rs.MoveLast(); });
const Step kNext = act("next", [](Recordset& rs) { rs.MoveNext(); });
const Step kPrevious = act("previous", [](Recordset& rs) { rs.MovePrevious(); });
const Step kAddNew = act("add new", [](Recordset& rs) { rs.AddNew(); });
const Step kEdit = act("edit", [](Recordset& rs) { rs.Edit(); });
const Step kUpdate = act("update", [](Recordset& rs) { rs.Update(); });
const Step kCancel = act("cancel", [](Recordset& rs) { rs.CancelUpdate(); });
const Step kDelete = act("delete", [](Recordset& rs) { rs.Delete(); });
const Step kRequery = act("requery", [](Recordset& rs) { rs.Requery(); });
const Step kClose = act("close", [](Recordset& rs) { rs.Close(); });
// The answer leaves out the position asked for, so scripts follow it with kFields or kPosition to
// see where it led.
Step setPosition(long position) {
    return act("set position", [position](Recordset& rs) { rs.setAbsolutePosition(position); });
}

// The table named here is built afresh for every case, so edits and deletions in one script cannot
// reach another.
struct ScriptCase {
    const char* name;
    Table table;
    std::vector<Step> steps;
};

class OnDemandRecordsetTest : public ::testing::TestWithParam<ScriptCase> {
  protected:
    // Outlives the record sets, which are local to the test body, so their connection is closed
    // before the folder goes away.
    testing::TempDir dir;
};

TEST_P(OnDemandRecordsetTest, AnswersAsTheRecordSetInMemory) {
    const ScriptCase& script = GetParam();
    auto expected = memoryRecordset(script.table);
    // The two record sets share no data after this point: edits go to the file on one side and to
    // the copied rows on the other, and only the transcripts meet.
    auto actual = fileRecordset(dir.path(), script.table);
    EXPECT_EQ(transcript(*actual, script.steps), transcript(*expected, script.steps));
}

// A generic lambda, since it serves both ScriptCase and PlanCase. GoogleTest requires these names
// to be unique within a suite and made of letters, digits and underscores.
const auto kNameOf = [](const auto& info) { return std::string(info.param.name); };

// Finding: the first record in table order, NoMatch keeping the current record, the place a
// found record has among the others before anything else asked for it.
INSTANTIATE_TEST_SUITE_P(
    Finding, OnDemandRecordsetTest,
    ::testing::Values(
        ScriptCase{"FirstOfTwoOnOneDay",
                   Table::kMyDates,
                   {find("[День]=5 and [Месяц]=3"), kFields, kPosition}},
        ScriptCase{"NoMatchKeepsTheCurrentRecord",
                   Table::kMyDates,
                   {find("[День]=8 and [Месяц]=3"), find("[День]=9 and [Месяц]=3"), kFields,
                    find("[День]=1"), kFields}},
        ScriptCase{
            "MovesOnFromAFoundRecord",
            Table::kMyDates,
            {find("[Месяц]=1"), kEof, kNext, kEof, kBof, kPrevious, kPrevious, kFields, kPosition}},
        ScriptCase{"FoundRecordThenCount",
                   Table::kMyDates,
                   {find("[День]=8"), kCount, kFields, kPosition, kNext, kFields}},
        ScriptCase{
            "NullNeverMatches", Table::kMyDates, {find("[День]=0"), find("[Описание]=0"), kFields}},
        ScriptCase{"FieldNamesInAnyCaseUnknownOrMalformed",
                   Table::kMyDates,
                   {find("[дЕНЬ]=1"), kFields, find("[Год]=1"), find("[День]=x"), find("[День]"),
                    kFields}},
        ScriptCase{"TextOrNullInACombinationNeverMatches",
                   Table::kMyDates,
                   {find("[Описание]=5 and [День]=5"), find("[День]=5 and [Описание]=5"),
                    find("[Месяц]=3 and [День]=0"), find("[Месяц]=3 and [День]=8"), kFields}},
        ScriptCase{"SameFieldTwice",
                   Table::kMyDates,
                   {find("[День]=5 and [День]=5"), kFields, find("[День]=5 and [День]=8")}},
        ScriptCase{"HolidayAsTrueOrFalse",
                   Table::kCalendar,
                   {find("[ПраздникВыходной]=-1"), kFields, find("[ПраздникВыходной]=0"), kFields,
                    find("[ПраздникВыходной]=1")}},
        ScriptCase{
            "DatesOnlyInDateFields",
            Table::kCalendar,
            {find("[ДатаСрабатывания]=#2-1-2000#"), kFields, find("[КодЗаписи]=#1-1-2000#"),
             find("[ДатаСрабатывания]=2"), find("[ДатаСрабатывания]=#2-1-2001#"), kPosition}},
        ScriptCase{"CodeAndDateTogether",
                   Table::kCalendar,
                   {find("[КодЗаписи]=1 and [ДатаСрабатывания]=#2-1-2000#"), kPosition,
                    find("[КодЗаписи]=1 and [ДатаСрабатывания]=#3-1-2000#"), kPosition}},
        ScriptCase{"ExactValueFromTheSettingsWindow",
                   Table::kMyDates,
                   {findEqual("Описание", text("вторая")), kFields, kPosition,
                    findEqual("Описание", text("нет такой")), kFields, findEqual("День", whole(8)),
                    kFields, findEqual("Год", whole(8))}},
        ScriptCase{
            "MoreConditionsThanHeldInPlace",
            Table::kMyDates,
            {find("[День]=5 and [Месяц]=3 and [День]=5 and [Месяц]=3 and [День]=5"), kFields,
             kPosition, find("[Месяц]=1"),
             find("[День]=5 and [Месяц]=3 and [День]=5 and [Месяц]=3 and [День]=8"), kFields}},
        ScriptCase{"ThreeFieldsAtOnce",
                   Table::kCalendar,
                   {find("[КодЗаписи]=1 and [ДатаСрабатывания]=#2-1-2000# and "
                         "[ПраздникВыходной]=-1"),
                    kPosition,
                    find("[ПраздникВыходной]=0 and [КодЗаписи]=0 and "
                         "[ДатаСрабатывания]=#1-1-2000#"),
                    kPosition,
                    find("[ПраздникВыходной]=-1 and [КодЗаписи]=0 and "
                         "[ДатаСрабатывания]=#1-1-2000#"),
                    kFields}},
        ScriptCase{"SeveralFieldSetsInTurn",
                   Table::kMyDates,
                   {find("[Месяц]=1"), find("[День]=8"), kFields, find("[Месяц]=3 and [День]=5"),
                    kFields, find("[День]=8"), kFields, find("[Месяц]=1"), kFields,
                    find("[День]=5 and [Месяц]=3"), kPosition}},
        ScriptCase{"ManyRecords",
                   Table::kManyDates,
                   {find("[День]=31 and [Месяц]=12"), kFields, kPosition, find("[Месяц]=12"),
                    kFields, find("[День]=17"), kFields, kPosition, find("[День]=30 and [Месяц]=2"),
                    kFields, kPosition, find("[День]=32"), kCount, kLast, kFields}},
        ScriptCase{"EveryDayOfManyRecords", Table::kManyDates, {kEveryDay, kEveryDay}},
        ScriptCase{"NothingToFindInAnEmptyTable",
                   Table::kEmpty,
                   {find("[День]=5"), kEof, kBof, kFields, kPosition}}),
    kNameOf);

// Through an index: a file too large to read whole is searched by day and month through its
// index, and gives what the pass gives; other criteria still take the pass.
INSTANTIATE_TEST_SUITE_P(
    ThroughAnIndex, OnDemandRecordsetTest,
    ::testing::Values(
        ScriptCase{"EveryDay", Table::kThousandsOfDates, {kEveryDay, kEveryDay}},
        ScriptCase{"FirstOfADayAfterEdits",
                   Table::kThousandsOfDates,
                   {find("[День]=5 and [Месяц]=3"), kFields, kPosition, kDelete,
                    find("[Месяц]=3 and [День]=5"), kFields, kPosition, kAddNew,
                    setField("День", whole(1)), setField("Месяц", whole(1)),
                    setField("Описание", text("новая")), kUpdate, find("[Месяц]=1 and [День]=1"),
                    kFields, kCount, kLast, kFields, find("[Месяц]=1 and [День]=1"), kPosition}},
        ScriptCase{
            "OtherCriteriaBesideIt",
            Table::kThousandsOfDates,
            {find("[День]=8 and [Месяц]=3 and [День]=8"), kFields, find("[День]=8 and [День]=8"),
             kFields, find("[Месяц]=#3-1-2000# and [День]=8"), kFields,
             find("[Месяц]=13 and [День]=1"), kFields, find("[День]=0 and [Месяц]=3"),
             find("[Описание]=1 and [Месяц]=3"), find("[Месяц]=7"), kFields, kPosition}},
        ScriptCase{"EveryDateAndCode", Table::kYearsOfDays, {kEveryDate, kEveryCode, kEveryDate}},
        ScriptCase{
            "DatesAndCodesAfterEdits",
            Table::kYearsOfDays,
            {find("[ДатаСрабатывания]=#3-5-2001#"), kFields, kEdit,
             setField("ДатаСрабатывания", Value(Date{2002, 2, 2})), kUpdate,
             find("[ДатаСрабатывания]=#2-2-2002#"), kPosition,
             find("[ДатаСрабатывания]=#3-5-2001#"), kPosition, kDelete, find("[КодЗаписи]=74"),
             kPosition, kDelete, find("[КодЗаписи]=74"), kPosition, kCount, kLast, kFields}},
        ScriptCase{
            "OtherCriteriaOnTheCalendar",
            Table::kYearsOfDays,
            {find("[ДатаСрабатывания]=74"), kFields, find("[КодЗаписи]=#3-5-2001#"), kFields,
             find("[КодЗаписи]=74 and [ДатаСрабатывания]=#3-5-2001#"), kPosition,
             find("[ПраздникВыходной]=-1 and [КодЗаписи]=74"), kPosition,
             find("[ДатаСрабатывания]=#3-5-2001# and [ДатаСрабатывания]=#3-5-2001#"), kPosition}}),
    kNameOf);

// Moving: the first record is current on open, EOF and BOF at either end, counts and places.
INSTANTIATE_TEST_SUITE_P(
    Moving, OnDemandRecordsetTest,
    ::testing::Values(
        ScriptCase{"FirstRecordIsCurrentOnOpen", Table::kMyDates, {kFields, kEof, kBof}},
        ScriptCase{"CountAfterMoveLast",
                   Table::kCalendar,
                   {kLast, kCount, kFields, kFirst, find("[КодЗаписи]=0"), kPosition}},
        ScriptCase{"PastTheLastAndBeforeTheFirst",
                   Table::kMyDates,
                   {kLast, kNext, kEof, kFields, kPosition, kNext, kFirst, kPrevious, kBof, kFields,
                    kPrevious}},
        ScriptCase{"AbsolutePositions",
                   Table::kMyDates,
                   {setPosition(3), kFields, kPosition, setPosition(5), setPosition(-1), kFields}},
        ScriptCase{"AnEmptyTable",
                   Table::kEmpty,
                   {kEof, kBof, kCount, kPosition, kFirst, kLast, kNext, kFields}}),
    kNameOf);

// Editing: written through and found again at once; the current record after AddNew, Delete
// and a failed Update; calls out of order.
INSTANTIATE_TEST_SUITE_P(
    Editing, OnDemandRecordsetTest,
    ::testing::Values(
        ScriptCase{"EditedRecordFoundByItsNewValue",
                   Table::kMyDates,
                   {find("[День]=8"), kEdit, setField("День", whole(9)), field("День"), kUpdate,
                    kFields, find("[День]=8"), find("[День]=9"), kFields, kPosition}},
        ScriptCase{"EditOfAFoundRecordBeforeAnyMove",
                   Table::kCalendar,
                   {find("[КодЗаписи]=3"), kEdit, setField("ДевизДня", text("новый")), kUpdate,
                    kFields, kLast, kFields}},
        ScriptCase{"FindingAnotherRecordDropsAnEdit",
                   Table::kMyDates,
                   {kEdit, setField("Описание", text("черновик")), find("[День]=8"), kFields,
                    kUpdate, kFirst, kFields}},
        ScriptCase{
            "NoMatchKeepsAnEdit",
            Table::kMyDates,
            {kEdit, setField("Описание", text("черновик")), find("[День]=30"), kUpdate, kFields}},
        ScriptCase{
            "AddedRecordGoesLastAndTheCurrentStays",
            Table::kMyDates,
            {find("[День]=8"), kAddNew, setField("День", whole(8)), setField("Месяц", whole(4)),
             kFields, kUpdate, kFields, kCount, kLast, kFields, find("[Месяц]=4"), kPosition}},
        ScriptCase{"AddedRecordBeforeTheKeysAreRead",
                   Table::kMyDates,
                   {kAddNew, setField("День", whole(2)), setField("Месяц", whole(2)), kUpdate,
                    find("[День]=2"), kPosition, kCount}},
        ScriptCase{
            "CancelledAdd",
            Table::kMyDates,
            {kAddNew, setField("День", whole(2)), kCancel, kFields, find("[День]=2"), kCount}},
        ScriptCase{"DeleteLeavesTheNextRecordInItsPlace",
                   Table::kMyDates,
                   {setPosition(1), kDelete, kFields, kPosition, kNext, kFields, kCount,
                    find("[День]=8")}},
        ScriptCase{"DeleteAFoundRecord",
                   Table::kMyDates,
                   {find("[День]=1"), kDelete, kFields, kPosition, kEof, kDelete, kCount, kPrevious,
                    kFields}},
        ScriptCase{"OutOfOrderCalls",
                   Table::kMyDates,
                   {kUpdate, setField("День", whole(1)), kCancel, kEdit, kEdit,
                    setField("Нет", whole(1)), setField("День", whole(1)), kCancel, kFields}},
        ScriptCase{"RequeryAfterChanges",
                   Table::kMyDates,
                   {kLast, kDelete, kRequery, kPosition, kFields, kCount, find("[День]=1")}},
        ScriptCase{"NoCurrentRecordToEditInAnEmptyTable",
                   Table::kEmpty,
                   {kEdit, kDelete, kAddNew, setField("Описание", text("одна")), kUpdate, kCount,
                    kFields, kFirst, kFields}}),
    kNameOf);

// Closing: every call afterwards answers as the closed record set in memory does.
INSTANTIATE_TEST_SUITE_P(
    Closing, OnDemandRecordsetTest,
    ::testing::Values(
        ScriptCase{"AfterAFind",
                   Table::kMyDates,
                   {find("[День]=8"), kClose, kEof, kBof, kPosition, kCount, kFields, field("День"),
                    find("[День]=8"), kFirst, kAddNew, kEdit, kRequery}},
        ScriptCase{"InTheMiddleOfAnEdit",
                   Table::kCalendar,
                   {kEdit, kClose, setField("КодЗаписи", whole(1)), kUpdate, kCancel, kDelete}}),
    kNameOf);

// Which way a search went shows in the statements the connection holds prepared.
bool holdsIndexedQuery(sqlite3* db) {
    // Walks every statement prepared on the connection and not yet finalized; a null second
    // argument asks for the first. It sees a search only while the record set keeps that search's
    // statement, so it has to be called before the record set is destroyed.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(db, statement)) {
        // SQLite refuses to prepare a statement whose INDEXED BY names an index that is missing or
        // cannot serve it. The words in a prepared statement therefore show that the index is
        // really used.
        if (std::string_view(sqlite3_sql(statement)).find("INDEXED BY") != std::string_view::npos)
            return true;
    }
    return false;
}

struct PlanCase {
    const char* name;
    Table table;
    // Removes the index from the finished file before the record set opens it.
    bool indexDropped;
    // The expected way for the search in one test and for the reading of keys in the other.
    bool throughIndex;
};

class SearchPlanTest : public ::testing::TestWithParam<PlanCase> {
  protected:
    // The case's personal dates, written and opened, without their index if the case says so.
    std::shared_ptr<sqlite3> openFileOfTheCase() {
        const fs::path path = writeTable(dir.path(), GetParam().table);
        // The drop runs on a temporary connection, which closes at the end of this statement. The
        // connection under test is opened afterwards and so meets the file already without its
        // index. The name has to match the index writeDatabaseFile creates, as there is no IF
        // EXISTS.
        if (GetParam().indexDropped)
            sqlite::exec(openFile(path).get(), "DROP INDEX zorvel_mydates_by_day");
        return openFile(path);
    }

    testing::TempDir dir;
};

TEST_P(SearchPlanTest, OnlyALargeFileWithItsIndexIsSearchedThroughIt) {
    const PlanCase& plan = GetParam();
    const auto db = openFileOfTheCase();
    auto actual = openSqliteRecordset(db, std::string(kMyDatesTable));
    auto expected = memoryRecordset(plan.table);
    // Both sides search before the statements are examined, as it is the search that would prepare
    // the indexed query.
    for (Recordset* rs : {actual.get(), expected.get()})
        rs->FindFirst("[День]=5 and [Месяц]=3");
    EXPECT_EQ(holdsIndexedQuery(db.get()), plan.throughIndex);
    // Stops the test on a miss, since the comparison below would otherwise read whatever record
    // happened to be current.
    ASSERT_FALSE(actual->NoMatch());
    // The description identifies the record among those sharing the day: "первая" in the small
    // table and "запись 98" in the large one.
    EXPECT_EQ(actual->field("Описание").text(), expected->field("Описание").text());
}

// Every statement the connection runs from now on, as its text.
class StatementLog {
  public:
    // SQLite keeps this pointer as the callback's context, so the log must stay at one address and
    // no statement may run on the connection once it is gone. A connection has one trace callback,
    // and a new registration replaces the earlier one.
    explicit StatementLog(sqlite3* db) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }

    // A statement that hands every record of the table to a visitor, rather than the keys an
    // index holds.
    bool anyPass() const {
        // An empty log also gives false. The answer says something only after steps that had to
        // read keys, and together with a check that those steps answered correctly.
        return std::any_of(texts_.begin(), texts_.end(), [](const std::string& text) {
            return text.find("zorvel_each") != std::string::npos &&
                   text.find("INDEXED BY") == std::string::npos;
        });
    }

  private:
    // Static because SQLite calls a plain function pointer; the log comes back through the context
    // argument. For SQLITE_TRACE_STMT the third argument is the statement that starts to run.
    static int record(unsigned /*type*/, void* log, void* statement, void* /*sql*/) {
        // The text is copied into a string, since the one sqlite3_sql returns lives only as long
        // as its statement.
        static_cast<StatementLog*>(log)->texts_.emplace_back(
            sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }

    std::vector<std::string> texts_;
};

// The keys for a count and the moves: the index holds them all in a few pages, where a pass
// reads every record's.
TEST_P(SearchPlanTest, TheKeysComeFromTheIndexWithoutAPass) {
    const PlanCase& plan = GetParam();
    const auto db = openFileOfTheCase();
    auto actual = openSqliteRecordset(db, std::string(kMyDatesTable));
    auto expected = memoryRecordset(plan.table);
    // Registered after the record set is opened, so statements run while opening are not counted
    // and only those of the script decide the result.
    const StatementLog log(db.get());
    // Holds no search, so a pass in the log can come only from gathering keys. kLast comes first
    // because it needs the end of the table, and the count and the moves then depend on the same
    // keys.
    const std::vector<Step> script{kLast,   kCount,         kFields, kPrevious,
                                   kFields, setPosition(2), kFields};
    EXPECT_EQ(transcript(*actual, script), transcript(*expected, script));
    // Holds in both directions: the small file and the one without its index must show a pass,
    // which also proves that the log would notice one.
    EXPECT_EQ(log.anyPass(), !plan.throughIndex);
}

// The cases change one condition at a time. The small file still has its index and yet is read
// whole, so size alone matters there; the two large files differ only in whether the index was
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Files, SearchPlanTest,
    ::testing::Values(PlanCase{"SmallFileReadWhole", Table::kMyDates, false, false},
                      PlanCase{"LargeFileThroughItsIndex", Table::kThousandsOfDates, false, true},
                      PlanCase{"LargeFileWithoutTheIndex", Table::kThousandsOfDates, true, false}),
    kNameOf);

// An index of our name that another program made over only some records can still find a
// day, but cannot give every key.
TEST(PartialIndexTest, CountsAndMovesAsTheRecordSetInMemory) {
    testing::TempDir dir;
    const fs::path path = writeTable(dir.path(), Table::kThousandsOfDates);
    // The replacement leaves out records with a Null day, those with i % 50 == 7, which are 40 of
    // the 2000. SQLite can still use it for a search by day, because an equality on the day
    // implies that it is not Null, but counting its keys would give 1960.
    sqlite::exec(openFile(path).get(),
                 "DROP INDEX zorvel_mydates_by_day; CREATE INDEX zorvel_mydates_by_day ON "
                 "\"Т_МоиДаты\" (\"День\", \"Месяц\") WHERE \"День\" IS NOT NULL");
    auto actual = openSqliteRecordset(openFile(path), std::string(kMyDatesTable));
    auto expected = memoryRecordset(Table::kThousandsOfDates);
    // The search comes first, while no keys have been asked for, and the count after it must still
    // be 2000. Having used the index for a search must not lead to taking the keys from it.
    const std::vector<Step> script{find("[День]=5 and [Месяц]=3"),
                                   kFields,
                                   kPosition,
                                   kLast,
                                   kCount,
                                   kFields,
                                   kFirst,
                                   kFields};
    EXPECT_EQ(transcript(*actual, script), transcript(*expected, script));
}

// A date field another program made may hold dates in other forms, which a read takes as
// dates: it is searched by the pass even when the file has our index on it.
TEST(DateSearchTest, AFieldNotMadeAsOursIsSearchedByThePass) {
    testing::TempDir dir;
    const fs::path path = dir.path() / "foreign.db";
    // Writes dates as day.month.year with leading zeros: i = 16 gives 17.05.2001. An index over
    // such text holds nothing under 2001-05-17, so a lookup by that form would wrongly report no
    // match.
    auto dateText = [](int i) {
        const int day = i % 28 + 1;
        const int month = i % 12 + 1;
        return (day < 10 ? "0" : "") + std::to_string(day) + (month < 10 ? ".0" : ".") +
               std::to_string(month) + ".2001";
    };
    {
        // The inner block finalizes the insert and closes this connection before the file is
        // opened again for the search.
        const auto db = sqlite::open(path, sqlite::OpenMode::kCreate);
        sqlite::exec(db.get(),
                     "CREATE TABLE \"Т_Календарь\" (\"КодЗаписи\" INTEGER, "
                     "\"ДатаСрабатывания\" TEXT, \"Текст\" TEXT) STRICT");
        sqlite::Statement insert(db.get(), "INSERT INTO \"Т_Календарь\" VALUES (?1, ?2, ?3)");
        for (int i = 0; i < 2000; ++i) {
            insert.bind(1, std::int64_t{i});
            insert.bind(2, dateText(i));
            // The dots lengthen each record and so the file. A small file is read whole whatever
            // indexes it has, and would show nothing about this case.
            insert.bind(3, "запись " + std::to_string(i) + std::string(20, '.'));
            insert.step();
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset has to come before the next round.
            insert.reset();
        }
        // The index bears the name looked for on the calendar's dates, so the name alone must not
        // be enough for the search to rely on it.
        sqlite::exec(db.get(),
                     "CREATE INDEX zorvel_calendar_by_date ON \"Т_Календарь\" "
                     "(\"ДатаСрабатывания\")");
    }
    auto rs = openSqliteRecordset(openFile(path), std::string(kCalendarTable));
    rs->FindFirst("[ДатаСрабатывания]=#17-5-2001#");
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->field("ДатаСрабатывания").text(), Value(Date{2001, 5, 17}).text());
    // Day and month together repeat every 84 records, so 17 May stands at i = 16, 100 and so on;
    // the code 16 shows that the first of them was found.
    EXPECT_EQ(rs->field("КодЗаписи").text(), "16");
}

// A table of a file we did not write, with values our fields would refuse: a search fails on
// them only where it compares them, and a field read fails only for the refused field.
class ForeignValuesTest : public ::testing::Test {
  protected:
    ForeignValuesTest() {
        const fs::path path = dir.path() / "foreign.db";
        std::shared_ptr<sqlite3> db(sqlite::open(path, sqlite::OpenMode::kCreate).release(),
                                    sqlite::ConnectionCloser{});
        // The second record holds the refused values: 31 February is no date and "x" is no time.
        // It stands between two readable records, so the tests can tell a failure on that record
        // from one on the whole table.
        sqlite::exec(db.get(),
                     "CREATE TABLE \"Т_Календарь\" (\"КодЗаписи\" INTEGER, "
                     "\"ДатаСрабатывания\" TEXT, \"ЛунаВосход\" TEXT);"
                     "INSERT INTO \"Т_Календарь\" VALUES (1, '2000-01-01', '05:00'), "
                     "(NULL, '31.02.2000', 'x'), (2, '2000-01-02', NULL)");
        // The record set becomes the only owner of the connection, which therefore closes together
        // with it.
        rs = openSqliteRecordset(std::move(db), std::string(kCalendarTable));
    }

    // Gives the code of the found record, so one string tells a match, a miss and an error apart.
    // FindFirst starts from the beginning each time, so the searches do not depend on their order.
    std::string find(const std::string& criterion) {
        try {
            rs->FindFirst(criterion);
        } catch (const RuntimeError& e) {
            return "error " + std::to_string(e.number());
        }
        return rs->NoMatch() ? "no match" : rs->field("КодЗаписи").text();
    }

    // Declared before rs so that it is destroyed after it: the connection is closed before the
    // folder is removed.
    testing::TempDir dir;
    std::unique_ptr<Recordset> rs;
};

TEST_F(ForeignValuesTest, ASearchFailsOnlyWhereItComparesARefusedValue) {
    EXPECT_EQ(find("[КодЗаписи]=2"), "2");
    // The record without a code is left out before its date is looked at.
    EXPECT_EQ(find("[КодЗаписи]=2 and [ДатаСрабатывания]=#2-1-2000#"), "2");
    // The same two conditions as above, but compared in the order written. With the date first,
    // the second record's 31.02.2000 is reached before its Null code can rule the record out.
    EXPECT_EQ(find("[ДатаСрабатывания]=#2-1-2000# and [КодЗаписи]=2"), "error 3343");
    // The first record has this very date, yet the error is expected: the search meets the refused
    // value in the second record as well and does not stop at the first match.
    EXPECT_EQ(find("[ДатаСрабатывания]=#1-1-2000#"), "error 3343");
    EXPECT_EQ(find("[ЛунаВосход]=5"), "error 3343");
}

TEST_F(ForeignValuesTest, AFieldReadFailsOnlyForTheRefusedField) {
    // Steps to the second record by moving, since a search by its date would itself fail and its
    // Null code matches nothing.
    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_TRUE(rs->field("КодЗаписи").isNull());
    for (const char* refused : {"ДатаСрабатывания", "ЛунаВосход"}) {
        try {
            rs->field(refused);
            // Reached only if the read did not throw; without it a read that wrongly succeeded
            // would pass unnoticed.
            ADD_FAILURE() << refused << " read";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::kUnrecognizedFormat) << refused;
        }
    }
    try {
        // Editing needs the whole record, so it is refused even though the code alone can be read.
        rs->Edit();
        ADD_FAILURE() << "edited";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::kUnrecognizedFormat);
    }
    // Neither the failed reads nor the failed Edit may disturb the record set: it still moves on,
    // and the third record's date reads normally.
    rs->MoveNext();
    EXPECT_EQ(rs->field("ДатаСрабатывания").text(), shortDate(Date{2000, 1, 2}));
}

}  // namespace
}  // namespace zorvel::data
