/*
 * Runs CellMain against a day page fixture and compares the HTML it writes, and the log lines it
 * leaves, with literal text. One test pins nearly the whole cell; the others change a setting, the
 * clock, the screen, a table field or an input and look for the fragments that must react. Data
 * passes from the fixture's settings and calendar table through rs into CellMain, and comes back
 * as page text and log text. A test that builds several cells calls restartPage before each
 * further one, while the inputs member keeps its values.
 */
#include "daypage/cell_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "day_page_fixture.h"
#include "param_name.h"
#include "text_search.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::contains;
using testing::DayPageFixture;

// The leading :: matters: inside zorvel, plain testing means zorvel::testing with the fixture
// helpers, whereas ::testing is GoogleTest.
class CellMainTest : public ::testing::Test, public DayPageFixture {
  protected:
    // With "0" the link paragraphs are right-aligned, which the literal text of the whole-cell
    // test relies on.
    CellMainTest() { inputs.infoLeft = "0"; }

    // Positions the calendar on today's record, as the page assembly does, and writes the cell.
    std::string cell() {
        // CellMain takes the day's texts from the record the calendar stands on, so the search has
        // to come first. It goes through CalendarRs, so this helper can't be used once that
        // recordset has been reset.
        rs->CalendarRs->FindFirst("[КодЗаписи]=" + std::to_string(dayRecordCode(rs->today())));
        CellMain(*rs, inputs);
        return portablePage();
    }
    void setToday(const Date& date) { platform.clock.date = date; }
    // Removes the whole settings file, so keys set earlier in the same test go too.
    void clearSettings() { std::filesystem::remove(platform.settings); }

    DayPageInputs inputs;
};

