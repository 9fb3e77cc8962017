#include "daypage/cell_main.h"

#include <array>
#include <string>
#include <string_view>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/values.h"
#include "daypage/link_bars.h"
#include "daypage/screen_metrics.h"
#include "daypage/small_month.h"
#include "daypage/tv_listing.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// What follows "<img src='file:///" + AppDir for each month of the illustrated date block.
constexpr std::array<std::string_view, 12> kMonthPictures = {
    "images/january.gif' width='215' height='55' alt='На дворе январь.' border='0' vspace='3'>",
    "images/february.gif' width='157' height='55' alt='Что-то мне как-то не так? Наверное, "
    "пришел февраль...' border='0' vspace='3'>",
    "images/march.gif' width='126' height='55' alt='Март -- первый месяц весны!' border='0' "
    "vspace='3'>",
    "images/april.gif' width='139' height='55' alt='Апрель, никому не верь!' border='0' "
    "vspace='3'>",
    "images/may.gif' width='110' height='55' alt='Май' border='0' vspace='3'>",
    "images/june.gif' width='97' height='55' alt='Июнь' border='0' vspace='3'>",
    "images/july.gif' width='112' height='55' alt='Горячий ветер июля...' border='0' "
    "vspace='3'>",
    "images/august.gif' width='164' height='55' alt='Август — каторга, да после будет "
    "мятовка.' border='0' vspace='3'>",
    "images/september.gif' width='111' height='55' alt='Сентябрь — ночь длинна, вода "
    "холодна.' border='0' vspace='3'>",
    "images/october.gif' width='143' height='55' alt='В осеннее ненастье семь погод на дворе: "
    "сеет, веет, крутит, мутит, ревет, сверху льет и снизу метет.' border='0' vspace='3'>",
    "images/november.gif' width='134' height='55' alt='Ноябрь' border='0' vspace='3'>",
    "images/december.gif' width='101' height='55' alt='Декабрь' border='0' vspace='3'>",
};

// The short text of the credit line that names the maker.
constexpr std::string_view kMakerText = "Zorvel. ";

// What one cell needs again and again while it is written.
struct CellContext {
    RunState& rs;
    const DayPageInputs& in;
    bool fontWrap = false;
    int baseFontSize = 1;
    Date today;

    // A line written only when font wrapping is on.
    void fontLine(std::string_view text) const {
        if (fontWrap)
            rs.page(text);
    }
    void openFont() const { fontLine("<font size='" + std::to_string(baseFontSize) + "'>"); }
    void twoEmptyLines() const {
        rs.page("");
        rs.page("");
    }
};

std::string weekdayText(const Date& date) {
    return toUpperRu(formatDate(date, "dddd"));
}

void writeCompactDate(const CellContext& c) {
    RunState& rs = c.rs;
    const std::string dayMonth = formatDate(c.today, "ddmmmm");
    const std::string dayText = dayMonth[0] == '0' ? dayMonth.substr(1, 1) : dayMonth.substr(0, 2);
    const std::string monthText = toUpperRu(dayMonth.substr(2));
    rs.page("<a href='file:///" + rs.AppDir + "week.htm#" + formatDate(c.today, "w") +
            "' class='DATETEXT'>");
    rs.page("<p align='center'><strong><font size='" + std::to_string(c.baseFontSize + 2) + "'>" +
                weekdayText(c.today) + "</font></strong>",
            LineEnd::kOpen);
    rs.page("<br><strong><font face='Times New Roman' size='+7' color=>" + dayText +
                "</font></strong></a>",
            LineEnd::kOpen);
    rs.page("<br><a href='file:///" + rs.AppDir +
                "month.htm' class='DATETEXT'><strong><font size='" +
                std::to_string(c.baseFontSize + 3) + "'>" + monthText + "</font></strong></a>",
            LineEnd::kOpen);
    rs.page("<br><a href='file:///" + rs.AppDir +
            "year.htm' class='DATETEXT'><strong><font size='4'>" + formatDate(c.today, "yyyy") +
            "</font></a></p>");
    c.twoEmptyLines();
}

