#include "daypage/link_bars.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "cells_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::CellsTest;
using testing::writeFile;

struct LinksCase {
    const char* name;
    std::string_view bytes;
    std::vector<std::string> lines;
};

// Readable case names in the test list.
void PrintTo(const LinksCase& c, std::ostream* os) {
    *os << c.name;
}

class LinksReaderTest : public ::testing::TestWithParam<LinksCase> {};

TEST_P(LinksReaderTest, YieldsTheLinkLines) {
    EXPECT_EQ(LinkLinesFromBytes(GetParam().bytes), GetParam().lines);
}

const std::string kNews = "<a href='http://n.ru' class='MyLinks'>NEWS</a>";

INSTANTIATE_TEST_SUITE_P(
    Files, LinksReaderTest,
    ::testing::Values(
        LinksCase{"LinkAndComment", "http://n.ru News\r\n# my links\r\n", {kNews}},
        LinksCase{"CommentFirst", "# my links\r\nhttp://n.ru News\r\n", {kNews}},
        LinksCase{"TwoLinks",
                  "http://n.ru News\r\nhttp://m.ru Mail box\r\n",
                  {kNews, "<br><a href='http://m.ru' class='MyLinks'>MAIL BOX</a>"}},
        LinksCase{"TabAndManyBlanksSeparate",
                  "  \thttp://n.ru \t  News\r\nhttp://m.ru\t\tA  b\tc \r\n",
                  {kNews, "<br><a href='http://m.ru' class='MyLinks'>A  BC </a>"}},
        LinksCase{"AddressOnlyLineYieldsNothing", "http://n.ru News\r\nhttp://m.ru\r\n", {kNews}},
        LinksCase{"EmptyLinesYieldNothing", "\r\n\r\nhttp://n.ru News\r\n\r\n", {kNews}},
        // The rest of the line after "#" is dropped with its LF, so the cut address runs on
        // into the next line's address.
        LinksCase{"HashInAddress",
                  "http://a.ru/p#top Anchor\r\nhttp://n.ru News\r\n",
                  {"<a href='http://a.ru/phttp://n.ru' class='MyLinks'>NEWS</a>"}},
        LinksCase{"LfOnlyFile", "http://n.ru News\nhttp://m.ru Mail\n", {}},
        LinksCase{"LastLineWithoutCrLf", "http://n.ru News\r\nhttp://m.ru Mail", {kNews}},
        LinksCase{"LastLineWithCrOnly", "http://n.ru News\r\nhttp://m.ru Mail\r", {kNews}},
        LinksCase{"CyrillicTitleInCapitals",
                  "http://n.ru \xED\xEE\xE2\xEE\xF1\xF2\xE8 \xB8\xEB\xEA\xE0\r\n",
                  {"<a href='http://n.ru' class='MyLinks'>НОВОСТИ ЁЛКА</a>"}},
        LinksCase{"EmptyFile", "", {}},
        LinksCase{"NoLineEndAtAll", std::string_view("a b c\0\xFF", 7), {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LinksReaderTest, LongLineOfTenMegabytes) {
    std::string bytes = "http://n.ru ";
    bytes += std::string(10 * 1024 * 1024, 'x');
    bytes += "\r\n";
    const auto lines = LinkLinesFromBytes(bytes);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].size(), 10U * 1024 * 1024 + 42);
}

class TakeLinksTest : public CellsTest {};

TEST_F(TakeLinksTest, MissingFileGivesTheLinkToTheLinksPage) {
    TakeLinks(rs, app());
    EXPECT_EQ(page(),
              "<a href='file:///" + app() + "mylinks.htm' class='MyLinks'>МОИ ССЫЛКИ</a>\n");
    EXPECT_EQ(log(), "Попытка открыть файл для считывания ссылок: " + app() + "mylinks.txt\n");
}

TEST_F(TakeLinksTest, FileLinksGoToThePageAndTheLogIsClosed) {
    writeFile(dir / "app/mylinks.txt", "http://n.ru News\r\nhttp://m.ru Mail\r\n");
    TakeLinks(rs, app());
    EXPECT_EQ(page(), kNews + "\n<br><a href='http://m.ru' class='MyLinks'>MAIL</a>\n");
    EXPECT_EQ(log(), "Попытка открыть файл для считывания ссылок: " + app() +
                         "mylinks.txt\nКонец считывания ссылок.\n");
}

TEST_F(TakeLinksTest, FolderNamedLikeTheFileCountsAsMissing) {
    std::filesystem::create_directories(dir / "app/mylinks.txt");
    TakeLinks(rs, app());
    EXPECT_EQ(page(),
              "<a href='file:///" + app() + "mylinks.htm' class='MyLinks'>МОИ ССЫЛКИ</a>\n");
}

TEST_F(TakeLinksTest, PageThatCannotBeWrittenEndsWithTheUnnumberedErrorLine) {
    writeFile(dir / "app/mylinks.txt", "http://n.ru News\r\n");
    rs.files.close(rs.PageFile);
    TakeLinks(rs, app());
    EXPECT_EQ(log(), "Попытка открыть файл для считывания ссылок: " + app() +
                         "mylinks.txt\n52: Недопустимое имя или номер файла (блок TakeLinks).\n");
}

struct BarCase {
    const char* name;
    const char* internalPicture;
    const char* userFontSize;
    const char* listTvPlace;
    std::string expected;
};

// Readable case names in the test list.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kBarLinks =
    "<a href='http://content/searchall.htm' class='links'>ПОИСК В "
    "СЕТИ</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='http://content/pagerfrm.htm' class='links'>ПЕЙДЖЕРГЕЙТ</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='http://content/bestpage.htm' class='links'>ССЫЛКА ДНЯ</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='http://content/goroscope.htm' class='links'>ГОРОСКОП</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='http://go/?http://weather/27515.html' class='links'>ПОГОДА</a>"
    "&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='http://content/kitchenfrm.htm' class='links'>КУХНЯ</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='file:///{app}mylinks.htm' class='links'>МОИ ССЫЛКИ</a>&nbsp;&nbsp;&nbsp;&nbsp;\n"
    "<a href='mailto:' class='links'>СОЗДАТЬ СООБЩЕНИЕ</a>\n";

class DownLinksTest : public CellsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(DownLinksTest, WritesTheBarRow) {
    const BarCase& c = GetParam();
    set("InternalPicture", c.internalPicture);
    set("UserFontSize", c.userFontSize);
    set("ListTVPlace", c.listTvPlace);
    DownLinks(rs);
    std::string expected = c.expected;
    expected.replace(expected.find("{links}"), 7, kBarLinks);
    expected.replace(expected.find("{app}"), 5, app());
    EXPECT_EQ(page(), expected);
    EXPECT_EQ(log(), "Вывод ссылок внизу экрана\n");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DownLinksTest,
    ::testing::Values(
        BarCase{"BottomWithFont", "0", "0", "1",
                "</td><tr>\n<td width='100%' colspan='2' valign='bottom' align='center'>\n"
                "<p align='Center' class='links'><strong>\n<font size='2'>\n{links}</font>\n"
                "</strong></p>\n</td></tr>\n"},
        BarCase{"TopWithoutFont", "1", "1", "1",
                "</td><tr>\n<td width='100%' colspan='2' valign='top' align='center'>\n"
                "<p align='Center' class='links'><strong>\n{links}</strong></p>\n</td></tr>\n"},
        // The listing belongs to the bar; with ListTV off it writes nothing after "</strong>".
        BarCase{"TvPlaceInTheBar", "0", "0", "0",
                "</td><tr>\n<td width='100%' colspan='2' valign='bottom' align='center'>\n"
                "</strong>\n<p align='Center' class='links'><strong>\n<font size='2'>\n{links}"
                "</font>\n</strong></p>\n</td></tr>\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownLinksTest, StoredWeatherCodeIsWrittenAsStored) {
    set("WeatherUrl", "0027 6");
    DownLinks(rs);
    EXPECT_NE(
        page().find("<a href='http://go/?http://weather/0027 6.html' class='links'>ПОГОДА</a>"),
        std::string::npos);
}

TEST_F(DownLinksTest, SettingThatIsNoNumberIsReadAsItsDefault) {
    set("InternalPicture", "0");
    DownLinks(rs);
    const std::string withDefault = page();
    set("InternalPicture", "picture");
    DownLinks(rs);
    EXPECT_EQ(page(), withDefault + withDefault);
    EXPECT_TRUE(
        log().ends_with("Вывод ссылок внизу экрана\n"
                        "Неверное значение настройки InternalPicture, взято значение по "
                        "умолчанию: 0\n"))
        << log();
}

}  // namespace
}  // namespace zorvel