TEST_F(CellMainTest, WholeCellWithTheIllustratedDateBlock) {
    set("UserFontSize", "0");
    // A reminder that isn't empty is needed for the postcard.htm line in the expected text; an
    // empty one drops that line.
    inputs.myDateReminder = "Сегодня. 7 марта Праздник. ";
    const std::string text = cell();
    // Stops right after the opening of the MyLinks paragraph, so the personal links themselves
    // aren't pinned here. A change to any markup before that point, including blank lines, has to
    // be repeated in this literal.
    const std::string expectedStart =
        "<td width='280' valign='top'>\n"
        "<table border='0' width='100%' height='100%' cellspacing='5' cellpadding='5'>\n"
        "<tr><td width='100%' valign='top'><p align='center'>\n"
        "<font size='2'>\n"
        "<a href='https://maker.example.org/' class='Links'>Zorvel. </a><a "
        "href='mailto:support@zorvel.example.org' class='Links'>Please contact us.</a>\n"
        "</font>\n"
        "<br><a href='file:///{APP}/month.htm'><img src='file:///{APP}/images/march.gif' "
        "width='126' height='55' alt='Март -- первый месяц весны!' border='0' vspace='3'><br><a "
        "href='file:///{APP}/week.htm#3' class='DATETEXT'><strong><font face='Times New Roman' "
        "size='+4' color=>5</font><br>\n"
        "<font size='4'>ВТОРНИК</font></strong></a>\n"
        "<br><a href='file:///{APP}/year.htm' class='DATETEXT'><strong><font "
        "size='3'>2024</font></a></p>\n"
        "\n\n"
        "<p align='center' class='DEVIS'>\n"
        "<font size='2'>\n"
        "<strong>Девиз дня 5 марта</strong>\n"
        "</font>\n"
        "</p>\n"
        "<p align='center' class='SUNMOON'>\n"
        "<font size='2'>\n"
        "<strong>\n"
        "\n\n"
        "Восход солнца в 7:04, заход в 18:28. Долгота дня 11:24</strong>\n"
        "</font>\n"
        "</p><p align='center' class='Names'>\n"
        "<font size='2'>\n"
        "<strong><a class='NAMES' href='file:///{APP}/names.htm'>Именинники:</a> Именинники 5 "
        "марта</strong>\n"
        "</font>\n"
        "</p>\n"
        "\n\n"
        "<p align='left' class='TODAYTEXT'>\n"
        "<font size='2'>\n"
        "<a class='Names' href='https://go.example.org/?https://days.example.org/0305.htm'>\n"
        "<u><strong>СЕГОДНЯ</strong></u></a>:<em> <a "
        "href='https://go.example.org/?https://days.example.org/0305.htm' class='TODAYTEXT' "
        "style='text-decoration: none'>Событие 5 марта</a></em>\n"
        "\n\n"
        "<br><a class='TODAYTEXT'  style='text-decoration: none' href='{APP}/postcard.htm'><em> "
        "Сегодня. 7 марта Праздник. </em></a>\n"
        "</font>\n"
        "</p>\n"
        "\n\n"
        "</td></tr>\n"
        "<tr><td width='100%' valign='bottom'>\n"
        "<p align='right' class='links'><strong>\n"
        "<font size='2'>\n"
        "<a href='file:///{APP}/content/searchall.htm' class='links'>ПОИСК В СЕТИ</a><br>\n"
        "<a href='file:///{APP}/content/pagerfrm.htm' class='links'>ПЕЙДЖЕРГЕЙТ</a><br>\n"
        "<a href='file:///{APP}/content/bestpage.htm' class='links'>ССЫЛКА ДНЯ</a><br>\n"
        "<a href='file:///{APP}/content/goroscope.htm' class='links'>ГОРОСКОП</a><br>\n"
        "<a href='https://go.example.org/?https://weather.example.org/station/27515.html' "
        "class='links'>ПОГОДА</a><br>\n"
        "<a href='file:///{APP}/content/kitchenfrm.htm' class='links'>КУХНЯ</a>\n"
        "</font>\n"
        "</strong></p>\n"
        "\n\n"
        "<p align='right' class='MyLinks'><strong>\n"
        "<font size='2'>\n";
    // substr shortens its count to the text available, so a cell that is too short fails with a
    // readable difference instead of throwing.
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(text.ends_with("</font></strong>\n</td></tr></table>\n</td>\n")) << text;
    EXPECT_TRUE(
        log().starts_with("Обрабатывается блок CellMain.\n"
                          "Resolution= 1024 \n"
                          "UserFontSize=0\n"))
        << log();
    EXPECT_TRUE(contains(log(), "LinksBottom=0\nСчитывание личных ссылок\n")) << log();
}

TEST_F(CellMainTest, CompactDateBlockOnOneLine) {
    set("InternalPicture", "1");
    // The compact form has no month picture: weekday, day, month name and year are all text, and
    // the day is size +7 instead of +4. The match runs from the contact line to the motto
    // paragraph, so nothing may slip in between.
    EXPECT_TRUE(contains(
        cell(),
        "</font>\n"
        "<a href='file:///{APP}/week.htm#3' class='DATETEXT'>\n"
        "<p align='center'><strong><font size='4'>ВТОРНИК</font></strong><br><strong><font "
        "face='Times New Roman' size='+7' color=>5</font></strong></a><br><a "
        "href='file:///{APP}/month.htm' class='DATETEXT'><strong><font "
        "size='5'>МАРТА</font></strong></a><br><a href='file:///{APP}/year.htm' "
        "class='DATETEXT'><strong><font size='4'>2024</font></a></p>\n"
        "\n\n"
        "<p align='center' class='DEVIS'>\n"));
}

TEST_F(CellMainTest, DateBlockFollowsThePictureModeAndBackground) {
    struct Case {
        const char* key;
        const char* value;
        bool compact;
    };
    // BackGround gives the compact block for 1 and 2 but not for 0 or 3, so a plain nonzero test
    // would fail the last case.
    const Case cases[] = {{"InternalPicture", "1", true}, {"FullScreenPicture", "1", true},
                          {"BackGround", "1", true},      {"BackGround", "2", true},
                          {"BackGround", "0", false},     {"BackGround", "3", false}};
    for (const auto& c : cases) {
        // Without this, InternalPicture=1 from the first case would still be set when BackGround=0
        // expects the illustrated block.
        clearSettings();
        set(c.key, c.value);
        restartPage();
        EXPECT_EQ(contains(cell(), "size='+7'"), c.compact) << c.key << "=" << c.value;
    }
}

