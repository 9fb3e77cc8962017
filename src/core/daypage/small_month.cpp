#include "daypage/small_month.h"

#include "common/dates.h"
#include "common/errors.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

constexpr std::string_view kCell = "<td width='15%' align='center'>";

void writeHeadRow(RunState& rs, int pageFile) {
    constexpr std::string_view kNames[] = {"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СУБ", "ВСК"};
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const std::string cell = std::string(kCell) + "<font size='1' class='Names'><strong>" +
                                 std::string(kNames[i]) + "</strong></font></td>";
        if (i == 0)
            rs.files.print(pageFile, "<tr>" + cell);
        else if (i + 1 == std::size(kNames))
            rs.files.print(pageFile, cell + "</tr>");
        else
            rs.files.print(pageFile, cell);
    }
}

// The calendar holds every day once, under its date in the year 2000.
bool isHoliday(RunState& rs, const Date& day) {
    if (rs.SafeMode)
        return false;
    data::Recordset& calendar = rs.calendar();
    calendar.FindFirst("[ДатаСрабатывания]=#" +
                       formatDate(Date{2000, day.month, day.day}, "d-m-yyyy") + "#");
    return !calendar.NoMatch() && calendar.field("ПраздникВыходной").truth();
}

void writeDay(RunState& rs, int pageFile, const Date& day, int place) {
    const bool holiday = isHoliday(rs, day);
    const std::string link = "<a class='Names' href='" + rs.config.get("NavigatePrefix") +
                             rs.config.get("DayPagesBase") + formatDate(day, "mmdd") + ".htm'>";
    const std::string number = std::to_string(day.day);
    rs.files.print(pageFile, kCell);
    if (place % 7 == 6) {
        rs.files.print(pageFile, link + "<font size='1' class='devis'><strong>" + number +
                                     "</font></strong></a></td>");
        rs.files.print(pageFile, "</tr><tr>");
    } else {
        rs.files.print(pageFile, link + "<font size='1' color='" +
                                     std::string(holiday ? "#FF0000" : "") + "'><strong>" + number +
                                     "</font></strong></a></td>");
    }
}

}  // namespace

void SmallMonth(RunState& rs, int pageFile) {
    try {
        const Date today = rs.today();
        const Date first{today.year, today.month, 1};
        const int mondayBased = (weekdayNumber(first) + 5) % 7 + 1;
        rs.files.print(pageFile, "<table border='0' cellspacing='0'>");
        writeHeadRow(rs, pageFile);
        rs.files.print(pageFile, "<tr>");
        for (int i = 1; i < mondayBased; ++i)
            rs.files.print(pageFile, std::string(kCell) + "&nbsp;</td>");
        int place = mondayBased - 1;
        for (int d = 1; d <= daysInMonth(today.year, today.month); ++d)
            writeDay(rs, pageFile, Date{today.year, today.month, d}, place++);
        rs.files.print(pageFile, "</table>");
    } catch (const std::exception& caught) {
        const RuntimeError error = toRuntimeError(caught);
        rs.log(std::to_string(error.number()) + ": " + error.description() + ". MonthOnScreen");
    }
}

}  // namespace zorvel
