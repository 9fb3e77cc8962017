// The address book and calendar readers over small exports written for the tests, and the
// files they must refuse whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datesio/personal_dates.h"
#include "datesio/source_text.h"
#include "param_name.h"
#include "temp_dir.h"

namespace zorvel::datesio {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;

// ZORVEL_TEST_DATA_DIR comes from the build, so the fixtures are found whatever the working
// directory is.
fs::path fixture(const std::string& name) {
    return fs::path(ZORVEL_TEST_DATA_DIR) / "datesio" / "fixtures" / name;
}

// "dd.mm description" of each date found, "name (reason)" of each entry skipped.
std::vector<std::string> datesOf(const ReadResult& result) {
    // Numbers are written without padding, so 1 May reads "1.5" here and not "01.05" as in the
    // import preview.
    std::vector<std::string> lines;
    for (const FoundDate& d : result.dates)
        lines.push_back(std::to_string(d.day) + "." + std::to_string(d.month) + " " +
                        d.description);
    return lines;
}
// The line number of a skipped entry is left out, so these tests check its name and reason only.
std::vector<std::string> skippedOf(const ReadResult& result) {
    std::vector<std::string> lines;
    for (const SkippedEntry& s : result.skipped)
        lines.push_back(s.name + " (" + s.reason + ")");
    return lines;
}

// Both lists are compared in order, so entries must be given as they follow each other in the
// file.
struct GoodFile {
    const char* file;
    std::vector<std::string> dates;
    std::vector<std::string> skipped;
};

class GoodFileTest : public ::testing::TestWithParam<GoodFile> {};

// Dates and skipped entries are checked together: an entry that gives no date must be reported and
// not silently dropped.
TEST_P(GoodFileTest, GivesEveryDateAndNamesEntriesWithout) {
    const ReadResult result = readDatesFile(fixture(GetParam().file));
    EXPECT_EQ(datesOf(result), GetParam().dates);
    EXPECT_EQ(skippedOf(result), GetParam().skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, GoodFileTest,
    ::testing::Values(
        // vCard 3.0: year forms, quoted-printable with a soft break, a folded line, a group
        // prefix with the year left out, a contact without a date.
        GoodFile{"contacts30.vcf",
                 {"12.4 День рождения: Анна Петрова", "21.8 Годовщина: Анна Петрова",
                  "29.2 День рождения: Иван Иванов",
                  "3.11 День рождения: Сергей Николаевич "
                  "Длинное-Имя-Которое-Переносится-На-Следующую-Строку"},
                 {"Без Даты (нет даты)"}},
        // vCard 4.0: --MMDD and --MM-DD, a date-time, a name from N only, a date as text.
        GoodFile{"contacts40.vcf",
                 {"12.4 День рождения: Мария Иванова", "8.8 Годовщина: Мария Иванова",
                  "15.10 День рождения: Пётр Кузнецов", "29.2 День рождения: Zoë Ångström"},
                 {"Прадед (дата записана текстом)"}},
        // iCalendar: yearly and all-day events in; weekly and one-off timed events out.
        GoodFile{
            "yearly.ics",
            {"15.3 День рождения мамы", "1.5 Дача, открытие сезона", "18.9 Годовщина свадьбы"},
            {"Планёрка (повторяется не ежегодно)", "Встреча (не ежегодное и не на весь день)"}}));

struct BadFile {
    // Becomes the test's name through the function at the end of the instantiation. GoogleTest
    // requires these names to be unique and made of letters and digits, so no blanks or hyphens
    // here.
    const char* name;
    std::string content;  // a fixture's name when it starts with "@"
    // Counted from 1. An empty file has no line to blame and gives 0.
    int line;
    // A part of the expected message, enough to tell one reason for the refusal from another.
    const char* message;
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, IsRefusedWithTheLineNamed) {
    zorvel::testing::TempDir dir;
    fs::path path = dir / "input";
    // rfind with position 0 looks at the start only, so an "@" further inside the content does not
    // turn it into a fixture's name.
    if (GetParam().content.rfind('@', 0) == 0)
        path = fixture(GetParam().content.substr(1));
    else
        zorvel::testing::writeFile(path, GetParam().content);
    try {
        readDatesFile(path);
        // Reached only if the reader returns normally. FAIL records the failure and leaves the
        // test without throwing, so the catch below does not see it, and an exception of another
        // type fails the test too.
        FAIL() << "accepted";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.line(), GetParam().line);
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

const std::string kCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:";

// The Binary case passes its length because a string built from a plain literal would end at the
// zero byte: 13 bytes of the first line with its CRLF and 4 after it make 17.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadFileTest,
    ::testing::Values(
        // Dates that do not exist or cannot be read.
        BadFile{"Feb30vCard", "@feb30.vcf", 8, "такого дня в календаре нет"},
        BadFile{"Feb30iCalendar", "@feb30.ics", 4, "такого дня в календаре нет"},
        BadFile{"Feb29NotLeap", kCard + "А\r\nBDAY:19900229\r\nEND:VCARD\r\n", 4, "такого дня"},
        BadFile{"Month13", kCard + "А\r\nBDAY:--1301\r\nEND:VCARD\r\n", 4, "такого дня"},
        BadFile{"GarbledDate", kCard + "А\r\nBDAY:12 апреля\r\nEND:VCARD\r\n", 4,
                "непонятная дата"},
        // Structure.
        BadFile{"UnclosedCard", "@unclosed.vcf", 1, "END:VCARD"},
        BadFile{"UnclosedEvent", "@unclosed.ics", 6, "не закрывает BEGIN:VEVENT"},
        BadFile{"NoVersion", "BEGIN:VCARD\r\nFN:А\r\nEND:VCARD\r\n", 1, "VERSION"},
        BadFile{"LineWithoutColon", kCard + "А\r\nBDAY\r\nEND:VCARD\r\n", 4, "двоеточия"},
        BadFile{"LineOutsideCard", kCard + "А\r\nEND:VCARD\r\nFN:Б\r\n", 5, "вне карточки"},
        BadFile{"NeitherFormat", "Имя;Дата\r\nАнна;12.04\r\n", 1, "ни на адресную книгу"},
        BadFile{"Empty", "\r\n\r\n", 0, "файл пуст"},
        // Encodings and bytes.
        BadFile{"Binary", std::string("BEGIN:VCARD\r\n\x01\x02\x00\x7f", 17), 2, "не текстовый"},
        BadFile{"Windows1251", kCard + "\xC0\xED\xED\xE0 \xCF\xE5\xF2\xF0\xEE\xE2\xE0\r\n", 3,
                "windows-1251"},
        BadFile{"InvalidUtf8", kCard + "A\xE2\x28\xA1\r\nEND:VCARD\r\n", 3, "UTF-8"},
        BadFile{"QuotedPrintableNotUtf8",
                "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE:=FF=FE\r\nEND:VCARD\r\n", 3,
                "UTF-8"},
        BadFile{"UnknownCharset",
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=KOI8-R:x\r\nEND:VCARD\r\n", 3, "KOI8-R"}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST(SourceTextTest, RefusesAFileAboveTheLimitWithoutReadingIt) {
    zorvel::testing::TempDir dir;
    const fs::path path = dir / "huge.vcf";
    // A proper first line, so the refusal cannot be due to the format.
    zorvel::testing::writeFile(path, "BEGIN:VCARD\r\n");
    // 100 shifted left by 20 is 104857600 bytes, well above the 64 MB limit named in the message.
    fs::resize_file(path, 100u << 20);  // sparse: nothing is written
    try {
        readDatesFile(path);
        FAIL() << "accepted";
    } catch (const ImportError& e) {
        // Only the message is checked. The limit concerns the file as a whole, so the test expects
        // no particular line.
        EXPECT_NE(std::string(e.what()).find("больше 64 МБ"), std::string::npos) << e.what();
    }
}

TEST(SourceTextTest, Windows1251QuotedPrintableIsConvertedWhenDeclared) {
    // Bytes that are not UTF-8 are accepted here because the CHARSET parameter declares their
    // encoding. The Windows1251 and QuotedPrintableNotUtf8 cases above have no such declaration
    // and are refused.
    const ReadResult result = readDatesText(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:=C0=ED=ED=E0\r\n"
        "BDAY:2001-01-02\r\nEND:VCARD\r\n");
    // The name comes out as UTF-8, and the year 2001 is dropped: only day and month go into a
    // date.
    EXPECT_EQ(datesOf(result), std::vector<std::string>{"2.1 День рождения: Анна"});
}

}  // namespace
}  // namespace zorvel::datesio