TEST_F(CellMainTest, DayTextDropsTheLeadingZeroAndWeekLinksCountFromSunday) {
    struct Case {
        Date date;
        // Starts with the > that closes the font tag, so a day written as 05 wouldn't match
        // ">5</font>".
        const char* compactDay;
        const char* weekday;
        const char* month;
    };
    // The number after # runs from Sunday as 1 to Saturday as 7: 10 March 2024 is a Sunday and
    // gives 1, 9 March a Saturday and gives 7, 5 March a Tuesday and gives 3. 29 February covers
    // the leap day.
    const Case cases[] = {{{2024, 3, 5}, ">5</font>", "week.htm#3", "МАРТА"},
                          {{2024, 3, 15}, ">15</font>", "week.htm#6", "МАРТА"},
                          {{2024, 3, 10}, ">10</font>", "week.htm#1", "МАРТА"},
                          {{2024, 3, 9}, ">9</font>", "week.htm#7", "МАРТА"},
                          {{2024, 2, 29}, ">29</font>", "week.htm#5", "ФЕВРАЛЯ"}};
    set("BackGround", "2");
    for (const auto& c : cases) {
        setToday(c.date);
        restartPage();
        const std::string text = cell();
        EXPECT_TRUE(contains(text, std::string("size='+7' color=") + c.compactDay)) << c.compactDay;
        EXPECT_TRUE(contains(text, c.weekday)) << c.weekday;
        EXPECT_TRUE(contains(text, std::string("'>") + c.month + "</font>")) << c.month;
    }
    set("BackGround", "0");
    // Back to the illustrated block for a second month, because the picture's file name, width and
    // alt text change with the month: 101 wide here against 126 for March.
    setToday({2024, 12, 5});
    restartPage();
    const std::string illustrated = cell();
    EXPECT_TRUE(contains(illustrated, "size='+4' color=>5</font><br>"));
    EXPECT_TRUE(contains(illustrated,
                         "images/december.gif' width='101' height='55' "
                         "alt='Декабрь' border='0' vspace='3'><br>"));
}

TEST_F(CellMainTest, ScreenWidthSetsTheCellWidthAndFontSizes) {
    struct Case {
        long width;
        const char* head;
        const char* weekdaySize;
        const char* monthSize;
        const char* logLine;
    };
    // Cell width and font sizes change at different points. A 1000 pixel screen still has the
    // narrow 220 cell of 800 but already the fonts of 1024, so the two can't share one threshold.
    const Case cases[] = {
        {800, "<td width='220'", "size='3'>ВТОРНИК", "size='4'>МАРТА", "Resolution= 800 \n"},
        {1000, "<td width='220'", "size='4'>ВТОРНИК", "size='5'>МАРТА", "Resolution= 1000 \n"},
        {1024, "<td width='280'", "size='4'>ВТОРНИК", "size='5'>МАРТА", "Resolution= 1024 \n"},
        {1152, "<td width='330'", "size='5'>ВТОРНИК", "size='6'>МАРТА", "Resolution= 1152 \n"}};
    set("BackGround", "1");
    for (const auto& c : cases) {
        // The screen reports twips, at 15 to the pixel: 1024 becomes 15360 here and is logged as
        // 1024 again.
        platform.screen.widthTwips = c.width * 15;
        restartPage();
        const std::string text = cell();
        EXPECT_TRUE(text.starts_with(c.head)) << c.width;
        EXPECT_TRUE(contains(text, c.weekdaySize)) << c.width;
        EXPECT_TRUE(contains(text, c.monthSize)) << c.width;
        EXPECT_TRUE(contains(log(), c.logLine)) << c.width;
    }
}

