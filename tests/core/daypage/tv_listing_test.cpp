/*
 * Checks how a television listing becomes a paragraph of the day page, at three levels.
 * FormatTVLine turns one programme line into HTML or drops it once it has ended;
 * TVListingFromBytes walks a whole windows-1251 listing and keeps the channels of today's block;
 * TakeListTV reads the settings, finds the file and writes the paragraph. The first two return
 * text and raise RuntimeError on a bad end time, which TakeListTV logs. The clock is set to 5
 * March 2024 for these tests, so listings dated 05.03.2024 count as today's.
 */
#include "daypage/tv_listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <random>

#include "cells_fixture.h"
#include "common/cp1251.h"
#include "common/errors.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::CellsTest;
using testing::writeFile;

// The date must agree with the one used in the listings below, or their blocks would not be taken
// as today's.
DateTime at(int hour, int minute) {
    return DateTime{Date{2024, 3, 5}, TimeOfDay{hour, minute, 0}};
}

// The genre label is passed in ready-made with a blank on either side, and " " stands for no
// label. It is the separator between time and title, so it must not be empty.
struct FormatCase {
    const char* name;
    const char* line;
    const char* genre;
    DateTime now;
    const char* expected;
};

// Readable case names in the test list.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatTVLineTest : public ::testing::TestWithParam<FormatCase> {};

// An empty result means the programme was dropped; a shown one has at least its start time.
TEST_P(FormatTVLineTest, FormatsOrDropsTheProgramme) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatTVLine(c.line, c.genre, c.now), c.expected);
}

// Characters 1 to 4 are digits, 6 to 10 the start, 12 to 16 the end, and the title begins at 17.
// The "Х/ф" in the title is not copied: the text before the quote is left out and the label comes
// from the genre argument.
constexpr const char* kFilm = "0301 19:30 21:10Х/ф \"Брат\": драма";

// The first two digits set the weight: 03 and 05 give bold and underlined text, 01 and 02 plain. A
// quoted part is preferred as the title; failing that, the text runs to a colon after position 16
// or to the line's end. The closing quote is searched from the second character after the opening
// one, so ""x" yields "x with its leading quote. A programme drops in the minute after its end,
// but an end up to 04:00 belongs to the next night and never drops.
INSTANTIATE_TEST_SUITE_P(
    Lines, FormatTVLineTest,
    ::testing::Values(
        FormatCase{"HighFilmBeforeItsEnd", kFilm, " х/ф ", at(18, 0),
                   "<b>19:30</b> х/ф &quot<u><u>Брат</u></u>&quot"},
        FormatCase{"HighFilmAfterItsEnd", kFilm, " х/ф ", at(21, 15), ""},
        FormatCase{"EndMinuteItselfStillShown", kFilm, " х/ф ", at(21, 10),
                   "<b>19:30</b> х/ф &quot<u><u>Брат</u></u>&quot"},
        FormatCase{"OneMinuteLater", kFilm, " х/ф ", at(21, 11), ""},
        FormatCase{"LowFilm", "0201 19:30 21:10\"Брат\"", " х/ф ", at(18, 0),
                   "19:30 х/ф &quotБрат&quot"},
        FormatCase{"HighWithoutLabel", "0500 19:30 21:10Вести: итоги", " ", at(18, 0),
                   "<b>19:30</b> <u><u>Вести</u></u>"},
        FormatCase{"LowWithoutLabelCutAtColon", "0100 07:00 07:30Новости: утро", " ", at(6, 0),
                   "07:00 Новости"},
        FormatCase{"NoQuoteNoColonRunsToTheEnd", "0100 07:00 07:30Утро", " ", at(6, 0),
                   "07:00 Утро"},
        FormatCase{"UnclosedQuoteRunsToTheEnd", "0100 07:00 07:30Фильм \"Утро дня", " ", at(6, 0),
                   "07:00 Утро дня"},
        FormatCase{"QuoteRightAfterTheOpeningOneIsTaken", "0100 07:00 07:30\"\"x\" y", " ",
                   at(6, 0), "07:00 \"x"},
        FormatCase{"OnlyTheFirstQuotedPart", "0100 07:00 07:30\"А\" и \"Б\"", " ", at(6, 0),
                   "07:00 А"},
        FormatCase{"QuoteAtTheEndFallsBackToTheColonRule", "0100 07:00 07:30Утро: \"", " ",
                   at(6, 0), "07:00 Утро"},
        FormatCase{"ColonBeforePosition17DoesNotCut", "0100 07:00 07:30Утро", " ", at(6, 0),
                   "07:00 Утро"},
        FormatCase{"AfterMidnightEndNeverDrops", "0100 23:30 01:30Ночь", " ", at(23, 59),
                   "23:30 Ночь"},
        FormatCase{"EndAtFourNeverDrops", "0100 02:00 04:00Ночь", " ", at(23, 0), "02:00 Ночь"},
        FormatCase{"EndJustAfterFourDrops", "0100 02:00 04:01Ночь", " ", at(23, 0), ""},
        // Positions count characters, not bytes: Cyrillic separators keep the layout.
        FormatCase{"CyrillicSeparators", "0100ж07:00ж07:30Утро", " ", at(6, 0), "07:00 Утро"},
        FormatCase{"BlankAtPosition17IsPartOfTheTitle", "0100 07:00 07:30 Утро", " ", at(6, 0),
                   "07:00  Утро"},
        FormatCase{"ShortLineWithoutTitle", "0100 07:00 07:30", " ", at(6, 0), "07:00 "}),
    [](const auto& param) { return std::string(param.param.name); });