void writeIllustratedDate(const CellContext& c) {
    RunState& rs = c.rs;
    rs.page("<br><a href='file:///" + rs.AppDir + "month.htm'>", LineEnd::kOpen);
    rs.page("<img src='file:///" + rs.AppDir +
                std::string(kMonthPictures[static_cast<std::size_t>(c.today.month - 1)]),
            LineEnd::kOpen);
    rs.page("<br><a href='file:///" + rs.AppDir + "week.htm#" + formatDate(c.today, "w") +
            "' class='DATETEXT'><strong><font face='Times New Roman' size='+4' color=>" +
            formatDate(c.today, "d") + "</font><br>");
    rs.page("<font size='4'>" + weekdayText(c.today) + "</font></strong></a>");
    rs.page("<br><a href='file:///" + rs.AppDir +
            "year.htm' class='DATETEXT'><strong><font size='3'>" + formatDate(c.today, "yyyy") +
            "</font></a></p>");
    c.twoEmptyLines();
}

// A picture beside the cell, or a dark or plain background, needs the plainer date block.
bool compactDateBlock(RunState& rs) {
    const bool internal = rs.settings.isOn(SettingKey::InternalPicture);
    const bool fullScreen = rs.settings.isOn(SettingKey::FullScreenPicture);
    const double background = rs.settings.number(SettingKey::BackGround);
    return internal || fullScreen || background == 1 || background == 2;
}

// Time fields may come as times or as stored text; either prints as "h:nn".
std::string timeText(const data::Value& value) {
    if (const auto* time = std::get_if<TimeOfDay>(&value.storage()))
        return formatTime(*time);
    if (const auto* text = std::get_if<std::string>(&value.storage())) {
        if (const auto parsed = parseTime(*text))
            return formatTime(*parsed);
    }
    return value.text();
}

void writeDayInformation(const CellContext& c) {
    RunState& rs = c.rs;
    const data::Recordset& day = rs.calendar();
    const std::string motto = day.field("ДевизДня").text();
    const std::string sunrise = timeText(day.field("СолнцеВосход"));
    const std::string sunset = timeText(day.field("СолнцеЗаход"));
    const std::string dayLength = timeText(day.field("ДолготаДня"));
    const std::string names = day.field("Именинники").text();
    const std::string notable = day.field("ЗнаменатДата").text();
    const std::string dayPage = rs.config.get("NavigatePrefix") + rs.config.get("DayPagesBase") +
                                formatDate(c.today, "mmdd") + ".htm";

    rs.page("<p align='center' class='DEVIS'>");
    c.openFont();
    rs.page("<strong>" + motto + "</strong>");
    c.fontLine("</font>");
    rs.page("</p>");
    rs.page("<p align='center' class='SUNMOON'>");
    c.openFont();
    rs.page("<strong>");
    c.twoEmptyLines();
    rs.page("Восход солнца в " + sunrise + ", заход в " + sunset + ". Долгота дня " + dayLength +
            "</strong>");
    c.fontLine("</font>");
    rs.page("</p><p align='center' class='Names'>");
    c.openFont();
    rs.page("<strong><a class='NAMES' href='file:///" + rs.AppDir + "names.htm'>Именинники:</a> " +
            names + "</strong>");
    c.fontLine("</font>");
    rs.page("</p>");
    c.twoEmptyLines();
    rs.page("<p align='left' class='TODAYTEXT'>");
    c.openFont();
    rs.page("<a class='Names' href='" + dayPage + "'>");
    rs.page("<u><strong>СЕГОДНЯ</strong></u></a>:<em> <a href='" + dayPage +
            "' class='TODAYTEXT' style='text-decoration: none'>" + notable + "</a></em>");
    c.twoEmptyLines();
    if (!c.in.myDateReminder.empty()) {
        rs.page("<br><a class='TODAYTEXT'  style='text-decoration: none' href='" + rs.AppDir +
                "postcard.htm'><em> " + c.in.myDateReminder + "</em></a>");
    }
    c.fontLine("</font>");
    rs.page("</p>");
    c.twoEmptyLines();
}