TEST_F(CellMainTest, CustomSizeZeroWritesTheStoredWidth) {
    set("CustomSize", "0");
    set("Width", "0");
    // A stored zero is written as it is; it isn't taken as unset and replaced by the 280 that the
    // default screen gives.
    EXPECT_TRUE(cell().starts_with("<td width='0' valign='top'>\n"));
}

TEST_F(CellMainTest, UserFontSizeLeavesOutTheFontLinesOnly) {
    set("UserFontSize", "2");
    inputs.myDateReminder = "Сегодня. ";
    const std::string text = cell();
    // The line breaks on both sides limit the match to font tags standing on their own line. Tags
    // inside the date block stay, as the ВТОРНИК check shows.
    EXPECT_FALSE(contains(text, "\n<font size='2'>\n"));
    EXPECT_FALSE(contains(text, "\n</font>\n"));
    EXPECT_FALSE(contains(text, "</font></strong>\n"));
    EXPECT_TRUE(contains(text, "<font size='4'>ВТОРНИК</font>"));
    EXPECT_TRUE(contains(text, "</em></a>\n</p>\n"));
    EXPECT_TRUE(contains(log(), "UserFontSize=2\n"));
}

TEST_F(CellMainTest, SafeModeLeavesOutTheDayInformation) {
    rs->SafeMode = true;
    rs->CalendarRs.reset();  // not read at all
    // Filled in so that the missing postcard.htm below is due to SafeMode and not to an empty
    // reminder.
    inputs.myDateReminder = "Сегодня. ";
    // Called directly because cell() would search through the recordset just reset.
    CellMain(*rs, inputs);
    const std::string text = portablePage();
    for (const char* part : {"DEVIS", "SUNMOON", "Именинники", "СЕГОДНЯ", "postcard.htm"})
        EXPECT_FALSE(contains(text, part)) << part;
    // The year is followed at once by the end of the table row, so no empty paragraph is left
    // behind for the day information.
    EXPECT_TRUE(contains(text, "2024</font></a></p>\n\n\n</td></tr>\n"));
    EXPECT_TRUE(text.ends_with("</td>\n"));
}

TEST_F(CellMainTest, EmptyReminderLeavesOutOnlyItsLine) {
    const std::string text = cell();
    EXPECT_FALSE(contains(text, "postcard.htm"));
    // The today paragraph still closes normally after the event, which shows that only the
    // reminder line is gone.
    EXPECT_TRUE(contains(text, "Событие 5 марта</a></em>\n\n\n</font>\n</p>\n\n\n</td></tr>\n"));
}

TEST_F(CellMainTest, EmptyAndTextFieldsPrintAsStored) {
    data::TableRows table = testing::calendarTable();
    // Every row is changed, so the result doesn't depend on which record cell() finds. The indexes
    // follow the column order of calendarTable and must move with it.
    for (auto& row : table.rows) {
        row[3] = data::Value(std::string("07:05"));  // СолнцеВосход as text
        row[4] = data::Value();                      // СолнцеЗаход Null
        row[11] = data::Value();                     // ДевизДня Null
    }
    // Must happen before cell(), which positions this new recordset.
    rs->CalendarRs = std::make_unique<data::MemoryRecordset>(table);
    const std::string text = cell();
    EXPECT_TRUE(contains(text, "\n<strong></strong>\n"));
    // Text "07:05" still loses its leading zero, and a Null leaves nothing between the words. The
    // day length stays 11:24 although the sunset is gone, so it isn't worked out from the two
    // times.
    EXPECT_TRUE(contains(text, "Восход солнца в 7:05, заход в . Долгота дня 11:24</strong>"));
}