// The end time is converted before anything is returned, so 24:00, letters and a line too short to
// hold an end time each raise error 13, type mismatch.
TEST(FormatTVLineErrors, EndTimeThatIsNoTimeOfDayRaisesTypeMismatch) {
    for (const char* line : {"0100 23:00 24:00Ночь", "0100 23:00 xx:yy Ночь", "0100"}) {
        try {
            FormatTVLine(line, " ", at(6, 0));
            ADD_FAILURE() << line;
        } catch (const RuntimeError& e) {
            // The number is compared and not the text, as the number is what identifies the kind
            // of error.
            EXPECT_EQ(e.number(), 13) << line;
        }
    }
}

struct ListingCase {
    const char* name;
    const char* listing;  // UTF-8 here, windows-1251 in the file
    const char* expected;
};

// Readable case names in the test list.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

class TVListingReaderTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(TVListingReaderTest, KeepsTodaysRemainingProgrammes) {
    // Now is 18:00, so 08:00 ends are gone while a programme running from 17:00 to 18:30 is still
    // shown.
    EXPECT_EQ(TVListingFromBytes(utf8ToCp1251(GetParam().listing), at(18, 0)), GetParam().expected);
}

// A date line opens or closes today's block, a line starting with a number is a programme, one
// starting with a semicolon is ignored, and other text names a channel. A channel is written only
// when a programme of its own remains, so Первый, whose one entry ended at 08:00, does not appear.
// The last two digits choose the label: 01 х/ф, 02 т/ф, 09 м/ф, none for 00 and 05. Lines need CR
// LF: with LF alone, or a final CR without LF, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Listings, TVListingReaderTest,
    ::testing::Values(
        ListingCase{"OnlyTodaysBlock",
                    "04.03.2024\r\nНТВ\r\n0100 20:00 21:00Вчера\r\n"
                    "05.03.2024\r\nНТВ\r\n0100 20:00 21:00Сегодня\r\n"
                    "06.03.2024\r\nНТВ\r\n0100 20:00 21:00Завтра\r\n",
                    "<strong>НТВ</strong>: 20:00 Сегодня. "},
        ListingCase{"ChannelWithOnlyEndedProgrammesIsLeftOut",
                    "05.03.2024\r\nПервый\r\n0100 07:00 08:00Утро\r\n"
                    "Россия\r\n0100 17:00 18:30Вести\r\n0301 20:00 22:00\"Кино\"\r\n",
                    "<strong>Россия</strong>: 17:00 Вести. <b>20:00</b> х/ф "
                    "&quot<u><u>Кино</u></u>&quot. "},
        ListingCase{"CommentLinesAreNoChannels",
                    "05.03.2024\r\n; список\r\nНТВ\r\n; ещё\r\n0100 20:00 21:00Сегодня\r\n",
                    "<strong>НТВ</strong>: 20:00 Сегодня. "},
        ListingCase{"PriorityZeroIsSkipped",
                    "05.03.2024\r\nНТВ\r\n0001 20:00 21:00Скрыто\r\n0100 20:00 21:00Видно\r\n",
                    "<strong>НТВ</strong>: 20:00 Видно. "},
        ListingCase{"GenreLabels",
                    "05.03.2024\r\nК\r\n0109 19:00 20:00\"М\"\r\n0102 19:00 20:00\"Т\"\r\n"
                    "0105 19:00 20:00Д\r\n",
                    "<strong>К</strong>: 19:00 м/ф &quotМ&quot. 19:00 т/ф &quotТ&quot. 19:00 Д. "},
        ListingCase{"OtherDateFormsOpenTheBlock",
                    "5.3.2024\r\nНТВ\r\n0100 20:00 21:00А\r\n2024-03-06\r\n0100 20:00 21:00Б\r\n",
                    "<strong>НТВ</strong>: 20:00 А. "},
        ListingCase{"LinesBeforeTheFirstDateBelongNowhere", "НТВ\r\n0100 20:00 21:00А\r\n", ""},
        ListingCase{"NoBlockForToday", "04.03.2024\r\nНТВ\r\n0100 20:00 21:00А\r\n", ""},
        ListingCase{"LfOnlyLinesAreDropped", "05.03.2024\nНТВ\n0100 20:00 21:00А\n", ""},
        ListingCase{"LastLineWithoutLfIsNotActedOn", "05.03.2024\r\nНТВ\r\n0100 20:00 21:00А\r",
                    ""},
        ListingCase{"EmptyCrBeforeCrLfKeepsTheLine",
                    "05.03.2024\r\r\nНТВ\r\r\n0100 20:00 21:00А\r\n",
                    "<strong>НТВ</strong>: 20:00 А. "},
        ListingCase{"TrueIsNoProgrammeNumber", "05.03.2024\r\nTrue TV\r\n0100 20:00 21:00А\r\n",
                    "<strong>True TV</strong>: 20:00 А. "},
        ListingCase{"EmptyFile", "", ""},
        // Markup in the listing shows as text.
        ListingCase{"ScriptInATitle",
                    "05.03.2024\r\nНТВ\r\n0100 20:00 21:00<script>alert(1)</script>\r\n",
                    "<strong>НТВ</strong>: 20:00 &lt;script&gt;alert(1)&lt;/script&gt;. "},
        ListingCase{"ImageInAQuotedTitle",
                    "05.03.2024\r\nНТВ\r\n0101 20:00 21:00\"<img src=x onerror=y>\"\r\n",
                    "<strong>НТВ</strong>: 20:00 х/ф &quot&lt;img src=x onerror=y&gt;&quot. "},
        ListingCase{"MarkupInAChannelAndAnAmpersand",
                    "05.03.2024\r\n<b>Кино & ТВ</b>\r\n0100 20:00 21:00Том & Джерри\r\n",
                    "<strong>&lt;b&gt;Кино &amp; ТВ&lt;/b&gt;</strong>: 20:00 Том &amp; Джерри. "}),
    [](const auto& param) { return std::string(param.param.name); });

