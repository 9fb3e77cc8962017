/*
 * Exercises search criteria of the form [field]=value joined by "and", first as parsed text and
 * then as searches over an in-memory record set. The parse tests compare field names and typed
 * values, which are integers or day-first dates between # marks. A table of criteria goes through
 * both overloads of parseCriterion, the one returning conditions and the one filling a
 * ConditionRefs, and both must give the same result or the same error number. The fixture at the
 * end shows which record FindFirst picks and where it stays when nothing matches.
 */
#include "data/criteria.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/memory_recordset.h"
#include "error_number.h"

namespace zorvel::data {
namespace {

using testing::errorNumberOf;

TEST(CriteriaTest, ParsesTheFormsThePagesBuild) {
    auto code = parseCriterion("[КодЗаписи]=59");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(code[0].field, "КодЗаписи");
    EXPECT_EQ(code[0].value.storage(), Value::Storage(std::int64_t{59}));

    // Day first: 7-1-2000 is 7 January.
    auto date = parseCriterion("[ДатаСрабатывания]=#7-1-2000#");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0].value.storage(), Value::Storage(Date{2000, 1, 7}));

    auto both = parseCriterion("[День]=31 and [Месяц]=12");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].field, "День");
    EXPECT_EQ(both[1].field, "Месяц");
    EXPECT_EQ(both[1].value.storage(), Value::Storage(std::int64_t{12}));
}

TEST(CriteriaTest, AcceptsBlanksAndAnyLetterCaseOfAnd) {
    for (const char* text : {"[День]=5 and [Месяц]=3", "  [День] = 5   AND   [Месяц]=3  ",
                             "[День]=5 And [Месяц]=3", "[День]=5\tand\t[Месяц]=3"}) {
        SCOPED_TRACE(text);
        const auto conditions = parseCriterion(text);
        ASSERT_EQ(conditions.size(), 2u);
        EXPECT_EQ(conditions[0].value.storage(), Value::Storage(std::int64_t{5}));
        EXPECT_EQ(conditions[1].value.storage(), Value::Storage(std::int64_t{3}));
    }
}

