// What an import plans before writing, how it writes, and the export read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp1251.h"
#include "data/schema.h"
#include "data_files.h"
#include "datesio/descriptions.h"
#include "datesio/personal_dates.h"
#include "param_name.h"
#include "temp_dir.h"

namespace zorvel::datesio {
namespace {

using zorvel::testing::PrintTo;

// Passed to calendarOf() in place of the current time, so the DTSTAMP it writes is known in
// advance.
const DateTime kStamp{Date{2026, 12, 15}, TimeOfDay{20, 0, 0}};

// Takes a string because a Cyrillic letter is two bytes in UTF-8 and does not fit the single char
// of std::string(count, char).
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A reading result with dates and no skipped entries. The last number of each date is its line in
// the source.
ReadResult found(std::vector<FoundDate> dates) {
    return ReadResult{std::move(dates), {}};
}

// Duplicates -------------------------------------------------------------------------------

TEST(ImportPlanTest, LeavesOutDatesAlreadyThereAndRepeatsWithinTheFile) {
    const ImportPlan plan = planImport(found({{12, 4, "День рождения: Анна", 3},
                                              {12, 4, "День рождения: Анна", 9},
                                              {13, 4, "День рождения: Анна", 12},
                                              {1, 5, "Дача", 20}}),
                                       {{1, 5, "Дача"}, {12, 4, "Другое"}});
    EXPECT_EQ(plan.toAdd, (std::vector<PersonalDate>{{12, 4, "День рождения: Анна"},
                                                     {13, 4, "День рождения: Анна"}}));
    // Duplicates keep the order of the file, whether they repeat the file itself or the table.
    EXPECT_EQ(plan.duplicates,
              (std::vector<PersonalDate>{{12, 4, "День рождения: Анна"}, {1, 5, "Дача"}}));
}

TEST(ImportPlanTest, PreviewListsWhatIsAddedLeftOutAndChanged) {
    ReadResult result = found({{29, 2, "День рождения: Zoë", 4}, {1, 5, "Дача", 8}});
    result.skipped.push_back({"Без Даты", "нет даты", 11});
    const std::string preview = previewText(planImport(result, {{1, 5, "Дача"}}));
    // The preview shows the description as it will be stored, "Zoe", so the user sees the change
    // before anything is written. Day and month are padded to two digits.
    EXPECT_EQ(preview,
              "Будет добавлено дат: 1\n"
              "  29.02  День рождения: Zoe\n"
              "Уже есть, пропущено: 1\n"
              "  01.05  Дача\n"
              "Без даты, пропущено: 1\n"
              "  Без Даты (нет даты, строка 11)\n"
              "Замечание: строка 4: в описании «День рождения: Zoe» знаки, которых нет в "
              "кодировке windows-1251, заменены\n");
}

// Descriptions the table and the windows-1251 pages can hold --------------------------------

struct DescriptionCase {
    std::string in;
    std::string out;
    // True only when a character had to be substituted. Tidied blanks alone leave it false, as the
    // last case shows.
    bool replaced;
};

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

// The inputs are all short, so shortening must not be reported for any of them, whatever was
// replaced.
TEST_P(DescriptionTest, FitsWindows1251OnOneLine) {
    const StorableText fitted = storableDescription(GetParam().in);
    EXPECT_EQ(fitted.text, GetParam().out);
    EXPECT_EQ(fitted.replaced, GetParam().replaced);
    EXPECT_FALSE(fitted.shortened);
}

// Replacement works by character and not by byte: the cake is four bytes in UTF-8 and 李 is three,
// yet each becomes one "?".
INSTANTIATE_TEST_SUITE_P(
    Characters, DescriptionTest,
    ::testing::Values(
        // Kept: Cyrillic with ё, typographic signs windows-1251 has.
        DescriptionCase{"Годовщина: Пётр — «№ 1»…", "Годовщина: Пётр — «№ 1»…", false},
        // Latin letters with marks lose them; ligatures are spelt out; the rest is "?".
        DescriptionCase{"Zoë Ångström Łódź Œuvre Straße", "Zoe Angstrom Lodz OEuvre Strasse", true},
        DescriptionCase{"Мама 🎂 李", "Мама ? ?", true},
        // One line: breaks and runs of blanks become one blank, none at either end.
        DescriptionCase{"  День\tрождения:\n Анна  ", "День рождения: Анна", false}));

TEST(DescriptionTest, LongTextIsCutOnACharacterWithAnEllipsis) {
    // With the leading Ж this makes 302 characters. The two-byte letter in front sets characters
    // and bytes apart, so a cut counted in bytes would give another length.
    const std::string longText = std::string(300, 'x') + "ж";
    const StorableText fitted = storableDescription("Ж" + longText);
    EXPECT_TRUE(fitted.shortened);
    EXPECT_EQ(utf8Length(fitted.text), kMaxDescriptionChars);
    // The ellipsis counts towards the limit: one Ж, kMaxDescriptionChars - 2 letters x and one "…"
    // make exactly kMaxDescriptionChars.
    EXPECT_EQ(fitted.text, "Ж" + std::string(kMaxDescriptionChars - 2, 'x') + "…");
}

// Writing to the table ----------------------------------------------------------------------

class MyDatesFileTest : public ::testing::Test {
  protected:
    // Starts with one record, 7 January, so the tests can tell adding from overwriting.
    MyDatesFileTest()
        : files(zorvel::testing::writeDataFiles(dir.path(),
                                                {{7, 1, data::Value(std::string("Рождество"))}})) {}