// The text left once the reader's own channel tags are taken out.
std::string withoutChannelTags(std::string text) {
    // After an erase the search goes on from the same position, because the following text has
    // moved up to it.
    for (const std::string tag : {"<strong>", "</strong>"})
        for (std::size_t pos = text.find(tag); pos != std::string::npos; pos = text.find(tag, pos))
            text.erase(pos, tag.size());
    return text;
}

// Besides what it asserts, this relies on the sanitizers of the dev build to catch reads out of
// bounds on the way.
TEST(TVListingReaderRobustness, ArbitraryBytesEndNormallyOrWithARuntimeError) {
    // The fixed seed gives the same 200 inputs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Starting with today's date opens the block, so the random lines after it are treated as
        // channels and programmes instead of being skipped.
        std::string bytes = "05.03.2024\r\n";
        const std::size_t size = random() % 2000;
        for (std::size_t i = 0; i < size; ++i) {
            // Mostly digits and line ends, so programme lines occur.
            const char pool[] = "0123456789: \r\n\r\n\"x;\0\xFF";
            // The subtraction leaves out the terminator the compiler adds; the NUL inside the pool
            // is still drawn.
            bytes += pool[random() % (sizeof pool - 1)];
        }
        try {
            const std::string text = TVListingFromBytes(bytes, at(12, 0));
            const std::string plain = withoutChannelTags(text);
            EXPECT_EQ(plain.find_first_of("<>"), std::string::npos) << text;
            // Each programme ends in a full stop and a blank, so output that stops anywhere else
            // was cut off in the middle. An exception other than RuntimeError fails the test.
            EXPECT_TRUE(text.empty() || text.ends_with(". ")) << text;
        } catch (const RuntimeError&) {
        }
    }
}