TEST_F(CellMainTest, LinksBottomLeavesTheLinksToTheBottomBar) {
    set("LinksBottom", "1");
    const std::string text = cell();
    EXPECT_FALSE(contains(text, "ПОИСК В СЕТИ"));
    // The cell ends with the table here, without the closing </td> line that follows it when the
    // links are inside.
    EXPECT_TRUE(text.ends_with("</p>\n\n\n</td></tr>\n</table>\n")) << text;
    EXPECT_FALSE(contains(log(), "Считывание личных ссылок"));
    EXPECT_TRUE(contains(log(), "LinksBottom=1\n"));
}

TEST_F(CellMainTest, TvListingGoesIntoTheCellWhenPlacedThere) {
    set("ListTVPlace", "1");
    EXPECT_TRUE(contains(cell(), "</td></tr>\n<tr><td width='100%' valign='bottom'>\n</strong>\n"));
    restartPage();
    set("LinksBottom", "1");
    // ListTVPlace is still set from above, so this covers both settings together: the listing's
    // row stays while the links are left out.
    EXPECT_TRUE(cell().ends_with("\n</strong>\n</td></tr>\n</table>\n"));
}

TEST_F(CellMainTest, LinkAlignmentFollowsTheInformationSide) {
    // Both 1 and -1 mean left, so comparing with 1 alone would fail the third pair.
    for (const auto& [left, align] :
         {std::pair{"0", "right"}, std::pair{"1", "left"}, std::pair{"-1", "left"}}) {
        inputs.infoLeft = left;
        restartPage();
        const std::string text = cell();
        EXPECT_TRUE(contains(text, "<p align='" + std::string(align) + "' class='links'>")) << left;
        EXPECT_TRUE(contains(text, "<p align='" + std::string(align) + "' class='MyLinks'>"))
            << left;
    }
}

// ---- Settings that hold no number: read as their default, told once, the cell is whole ----

struct BadSettingCase {
    const char* key;
    const char* value;
    // The default as the log prints it, not a number to compare with.
    const char* fallback;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside BadSettingCase;
// otherwise failures would show the parameter as raw bytes.
void PrintTo(const BadSettingCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

// Adds only WithParamInterface, since CellMainTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class CellMainBadSettingTest : public CellMainTest,
                               public ::testing::WithParamInterface<BadSettingCase> {};

TEST_P(CellMainBadSettingTest, TakesTheDefaultAndWritesTheWholeCell) {
    const BadSettingCase& c = GetParam();
    set(c.key, c.value);
    // The returned text isn't needed; the checks read the log and the page afterwards.
    cell();
    const std::string line = "Неверное значение настройки " + std::string(c.key) +
                             ", взято значение по умолчанию: " + c.fallback + "\n";
    const std::string text = log();
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching again from one past the first hit finds any repeat, so the message must appear
    // exactly once however often the setting is read.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "told twice\n" << text;
    EXPECT_FALSE(contains(text, "Ошибка №")) << text;
    EXPECT_TRUE(page().ends_with("</td>\n")) << page();
}

// AutoResolution and CustomSize fall back to 1, the others to 0. For BackGround=синий the expected
// log line names BackGround and ends in 0.
INSTANTIATE_TEST_SUITE_P(Settings, CellMainBadSettingTest,
                         ::testing::Values(BadSettingCase{"BackGround", "синий", "0"},
                                           BadSettingCase{"UserFontSize", "", "0"},
                                           BadSettingCase{"LinksBottom", "x", "0"},
                                           BadSettingCase{"AutoResolution", "?", "1"},
                                           BadSettingCase{"MonthOnScreen", "a", "0"},
                                           BadSettingCase{"CustomSize", "b", "1"}));

TEST_F(CellMainTest, InformationSideThatIsNoNumberEndsTheCellThroughItsErrorLine) {
    // Unlike the settings above, this input has no default to fall back on, so the block ends with
    // a type mismatch, and that must be the last thing logged.
    inputs.infoLeft = "слева";
    cell();
    EXPECT_TRUE(log().ends_with("Ошибка № 13: Несоответствие типа (блок CellMain).\n")) << log();
}

}  // namespace
}  // namespace zorvel