TEST(CriteriaTest, RejectsEverythingElseWithTheSyntaxError) {
    // Some of these have the right shape but no value: 31 February does not exist, and
    // 99999999999999999999 is beyond 9223372036854775807, the largest 64-bit integer. Dates with
    // slashes or with the year first are refused as well, so a date has to be day-month-year with
    // hyphens.
    for (const char* text : {"",
                             " ",
                             "[]=1",
                             "[День]",
                             "[День]=",
                             "[День]=x",
                             "[День]=5 or [Месяц]=3",
                             "[День]=5 and",
                             "День=5",
                             "[День=5",
                             "[[День]]=5",
                             "[День]=5; DROP TABLE x",
                             "[ДатаСрабатывания]=#31-2-2000#",
                             "[ДатаСрабатывания]=#7-1-2000",
                             "[ДатаСрабатывания]=#2000-01-07#",
                             "[ДатаСрабатывания]=#7/1/2000#",
                             "[День]=99999999999999999999",
                             "[День]=1.5",
                             "[День]='5'",
                             "[День]=5 [Месяц]=3",
                             "\xff\xfe[",
                             "[КодЗаписи]=--1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorNumberOf([&] { parseCriterion(text); }), err::kSyntaxInExpression);
    }
}

// The parse without copies gives what the copying one gives, or the same error: past the four
// conditions it holds in place, with "and" in any case, and with look-alike letters for it.
TEST(CriteriaTest, TheParseInPlaceAgreesWithTheCopyingOne) {
    struct Case {
        const char* text;
        std::size_t conditions;  // 0: the syntax error
    };
    for (const Case& c : {
             Case{"[КодЗаписи]=59", 1},
             Case{"[ДатаСрабатывания]=#16-12-2000#", 1},
             Case{" [День] = -3 AnD [Месяц]=12 ", 2},
             Case{"[А]=1 and [Б]=2 and [В]=3 and [Г]=#1-1-2000#", 4},
             Case{"[А]=1 and [Б]=2 and [В]=3 and [Г]=4 and [Д]=#29-2-2000#", 5},
             Case{"[А]=1 and [Б]=2 and [В]=3 and [Г]=4 and [Д]=5 and [Е]=6 and [Ж]=7", 7},
             Case{"[А]=1 and [Б]=2 and [В]=3 and [Г]=4 and [Д]=5 and", 0},
             Case{"[А]=1 and [Б]=2 and [В]=3 and [Г]=4 and [Д]=x", 0},
             Case{"[День]=5 \xd0\xb0nd [Месяц]=3", 0},  // a Cyrillic "а"
             Case{"[День]=5 an\xd0\xb4 [Месяц]=3", 0},  // a Cyrillic "д"
             Case{"[День]=5 ANDY [Месяц]=3", 0},
             Case{"[День]=5 and[Месяц]=3", 2},
             Case{"[День]=5 and", 0},
         }) {
        SCOPED_TRACE(c.text);
        std::vector<Condition> copied;
        // errorNumberOf gives 0 when nothing is thrown, so one number stands for both success and
        // failure.
        const int copyError = errorNumberOf([&] { copied = parseCriterion(c.text); });
        ConditionRefs inPlace;
        const int inPlaceError = errorNumberOf([&] { parseCriterion(c.text, inPlace); });
        EXPECT_EQ(copyError, c.conditions == 0 ? err::kSyntaxInExpression : 0);
        EXPECT_EQ(inPlaceError, copyError);
        // After an error copied is still empty, and there is nothing to compare.
        if (copyError != 0)
            continue;
        // Both sizes must be right before the loop indexes the two lists.
        ASSERT_EQ(copied.size(), c.conditions);
        ASSERT_EQ(inPlace.size(), c.conditions);
        for (std::size_t i = 0; i < c.conditions; ++i) {
            EXPECT_EQ(inPlace[i].field, copied[i].field);
            // The two parses hold their values in different types; wrapping the in-place one in a
            // Value makes them comparable.
            const Value value = std::visit([](auto v) { return Value(v); }, inPlace[i].value);
            EXPECT_EQ(value.storage(), copied[i].value.storage());
        }
    }
}

// A record set over a small personal-dates table, to see criteria evaluated.
class FindFirstTest : public ::testing::Test {
  protected:
    static Value n(std::int64_t v) { return Value(v); }
    static Value t(const char* v) { return Value(std::string(v)); }

    // The first and third records share day 5 and month 3, so only the description tells which of
    // them a search found.
    MemoryRecordset dates{
        TableRows{{"День", "Месяц", "Описание"},
                  {{n(5), n(3), t("первая")}, {n(8), n(3), t("другая")}, {n(5), n(3), t("вторая")}},
                  {}}};
};

TEST_F(FindFirstTest, TwoDatesOnOneDayGiveTheFirstInTableOrder) {
    // The last record matches too; getting "первая" shows that the search begins at the top of the
    // table and not at the current record.
    dates.MoveLast();
    dates.FindFirst("[День]=5 and [Месяц]=3");
    ASSERT_FALSE(dates.NoMatch());
    EXPECT_EQ(dates.field("Описание").text(), "первая");
}

TEST_F(FindFirstTest, NoMatchLeavesTheCurrentRecord) {
    // On the second record, staying in place can be told apart from a return to the first.
    dates.MoveFirst();
    dates.MoveNext();
    dates.FindFirst("[День]=5 and [Месяц]=4");
    EXPECT_TRUE(dates.NoMatch());
    EXPECT_EQ(dates.field("Описание").text(), "другая");
}

TEST_F(FindFirstTest, FieldNamesMatchWithoutRegardToCaseAndUnknownOnesFail) {
    // The names are Cyrillic, so the comparison has to fold case beyond ASCII.
    dates.FindFirst("[день]=8 and [МЕСЯЦ]=3");
    EXPECT_EQ(dates.field("описание").text(), "другая");
    try {
        // FAIL is reached only if FindFirst returns; otherwise the catch checks the number.
        dates.FindFirst("[Год]=2000");
        FAIL() << "an unknown field was accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 3265);
    }
}

}  // namespace
}  // namespace zorvel::data