// A channel name has no length limit: ten mebibytes come back unshortened.
TEST(TVListingReaderRobustness, TenMegabyteChannelName) {
    const std::string name(10 * 1024 * 1024, 'N');
    const std::string text =
        TVListingFromBytes("05.03.2024\r\n" + name + "\r\n0100 20:00 21:00A\r\n", at(18, 0));
    EXPECT_EQ(text, "<strong>" + name + "</strong>: 20:00 A. ");
}

// Switches the listing on and points it at a file inside the test's folder. That file does not
// exist until a test calls listing(), which is what the missing-file test builds on.
class TakeListTVTest : public CellsTest {
  protected:
    TakeListTVTest() {
        platform.clock = at(18, 0);
        set("ListTV", "1");
        set("ListTVPath", (dir / "tv/listtv.dat").string());
    }
    void listing(std::string_view utf8) { writeFile(dir / "tv/listtv.dat", utf8ToCp1251(utf8)); }
};

const std::string kOpening =
    "<p class='TODAYTEXT'><a href='http://go/?http://tv/' class='TodayText' "
    "style='text-decoration: none'>\n";

TEST_F(TakeListTVTest, WritesOneParagraphOfTodaysProgrammes) {
    listing("05.03.2024\r\nНТВ\r\n0100 20:00 21:00Сегодня\r\nСТС\r\n0100 19:00 20:00Шоу\r\n");
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), kOpening +
                          "<strong>НТВ</strong>: 20:00 Сегодня. <strong>СТС</strong>: 19:00 "
                          "Шоу. </p>\n");
    EXPECT_EQ(log(), "");
}

// Unlike a missing file, a readable listing without today's date still yields the paragraph's
// opening and end, with nothing between them.
TEST_F(TakeListTVTest, ListingWithoutTodayGivesAnEmptyParagraph) {
    listing("04.03.2024\r\nНТВ\r\n0100 20:00 21:00Вчера\r\n");
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), kOpening + "</p>\n");
}

TEST_F(TakeListTVTest, SwitchedOffWritesAndLogsNothingEvenWithAFile) {
    listing("05.03.2024\r\nНТВ\r\n0100 20:00 21:00Сегодня\r\n");
    set("ListTV", "0");
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), "");
    EXPECT_EQ(log(), "");
}

// Nothing reaches the page in either call, so the file must be opened before the paragraph is
// begun. The second call finds a folder at the path and logs the same message again.
TEST_F(TakeListTVTest, MissingFileIsLoggedOnly) {
    TakeListTV(rs, rs.PageFile);
    std::filesystem::create_directories(dir / "tv/listtv.dat");  // a folder is no listing either
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), "");
    EXPECT_EQ(log(),
              "Не найден файл ListTV.dat. Выберите месторасположение файла с телепрограммой\n"
              "Не найден файл ListTV.dat. Выберите месторасположение файла с телепрограммой\n");
}

