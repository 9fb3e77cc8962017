#include "daypage/day_calendar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "day_page_fixture.h"
#include "param_name.h"
#include "text_search.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::contains;
namespace fs = std::filesystem;
using testing::DayPageFixture;
using testing::PersonalDate;

// The line that ends the body opening (the opening itself may be empty).
std::string bodyLine(const std::string& text) {
    const std::size_t margins = text.find(" topmargin='0' leftmargin = '0'>\n");
    if (margins == std::string::npos)
        return "(no body line)";
    const std::size_t start = text.rfind('\n', margins) + 1;
    return text.substr(start, text.find('\n', margins) - start);
}

// The first line that starts with `first`.
std::string lineStartingWith(const std::string& text, const std::string& first) {
    const std::size_t start = text.find("\n" + first);
    if (start == std::string::npos)
        return "(no line " + first + ")";
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(start + 1, end - start - 1);
}

class DayCalendarTest : public ::testing::Test, public DayPageFixture {};

TEST_F(DayCalendarTest, LogsTheRecordTheSettingsAndThePictureInOrder) {
    addFile("a.jpg");
    set("PictureFileName", "a.jpg");
    set("LastDate", "05.03.2024");
    const std::string picts = rs->AppDir + "picts";
    DayCalendar(*rs);
    const std::string expectedStart =
        "[КодЗаписи]=64. Записей  366 \n"
        "FullScreen=False\n"
        "Period=1\n"
        "LastDate=05.03.2024\n"
        "LeftAlign=0\n"
        "BackGround=0\n"
        "DesktopBackColor=\n"
        "BackGroundTextureFile=\n"
        "PictureDirectory=" +
        picts +
        "\n"
        "PictureFileName=a.jpg\n"
        "Начало вывода информации в файл.\n"
        "ReSize=0\n";
    EXPECT_EQ(log().substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(log().ends_with("Вывод тегов закрытия в конец файла.\n")) << log();
    EXPECT_TRUE(page().ends_with("</tr>\n</table>\n</body>\n</html>\n"));
}

TEST_F(DayCalendarTest, CommentHeaderAndHeadAreWrittenByteForByte) {
    DayCalendar(*rs);
    rs->files.flush(rs->PageFile);
    const std::string bytes = testing::readFile(rs->DayPagePath);
    const std::string header =
        "<html><!--\r\n"
        "\xD4\xE0\xE9\xEB \xE0\xE2\xF2\xEE\xEC\xE0\xF2\xE8\xF7\xE5\xF1\xEA\xE8 \xF1\xEE\xE7\xE4"
        "\xE0\xE5\xF2\xF1\xFF \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9 '\xCD\xE0\xF1\xF2\xEE"
        "\xEB\xFC\xED\xFB\xE9 \xEA\xE0\xEB\xE5\xED\xE4\xE0\xF0\xFC Zorvel "
        "[https://zorvel.example.org/]'\r\n\r\n" +
        rs->ContentBase + "\r\n\r\n\r\n\r\n//-->\r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    std::string blankLines;
    for (int i = 0; i < 102; ++i)
        blankLines += "\r\n";
    EXPECT_EQ(bytes.substr(header.size(), 102 * 2), blankLines);
    const std::string head =
        "<!-- Верхняя таблица данных //-->\n\n\n\n<head>\n"
        "<meta http-equiv='Content-Type' content='text/html; "
        "charset=windows-1251'>\n"
        "<title>5 марта 2024 г. &nbsp;&nbsp;&nbsp; Zorvel -- настольный "
        "календарь [https://zorvel.example.org/]</title>\n"
        "<link rel='stylesheet' type='text/css' href='file:///" +
        rs->AppDir + "default.css'>\n</head>\n";
    EXPECT_TRUE(contains(page(), "\n//-->\n" + std::string(102, '\n') + head)) << page();
}

TEST_F(DayCalendarTest, SafeModeFromTheStartSkipsTheRecordAndThePersonalDates) {
    rs->SafeMode = true;
    setPersonalDates({{5, 3, data::Value(std::string("День рождения"))}});
    EXPECT_EQ(DayCalendar(*rs).myDateReminder, "");
    EXPECT_FALSE(contains(log(), "[КодЗаписи]"));
    rs->MyDatesRs->MoveFirst();  // still open: never closed here
    EXPECT_FALSE(contains(page(), "День рождения"));
    EXPECT_TRUE(page().ends_with("</html>\n"));
}

TEST_F(DayCalendarTest, MissingRecordTurnsSafeModeOnButStillGathersPersonalDates) {
    data::TableRows table = testing::calendarTable();
    table.rows.erase(table.rows.begin() + 64);
    rs->CalendarRs = std::make_unique<data::MemoryRecordset>(table);
    setPersonalDates({{5, 3, data::Value(std::string("Праздник"))}});
    const DayPageInputs inputs = DayCalendar(*rs);
    EXPECT_TRUE(log().starts_with("[КодЗаписи]=64. Записей  365 \nНЕВЕРНАЯ ДАТА!\n")) << log();
    EXPECT_TRUE(rs->SafeMode);
    EXPECT_EQ(inputs.myDateReminder, "Праздник. ");
    EXPECT_FALSE(contains(page(), "Девиз дня"));
}

TEST_F(DayCalendarTest, UnopenedRecordSetEndsTheBuildBeforeThePage) {
    rs->CalendarRs.reset();
    DayCalendar(*rs);
    EXPECT_EQ(log(), "91: Объектная переменная не задана (блок DayCalendar).\n");
    EXPECT_EQ(page(), "");
}

struct ReminderCase {
    const char* name;
    const char* reminder;
    std::vector<PersonalDate> dates;
    const char* expected;
};

data::Value text(const char* value) {
    return data::Value(std::string(value));
}

class ReminderTest : public DayCalendarTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(ReminderTest, GathersTheDatesWithinTheReminderDays) {
    set("Reminder", GetParam().reminder);
    setPersonalDates(GetParam().dates);
    EXPECT_EQ(DayCalendar(*rs).myDateReminder, GetParam().expected);
    EXPECT_THROW(rs->MyDatesRs->MoveFirst(), std::exception);  // closed after the gathering
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderTest,
    ::testing::Values(
        ReminderCase{
            "todayOnly", "0", {{5, 3, text("Сегодня")}, {6, 3, text("Завтра")}}, "Сегодня. "},
        ReminderCase{"twoDays",
                     "2",
                     {{7, 3, text("Послезавтра")}, {5, 3, text("Сегодня")}, {8, 3, text("Поздно")}},
                     "Сегодня. 7 марта Послезавтра. "},
        ReminderCase{"firstOfTheDay",
                     "1",
                     {{6, 3, text("Первая")}, {6, 3, text("Вторая")}},
                     "6 марта Первая. "},
        ReminderCase{"repeatAnnouncedOnce",
                     "3",
                     {{5, 3, text("Отпуск")}, {6, 3, text("Отпуск")}, {8, 3, text("Отпуск")}},
                     "Отпуск. "},
        ReminderCase{"repeatAfterAnother",
                     "2",
                     {{5, 3, text("А")}, {6, 3, text("Б")}, {7, 3, text("А")}},
                     "А. 6 марта Б. 7 марта А. "},
        ReminderCase{"emptyDescriptionsChangeNothing",
                     "3",
                     {{5, 3, text("Отпуск")},
                      {6, 3, data::Value()},
                      {7, 3, text("")},
                      {8, 3, text("Отпуск")}},
                     "Отпуск. "},
        ReminderCase{"acrossTheMonthEnd", "27", {{1, 4, text("Апрель")}}, "1 апреля Апрель. "},
        ReminderCase{"negativeReminderAnnouncesNothing", "-1", {{5, 3, text("Сегодня")}}, ""}),
    [](const ::testing::TestParamInfo<ReminderCase>& param) {
        return std::string(param.param.name);
    });

struct PeriodCase {
    const char* name;
    const char* period;
    const char* lastDate;
    const char* storedPicture;
    const char* expectedPicture;
    bool stored;
};

class PeriodTest : public DayCalendarTest, public ::testing::WithParamInterface<PeriodCase> {
  protected:
    void SetUp() override {
        addFile("a.jpg");
        addFile("b.jpg");
        set("NoRandom", "1");
        set("Period", GetParam().period);
        set("LastDate", GetParam().lastDate);
        if (*GetParam().storedPicture != '\0')
            set("PictureFileName", GetParam().storedPicture);
    }
};

TEST_P(PeriodTest, ChangesThePictureWhenThePeriodHasRunOut) {
    const PeriodCase& c = GetParam();
    EXPECT_EQ(DayCalendar(*rs).pictureFile, c.expectedPicture);
    EXPECT_TRUE(contains(log(), "PictureFileName=" + std::string(c.expectedPicture) + "\n"));
    if (c.stored) {
        EXPECT_EQ(setting("LastDate"), "05.03.2024");
        EXPECT_EQ(setting("PictureFileName"), c.expectedPicture);
        EXPECT_EQ(setting("PictureDirectory"), rs->AppDir + "picts/");
    } else {
        EXPECT_EQ(setting("PictureDirectory"), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodTest,
    ::testing::Values(
        PeriodCase{"sixDaysOfSeven", "7", "28.02.2024", "a.jpg", "a.jpg", false},
        PeriodCase{"sevenDaysOfSeven", "7", "27.02.2024", "a.jpg", "b.jpg", true},
        PeriodCase{"lastChangeTomorrow", "7", "06.03.2024", "a.jpg", "b.jpg", true},
        PeriodCase{"dailyWithSlashDate", "1", "04/03/2024", "a.jpg", "b.jpg", true},
        PeriodCase{"fixedPictureNeverChanges", "0", "01.01.2000", "a.jpg", "a.jpg", false},
        PeriodCase{"fixedWithoutPictureChoosesForThisPage", "0", "01.01.2000", "", "b.jpg", false}),
    [](const ::testing::TestParamInfo<PeriodCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(DayCalendarTest, PictureChosenForThisPageOnlyIsLoggedAndNotStored) {
    addFile("a.jpg");
    set("Period", "0");
    DayCalendar(*rs);
    EXPECT_TRUE(contains(log(), "PictureDirectory=" + rs->AppDir +
                                    "picts\n"
                                    "Если имя картинки не задано, то выбрать любую из каталога\n"
                                    "PicturePath="));
    EXPECT_EQ(setting("PictureFileName"), std::nullopt);
    EXPECT_EQ(setting("LastDate"), std::nullopt);
}

TEST_F(DayCalendarTest, LastDateThatIsNoDateIsReplacedByToday) {
    addFile("a.jpg");
    set("PictureFileName", "a.jpg");
    set("Period", "1");
    set("LastDate", "вчера");
    const DayPageInputs inputs = DayCalendar(*rs);
    EXPECT_TRUE(contains(log(), "Проблема с датой! LastDate=вчера\n"));
    EXPECT_EQ(setting("LastDate"), "05.03.2024");
    EXPECT_EQ(inputs.lastDate, "05.03.2024");
    EXPECT_FALSE(contains(log(), "PicturePath="));  // no change: the period starts today
}

TEST_F(DayCalendarTest, FolderWithoutOrdinaryFilesKeepsTheStoredName) {
    addFile(".hidden.jpg");
    set("PictureFileName", "gone.jpg");
    set("Period", "1");
    EXPECT_EQ(DayCalendar(*rs).pictureFile, "gone.jpg");
    EXPECT_TRUE(contains(log(), "Нет файлов с картинками: " + rs->AppDir + "picts/\n"));
    EXPECT_FALSE(contains(log(), "PicturePath="));
}

struct LookCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* styleSheet;  // after "file:///" + AppDir; "" for no line; "/…" absolute
    const char* body;        // the body line, with "{APP}/" for AppDir
};

class LookTest : public DayCalendarTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookTest, StyleSheetAndBodyFollowTheBackground) {
    addFile("sunset.jpg");
    addFile("sunset.css");
    addFile("dawn.jpg");
    fs::create_directories(dir / "tex.d");
    addFile(dir / "tex.d", "wood.jpg");
    addFile(dir / "tex.d", "wood.css");
    addFile(dir / "tex.d", "oak.jpg");
    for (const auto& [key, value] : GetParam().settings) {
        std::string text = value;
        if (const auto pos = text.find("{TMP}"); pos != std::string::npos)
            text.replace(pos, 5, dir.path().string());
        set(key, text);
    }
    DayCalendar(*rs);
    std::string expectedStyle = GetParam().styleSheet;
    if (const auto pos = expectedStyle.find("{TMP}"); pos != std::string::npos)
        expectedStyle.replace(pos, 5, dir.path().string());
    const std::string portable = portablePage();
    if (expectedStyle.empty()) {
        EXPECT_FALSE(contains(portable, "<link")) << portable;
    } else {
        EXPECT_EQ(lineStartingWith(portable, "<link"),
                  "<link rel='stylesheet' type='text/css' href='file:///" + expectedStyle + "'>");
    }
    std::string expectedBody = GetParam().body;
    if (const auto pos = expectedBody.find("{TMP}"); pos != std::string::npos)
        expectedBody.replace(pos, 5, dir.path().string());
    EXPECT_EQ(bodyLine(portable), expectedBody);
}

constexpr const char* kMargins = " topmargin='0' leftmargin = '0'>";

INSTANTIATE_TEST_SUITE_P(
    Cases, LookTest,
    ::testing::Values(
        LookCase{"fullScreenWithItsStyleSheet",
                 {{"FullScreenPicture", "1"}, {"PictureFileName", "sunset.jpg"}, {"Period", "0"}},
                 "{APP}/picts/sunset.css",
                 "<body background='file:///{APP}/picts/sunset.jpg' topmargin='0' leftmargin = "
                 "'0'>"},
        LookCase{"fullScreenCentredWithoutStyleSheet",
                 {{"FullScreenPicture", "1"},
                  {"PictureFileName", "dawn.jpg"},
                  {"Period", "0"},
                  {"CenterWallpaper", "1"}},
                 "{APP}/default.css",
                 "<body background='file:///{APP}/picts/dawn.jpg' class='body' topmargin='0' "
                 "leftmargin = '0'>"},
        LookCase{"seasonal",
                 {{"BackGround", "0"}},
                 "{APP}/default.css",
                 "<body background='file:///{APP}/images/back-spring.gif' topmargin='0' "
                 "leftmargin = '0'>"},
        LookCase{"black",
                 {{"BackGround", "1"}},
                 "{APP}/black.css",
                 "<body background='file:///{APP}/images/back-black.jpg' topmargin='0' "
                 "leftmargin = '0'>"},
        LookCase{"colour",
                 {{"BackGround", "2"}, {"BackColor", "#1A2B3C"}},
                 "{APP}/color.css",
                 "<body bgcolor='#1A2B3C' topmargin='0' leftmargin = '0'>"},
        LookCase{"textureInAFolderWithADot",
                 {{"BackGround", "3"}, {"BackGroundTextureFile", "{TMP}/tex.d/wood.jpg"}},
                 "{APP}/texture.css",  // the first dot is in the folder name
                 "<body background='{TMP}/tex.d/wood.jpg' topmargin='0' leftmargin = '0'>"},
        LookCase{
            "unknownBackground", {{"BackGround", "4"}}, "", " topmargin='0' leftmargin = '0'>"}),
    [](const ::testing::TestParamInfo<LookCase>& param) { return std::string(param.param.name); });

TEST_F(DayCalendarTest, TextureStyleSheetBesideTheTexture) {
    fs::create_directories(dir / "tex");
    addFile(dir / "tex", "wood.jpg");
    set("BackGround", "3");
    set("BackGroundTextureFile", (dir / "tex/wood.jpg").string());
    DayCalendar(*rs);
    EXPECT_EQ(
        lineStartingWith(page(), "<link"),
        "<link rel='stylesheet' type='text/css' href='file:///" + rs->AppDir + "texture.css'>");
    addFile(dir / "tex", "wood.css");
    restartPage();
    DayCalendar(*rs);
    EXPECT_EQ(lineStartingWith(page(), "<link"),
              "<link rel='stylesheet' type='text/css' href='file:///" +
                  (dir / "tex/wood").string() + ".css'>");
}

TEST_F(DayCalendarTest, SeasonalBackgroundFollowsTheMonth) {
    const std::pair<int, const char*> cases[] = {
        {12, "back-winter.jpg"}, {1, "back-winter.jpg"}, {2, "back-winter.jpg"},
        {3, "back-spring.gif"},  {5, "back-spring.gif"}, {6, "back-summer.jpg"},
        {8, "back-summer.jpg"},  {9, "back-autumn.jpg"}, {11, "back-autumn.jpg"}};
    for (const auto& [month, picture] : cases) {
        platform.clock.date = Date{2023, month, 10};
        restartPage();
        DayCalendar(*rs);
        EXPECT_EQ(bodyLine(page()),
                  "<body background='file:///" + rs->AppDir + "images/" + picture + "'" + kMargins)
            << month;
    }
}

TEST_F(DayCalendarTest, StretchedPictureTakesTheSizeOfTheResolution) {
    struct Case {
        const char* autoResolution;
        const char* resolution;
        const char* size;
    };
    const Case cases[] = {{"0", "1280", "height=100% width=100%"},
                          {"0", "640", "height=480 width=640"},
                          {"0", "800", "height=600 width=800"},
                          {"0", "1024", "height=768 width=1024"},
                          {"1", "640", "height=768 width=1024"}};
    addFile("a.jpg");
    set("PictureFileName", "a.jpg");
    set("Period", "0");
    set("Resize", "1");
    set("FullScreenPicture", "1");
    for (const auto& c : cases) {
        set("AutoResolution", c.autoResolution);
        set("Resolution", c.resolution);
        restartPage();
        DayCalendar(*rs);
        const std::string text = page();
        EXPECT_EQ(bodyLine(text), "<body class='body'" + std::string(kMargins));
        EXPECT_EQ(lineStartingWith(text, "<img src='file:///" + rs->AppDir + "picts/a.jpg"),
                  "<img src='file:///" + rs->AppDir + "picts/a.jpg' " + c.size +
                      " STYLE='position:absolute; left:0; top:0; z-index:-1'>")
            << c.resolution;
    }
}

TEST_F(DayCalendarTest, FractionalScreenSizeIsWrittenAsASingle) {
    platform.screen = ScreenSize{1000, 700};
    set("Resize", "1");
    DayCalendar(*rs);
    EXPECT_TRUE(contains(page(), "' height=46,66667 width=66,66666 STYLE=")) << page();
}

struct OrderCase {
    const char* left;
    const char* internal;
    const char* fullScreen;
    std::vector<std::string> cells;
};

class CellOrderTest : public DayCalendarTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CellOrderTest, InformationCellSideDecidesTheOrder) {
    set("Left", GetParam().left);
    set("InternalPicture", GetParam().internal);
    set("FullScreenPicture", GetParam().fullScreen);
    DayCalendar(*rs);
    std::vector<std::string> cells;
    const std::string marker = "Обрабатывается блок ";
    const std::string text = log();
    for (std::size_t pos = text.find(marker); pos != std::string::npos;
         pos = text.find(marker, pos + 1)) {
        cells.push_back(
            text.substr(pos + marker.size(), text.find('.', pos) - pos - marker.size()));
    }
    EXPECT_EQ(cells, GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellOrderTest,
    ::testing::Values(OrderCase{"1", "1", "1", {"CellMain", "CellNoPicture"}},
                      OrderCase{"1", "1", "0", {"CellMain", "CellInternalPicture"}},
                      OrderCase{"1", "0", "0", {"CellMain", "CellNoPicture"}},
                      OrderCase{"0", "1", "1", {"CellInternalPicture", "CellMain"}},
                      OrderCase{"0", "0", "1", {"CellNoPicture", "CellMain"}},
                      OrderCase{"0", "0", "0", {"CellNoPicture", "CellMain"}}));

TEST_F(DayCalendarTest, TablePaddingFollowsTheBuiltInPicture) {
    set("InternalPicture", "1");
    DayCalendar(*rs);
    EXPECT_TRUE(contains(page(),
                         "\n<table border='0' width='100%' height='100%' cellpadding='0' "
                         "cellspacing='0'>\n<tr>\n"));
}

TEST_F(DayCalendarTest, PictureOnlyWritesTheLinkCellAlone) {
    set("PictureOnly", "1");
    set("LinksBottom", "1");
    DayCalendar(*rs);
    EXPECT_TRUE(page().ends_with(
        "<table border='0' width='100%' height='100%' cellpadding='2' cellspacing='2'>\n<tr>\n"
        "<td valign='bottom' align='right'>\n"
        "<font face='Arial' size='2'><a class='Links' "
        "href='https://zorvel.example.org/calendar.htm'>Zorvel-календарь</a></font>\n"
        "</tr>\n</table>\n</body>\n</html>\n"))
        << page();
    EXPECT_FALSE(contains(log(), "Обрабатывается блок"));
    EXPECT_FALSE(contains(log(), "Вывод ссылок внизу экрана"));
}

TEST_F(DayCalendarTest, LinksBottomAddsTheBottomBarAfterBothCells) {
    set("LinksBottom", "1");
    DayCalendar(*rs);
    const std::string text = log();
    EXPECT_LT(text.find("Обрабатывается блок CellMain."), text.find("Вывод ссылок внизу экрана"));
    EXPECT_LT(text.find("Обрабатывается блок CellNoPicture."),
              text.find("Вывод ссылок внизу экрана"));
}

// ---- Numeric settings that hold no number: read as their default, told once ----

struct BadNumberCase {
    const char* key;
    const char* value;
    const char* fallback;
};

void PrintTo(const BadNumberCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

class DayCalendarBadNumberTest : public ::testing::TestWithParam<BadNumberCase> {};

TEST_P(DayCalendarBadNumberTest, TakesTheDefaultSaysSoOnceAndWritesTheWholePage) {
    const BadNumberCase& c = GetParam();
    DayPageFixture fixture;
    fixture.addFile("a.jpg");
    fixture.set("PictureFileName", "a.jpg");
    fixture.set("AutoResolution", "0");
    fixture.set(c.key, c.value);
    DayCalendar(*fixture.rs);
    const std::string text = fixture.log();
    const std::string line = "Неверное значение настройки " + std::string(c.key) +
                             ", взято значение по умолчанию: " + c.fallback + "\n";
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "told twice\n" << text;
    EXPECT_EQ(text.find("Несоответствие типа"), std::string::npos) << text;
    EXPECT_EQ(text.find("Переполнение"), std::string::npos) << text;
    EXPECT_TRUE(fixture.page().ends_with("</body>\n</html>\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DayCalendarBadNumberTest,
    ::testing::Values(
        BadNumberCase{"Reminder", "", "0"}, BadNumberCase{"Reminder", "99999", "0"},
        BadNumberCase{"FullScreenPicture", "да", "0"}, BadNumberCase{"Left", "x", "0"},
        BadNumberCase{"Resize", "abc", "0"}, BadNumberCase{"InternalPicture", "abc", "0"},
        BadNumberCase{"PictureOnly", "?", "0"}, BadNumberCase{"Resolution", "high", "800"},
        BadNumberCase{"Period", "abc", "1"}, BadNumberCase{"BackGround", "синий", "0"},
        BadNumberCase{"UserFontSize", "", "0"}, BadNumberCase{"LinksBottom", "x", "0"},
        BadNumberCase{"CustomSize", "b", "1"}, BadNumberCase{"ListTVPlace", "под датой", "0"},
        BadNumberCase{"MonthOnScreen", "a", "0"}));

TEST_F(DayCalendarTest, ReminderReadAsItsDefaultStillAnnouncesToday) {
    set("Reminder", "");
    setPersonalDates(
        {{5, 3, data::Value(std::string("Сегодня"))}, {6, 3, data::Value(std::string("Завтра"))}});
    EXPECT_EQ(DayCalendar(*rs).myDateReminder, "Сегодня. ");
}

}  // namespace
}  // namespace zorvel
