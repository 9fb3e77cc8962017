#include "pages/week_page.h"

#include <array>
#include <string>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/safe_files.h"
#include "pages/page_common.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// The date a calendar record belongs to; an engine may hand it over as text.
Date recordDate(const data::Value& value) {
    if (const auto* date = std::get_if<Date>(&value.storage()))
        return *date;
    if (const auto parsed = parseDate(value.text()))
        return *parsed;
    throw RuntimeError(err::kTypeMismatch);
}

struct WeekWriter {
    RunState& rs;
    std::array<Date, 7> days;
    // Kept for every search, so that building one needs no allocation.
    std::string criterion = {};

    template <typename... Parts>
    void line(const Parts&... parts) {
        rs.files.printParts(rs.WeekFile, {std::string_view(parts)...});
    }

    void head() {
        line("<html><head>");
        line(kCharsetMetaLine);
        line("<title>Неделька с ");
        line(formatDate(days[0], "d mmmm"), " по ");
        line(formatDate(days[6], "d mmmm"));
        for (const char* text :
             {"</title><style>", "<!--", ".MyLinks {color=#000000;text-decoration:none}",
              ".MyLinks:hover {color=#008000;text-decoration:underline}", "--></style>", "<style>",
              "<!--", ".menu {text-decoration:none}",
              ".menu:hover {color=#FF8080;text-decoration:underline}", "--></style>", "</head>"}) {
            line(text);
        }
        line(seasonBodyLine(days[0].month));
    }

    void headingRow() {
        line("<a name='top'></a>");
        line("<div align='center'><center>");
        line("<table border='0' width='100%'>");
        line("<tr>");
        for (const Date& day : days) {
            line("<td width='14%' align='center' valign='top'><a class='MyLinks' href='#",
                 formatDate(day, "w"), "'><strong>");
            line("<p><font face='Arial' size='2'><strong>", formatDate(day, "dddd"),
                 "</font></strong></p>");
            line("<p><font face='Arial' size='5'><strong>", formatDate(day, "d"),
                 "</strong></font>");
            line("</p></a></td>");
        }
        line("</tr>");
        line("</table>");
        line("</center></div>");
        line("<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>");
    }

    // The first personal date of the record's day; an empty or Null description shows as
    // nothing.
    std::string ownDate(const Date& recordDay) {
        data::Recordset& myDates = rs.myDates();
        criterion.assign("[День]=");
        appendFormattedDate(criterion, recordDay, "d");
        criterion += " and [Месяц]=";
        appendFormattedDate(criterion, recordDay, "m");
        myDates.FindFirst(criterion);
        return myDates.NoMatch() ? std::string() : myDates.field("Описание").text();
    }

    void section(const Date& day) {
        data::Recordset& calendar = rs.calendar();
        criterion.assign("[КодЗаписи]=");
        criterion += std::to_string(dayRecordCode(day));
        calendar.FindFirst(criterion);
        const std::string own = ownDate(recordDate(calendar.field("ДатаСрабатывания")));
        auto text = [&calendar](const char* name) { return calendar.field(name).text(); };

        line("<div align='center'><center>");
        line("<table border='0' width='100%'>");
        line("<tr>");
        line("<td valign='top' width='168'><table border='0' width='168'>");
        line("<tr>");
        line(
            "<td width='100%' valign='top'><p align='center'><font face='Times New Roman' "
            "size='1'><img src='images/sun.gif' width='56' height='42' alt='Солнышко всходит "
            "для тебя'><strong><br>");
        line("Восход ", text("СолнцеВосход"), "<br>");
        line("Заход ", text("СолнцеЗаход"), "<br>");
        line("Долгота дня ", text("ДолготаДня"), "</strong></font></p>");
        line(
            "<p align='center'><font face='Times New Roman' size='1'><img "
            "src='images/moon.gif' width='56' height='42' alt='Луна мешает уснуть' hspace='5' "
            "vspace='5'><strong><br>");
        line("Заход ", text("ЛунаЗаход"), "<br>");
        line("Восход ", text("ЛунаВосход"), "<br>");
        line(text("ЛунаСостояние"), "</strong></font></p>");
        line("<p><font face='Times New Roman' size='1'>Именинники:");
        line("<font color='#FF8000'><strong>", text("Именинники"), "</strong></font></font></p>");
        line("<p><font size='1'>", text("ЗнаменатДата"), "</font></p>");
        line("<p><font size='1'>", own, "</font></td>");
        line("</tr>");
        line("</table>");
        line("</td>");
        line("<td width='100%' valign='top'>");
        line("<a name='", formatDate(day, "w"), "'><h1 align='left'>",
             toUpperRu(formatDate(day, "dddd")), " <small><small>[ ",
             toUpperRu(formatDate(day, "d mmmm")), " ]</small></small></h1></a>");
        line("<p>&nbsp;</p>");
        line(
            "<font face='Times New Roman' size='2'><p align='center'></font><font "
            "color='#FF8080'><strong><blockquote>");
        line(text("ДевизДня"), "</blockquote></strong></font>");
        line(text("Текст"), "</td>");
        for (const char* closing : {"</tr>", "</table>", "</center></div>",
                                    "<p align='right'><font size='1'><a href='#top'>на "
                                    "верх-&gt;</a></font></p>",
                                    "<p>&nbsp;</p>", "<p>&nbsp;</p>"}) {
            line(closing);
        }
    }

    // The link row opens cells it never closes; browsers cope, and the page has always
    // looked so.
    void links() {
        line("<table border='0' width='100%'><tr>");
        line("<td width='16%' align='center'>");
        line("<td width='16%' align='center'>");
        line("<td width='17%' align='center'>");
        line("<td width='17%' align='center'>");
        line("<a href='file://", rs.DayPagePath, "'><font size='1'>Сегодня</font></a></td>");
        line("<td width='17%' align='center'>");
        line("<a href='file://", rs.AppDir,
             "month.htm'><font size='1'>Календарь на месяц</font></a></td>");
        line("<td width='17%' align='center'>");
        line("<a href='file://", rs.AppDir,
             "year.htm'><font size='1'>Календарь на год</font></a></td></tr></table>");
        line("</body></html>");
    }
};

// Opens the page when it is due: whenever it is missing or cut short, else once on a Monday.
bool openWhenDue(RunState& rs, const Date& today) {
    const std::string path = rs.AppDir + "week.htm";
    if (isCompletePage(path)) {
        if (weekdayNumber(today) != 2) {
            rs.log("Файл 'Неделька' не создается, так как сегодня не понедельник");
            return false;
        }
        if (formatDate(fileModifiedDate(path, rs.platform.clockShiftSeconds()), "d-m-yyyy") ==
            formatDate(today, "d-m-yyyy")) {
            rs.log("Не создавать файл 'Неделька' повторно в понедельник.");
            return false;
        }
    }
    rs.WeekFile = rs.files.openReplacing(path, Replace::kWhenComplete);
    return true;
}

}  // namespace

void Week(RunState& rs) {
    try {
        rs.log("Начало формирования файла 'Неделька'");
        const Date today = rs.today();
        if (!openWhenDue(rs, today))
            return;
        WeekWriter writer{rs, {}};
        for (std::size_t i = 0; i < writer.days.size(); ++i)
            writer.days[i] = addDays(today, static_cast<long long>(i));
        writer.head();
        writer.headingRow();
        for (const Date& day : writer.days)
            writer.section(day);
        writer.links();
        rs.files.close(rs.WeekFile);
        rs.log("Конец формировая файла 'Неделька'");
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "Week"));
    }
}

}  // namespace zorvel