// A bad time ends the listing, and the paragraph is closed all the same.
TEST_F(TakeListTVTest, EndTime2400EndsTheListingAndClosesTheParagraph) {
    // Б has the bad time. А before it is already in the paragraph, and В after it is valid but no
    // longer read.
    listing("05.03.2024\r\nНТВ\r\n0100 20:00 21:00А\r\n0100 23:00 24:00Б\r\n0100 20:00 21:00В\r\n");
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), kOpening + "<strong>НТВ</strong>: 20:00 А. </p>\n");
    EXPECT_EQ(log(), "Ошибка при считывании телепрограммы: 13 -- Несоответствие типа\n");
}

// The default is 0, so an unreadable switch leaves the listing off; the warning is the sole trace.
TEST_F(TakeListTVTest, SwitchThatIsNoNumberIsReadAsItsDefault) {
    set("ListTV", "on");
    TakeListTV(rs, rs.PageFile);
    EXPECT_EQ(page(), "");
    EXPECT_EQ(log(), "Неверное значение настройки ListTV, взято значение по умолчанию: 0\n");
}

// The file is read in 64 KiB pieces; a CR LF split between two of them is still one line end.
TEST_F(TakeListTVTest, LineEndsOnBufferEdgesReadLikeAnyOther) {
    const std::string tail = utf8ToCp1251("05.03.2024\r\nНТВ\r\n0100 20:00 21:00А\r\n");
    // The inserted CR sits at offset edge - 2, the line's own CR at edge - 1 and the LF at edge.
    // With pieces of 65536 bytes, edge 65536 puts the LF first in the second piece, 65537 parts
    // the two CRs, and the two smaller values keep the line end within the first piece.
    for (const std::size_t edge : {65534U, 65535U, 65536U, 65537U}) {
        // The filler is a comment line, so it adds nothing to the page and the expected text is
        // the same for each edge.
        std::string bytes = "; " + std::string(edge - 4, 'x') + "\r\n" + tail;
        bytes.insert(edge - 2, "\r");  // an empty CR right before the edge
        writeFile(dir / "tv/listtv.dat", bytes);
        const int page = rs.files.openForOutput(dir / "edge.htm");
        TakeListTV(rs, page);
        // Closed before it is read back. Each round opens the same path for output again and must
        // find no text from the round before.
        rs.files.close(page);
        EXPECT_EQ(testing::readCp1251Lines(dir / "edge.htm"),
                  kOpening + "<strong>НТВ</strong>: 20:00 А. </p>\n")
            << edge;
    }
}

// The default path and a stored "~/" path both lie below the home folder.
TEST_F(TakeListTVTest, TildeStandsForTheHomeFolder) {
    const char* oldHome = std::getenv("HOME");
    // Copied at once, since the pointer from getenv may no longer be good after setenv. The null
    // case is remembered separately in oldHome, because an unset variable has to be unset again,
    // not set to an empty text.
    const std::string savedHome = oldHome == nullptr ? "" : oldHome;
    ::setenv("HOME", (dir / "home").c_str(), 1);
    writeFile(dir / "home/listtv/listtv.dat", "05.03.2024\r\nA\r\n0100 20:00 21:00X\r\n");
    writeFile(dir / "home/other.dat", "05.03.2024\r\nB\r\n0100 20:00 21:00Y\r\n");
    set("ListTVPath", "~/other.dat");
    TakeListTV(rs, rs.PageFile);

    // A fresh store has no ListTVPath, so the second run falls back to the default, which the file
    // at home/listtv/listtv.dat stands for. The two files name different channels, A and B, to
    // tell which one was read.
    SettingsStore defaults(dir / "defaults.ini");
    defaults.save("ListTV", "1");
    RunState state(platform, defaults);
    state.PageFile = state.files.openForOutput(dir / "default-page.htm");
    TakeListTV(state, state.PageFile);
    // Writes out and closes the second state's page so it can be read by path below.
    state.files.closeAll();

    // HOME belongs to the whole process, so it is put back before the checks and does not leak
    // into later tests.
    if (oldHome == nullptr)
        ::unsetenv("HOME");
    else
        ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(page(), kOpening + "<strong>B</strong>: 20:00 Y. </p>\n");
    EXPECT_NE(testing::readCp1251Lines(dir / "default-page.htm")
                  .find("<strong>A</strong>: 20:00 X. </p>\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zorvel