    // The workgroup file is set before the workspace is created with the test account. Each call
    // replaces the workspace kept in the fixture and opens the database again.
    std::unique_ptr<data::Database> openMyDates() {
        engine->setSystemDB(files.workgroupFile.string());
        workspace = engine->CreateWorkspace("test", zorvel::testing::kTestAccount.user,
                                            zorvel::testing::kTestAccount.password);
        return workspace->OpenDatabase(files.myDatesDb.string());
    }

    // Members are built in this order and destroyed in reverse: files needs the path of dir, and
    // the workspace goes before the engine that created it.
    zorvel::testing::TempDir dir;
    zorvel::testing::DataFiles files;
    std::unique_ptr<data::DbEngine> engine = data::createEngine();
    std::unique_ptr<data::Workspace> workspace;
};

TEST_F(MyDatesFileTest, AddedDatesFollowTheExistingOnes) {
    // The database is a temporary that ends with this statement, so the check below reads through
    // a newly opened one and sees what reached the file.
    addPersonalDates(*openMyDates(), {{12, 4, "День рождения: Анна"}, {29, 2, "Високосный"}});
    EXPECT_EQ(readPersonalDates(*openMyDates()),
              (std::vector<PersonalDate>{
                  {7, 1, "Рождество"}, {12, 4, "День рождения: Анна"}, {29, 2, "Високосный"}}));
}

TEST_F(MyDatesFileTest, ARowTheTableRefusesAddsNothing) {
    using data::Value;
    auto database = openMyDates();
    // The good row comes first on purpose of order: by the time the text in the number column is
    // refused, the first row has already been taken up.
    const std::vector<std::vector<Value>> rows = {
        {Value(std::int64_t{1}), Value(std::int64_t{2}), Value(std::string("Хорошая"))},
        {Value(std::string("не число")), Value(std::int64_t{2}), Value(std::string("Плохая"))}};
    EXPECT_THROW(database->AppendRows(data::kMyDatesTable, rows), std::exception);
    // The good row must be gone as well. A batch is stored whole or not at all, so a failed import
    // leaves no half of it behind.
    EXPECT_EQ(readPersonalDates(*openMyDates()), (std::vector<PersonalDate>{{7, 1, "Рождество"}}));
}

// Export, and back ------------------------------------------------------------------------

TEST(ExportTest, ReadsBackAsTheSameRecords) {
    // The semicolon, comma and backslash have to be escaped in iCalendar text. The 120 letters ж
    // are 240 bytes and need several folds, none of which may damage a letter on the way back.
    const std::vector<PersonalDate> dates = {{12, 4, "День рождения: Анна Петрова"},
                                             {29, 2, "Високосный; с запятой, и \\ обратной чертой"},
                                             {31, 12, "Новый год: " + repeated("ж", 120)},
                                             {1, 1, "Zoe"}};
    std::vector<PersonalDate> left;
    const std::string calendar = calendarOf(dates, kStamp, left);
    EXPECT_TRUE(left.empty());
    // Planned against an empty table, so every date read back lands in toAdd and can be compared
    // with the originals, order included.
    const ImportPlan plan = planImport(readDatesText(calendar), {});
    EXPECT_EQ(plan.toAdd, dates);
    EXPECT_TRUE(plan.skipped.empty());
    EXPECT_TRUE(plan.notes.empty());
}

TEST(ExportTest, WritesYearlyAllDayEventsWithFoldedLines) {
    std::vector<PersonalDate> left;
    // One date for each outcome: 29 February needs its own rule, 31 February exists in no year and
    // is handed back in left, and the hundred letters exceed one line.
    const std::string calendar =
        calendarOf({{29, 2, "Високосный"}, {31, 2, "Нет такого"}, {3, 3, std::string(100, 'a')}},
                   kStamp, left);
    EXPECT_EQ(left, (std::vector<PersonalDate>{{31, 2, "Нет такого"}}));
    // The first event is put in the leap year 2000, where the day exists. The end date is
    // exclusive, hence 1 March. BYMONTHDAY=-1 is the last day of February, so common years get the
    // event on the 28th, where a plain 29 would skip them.
    EXPECT_NE(calendar.find("DTSTART;VALUE=DATE:20000229\r\nDTEND;VALUE=DATE:20000301\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"),
              std::string::npos);
    EXPECT_NE(calendar.find("DTSTAMP:20261215T200000Z\r\n"), std::string::npos);
    // "SUMMARY:" and 66 letters make 74 bytes, within the limit of 75. The next line starts with
    // the blank that marks a continuation and carries the other 34.
    EXPECT_NE(calendar.find("SUMMARY:" + std::string(66, 'a') + "\r\n " + std::string(34, 'a')),
              std::string::npos);
    // Measures each line without its CRLF, in bytes, which is how iCalendar counts the 75. The
    // next start lies two bytes further, behind the line break.
    for (std::size_t start = 0, end; (end = calendar.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        EXPECT_LE(end - start, 75u);
    }
}

}  // namespace
}  // namespace zorvel::datesio