void writeListTVHere(RunState& rs) {
    if (rs.settings.isOn(SettingKey::ListTVPlace)) {
        rs.page("</strong>");
        TakeListTV(rs, rs.PageFile);
    }
}

void writeLinks(const CellContext& c) {
    RunState& rs = c.rs;
    const std::string align = toNumber(c.in.infoLeft) != 0 ? "left" : "right";
    const std::string& base = rs.ContentBase;
    rs.page("</td></tr>");
    rs.page("<tr><td width='100%' valign='bottom'>");
    writeListTVHere(rs);
    rs.page("<p align='" + align + "' class='links'><strong>");
    c.openFont();
    rs.page("<a href='" + base + "searchall.htm' class='links'>ПОИСК В СЕТИ</a><br>");
    rs.page("<a href='" + base + "pagerfrm.htm' class='links'>ПЕЙДЖЕРГЕЙТ</a><br>");
    rs.page("<a href='" + base + "bestpage.htm' class='links'>ССЫЛКА ДНЯ</a><br>");
    rs.page("<a href='" + base + "goroscope.htm' class='links'>ГОРОСКОП</a><br>");
    rs.page("<a href='" + rs.config.get("NavigatePrefix") + rs.config.get("WeatherStationBase") +
            rs.settings.text(SettingKey::WeatherURL) + ".html' class='links'>ПОГОДА</a><br>");
    rs.page("<a href='" + base + "kitchenfrm.htm' class='links'>КУХНЯ</a>");
    c.fontLine("</font>");
    rs.page("</strong></p>");
    c.twoEmptyLines();
    rs.page("<p align='" + align + "' class='MyLinks'><strong>");
    c.openFont();
    rs.log("Считывание личных ссылок");
    TakeLinks(rs, rs.AppDir);
    c.fontLine("</font></strong>");
    rs.page("</td></tr></table>");
    rs.page("</td>");
}

void writeCell(RunState& rs, const DayPageInputs& in) {
    rs.log("Обрабатывается блок CellMain.");
    rs.log("Resolution=" + numberItem(ScreenWidth(rs)));
    const std::string userFontSize = rs.settings.numberText(SettingKey::UserFontSize);
    rs.log("UserFontSize=" + userFontSize);
    const CellContext c{rs, in, equalsNumber(userFontSize, 0), BaseFontSize(rs), rs.today()};
    const int infoWidth = InfoWidth(rs);

    rs.page("<td width='" + std::to_string(infoWidth) + "' valign='top'>");
    rs.page("<table border='0' width='100%' height='100%' cellspacing='5' cellpadding='5'>");
    rs.page("<tr><td width='100%' valign='top'><p align='center'>");
    c.openFont();
    rs.page("<a href='" + rs.config.get("MakerHomeAddress") + "' class='Links'>" +
            std::string(kMakerText) + "</a><a href='mailto:" + rs.config.get("SupportMailAddress") +
            "' class='Links'>Please contact us.</a>");
    c.fontLine("</font>");

    if (compactDateBlock(rs))
        writeCompactDate(c);
    else
        writeIllustratedDate(c);
    if (!rs.SafeMode)
        writeDayInformation(c);
    if (rs.settings.isOn(SettingKey::MonthOnScreen))
        SmallMonth(rs, rs.PageFile);

    const std::string linksBottom = rs.settings.numberText(SettingKey::LinksBottom);
    rs.log("LinksBottom=" + linksBottom);
    if (equalsNumber(linksBottom, 0)) {
        writeLinks(c);
    } else {
        // The bottom link bar closes this cell with its own "</td>".
        writeListTVHere(rs);
        rs.page("</td></tr>");
        rs.page("</table>");
    }
}

}  // namespace

void CellMain(RunState& rs, const DayPageInputs& in) {
    try {
        writeCell(rs, in);
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "CellMain"));
    }
}

}  // namespace zorvel
