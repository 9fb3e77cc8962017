#include "pages/month_page.h"

#include <string>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/safe_files.h"
#include "desktop/boot_logo.h"
#include "pages/page_common.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

constexpr const char* kCell = "<td width='15%' align='center'>";
constexpr const char* kRed = "color='#FF0000'";
constexpr const char* kDayStart = "<blockquote><p><b>";
constexpr const char* kDayNumberEnd = "</b> — ";

struct MonthWriter {
    RunState& rs;
    Date today;
    // Kept for every search, so that building one needs no allocation.
    std::string criterion = {};

    template <typename... Parts>
    void line(const Parts&... parts) {
        rs.files.printParts(rs.MonthFile, {std::string_view(parts)...});
    }

    // The calendar record of a day of this month, found in the year 2000 the table keeps.
    data::Recordset& findDay(int day) {
        data::Recordset& calendar = rs.calendar();
        criterion.assign("[ДатаСрабатывания]=#");
        appendFormattedDate(criterion, Date{2000, today.month, day}, "d-m-yyyy");
        criterion += '#';
        calendar.FindFirst(criterion);
        return calendar;
    }

    void head() {
        const std::string monthName = toUpperRu(formatDate(today, "mmmm"));
        const std::string year = formatDate(today, "yyyy");
        line("<html><head>");
        line(kCharsetMetaLine);
        line("<title>Календарь на ", monthName, " ", year, " года</title></head>");
        line(seasonBodyLine(today.month));
        line("<h1 align='center'><a name='top'></a>Календарь на<br>", monthName, " ", year,
             " года</h1>");
    }

    void grid() {
        line(
            "<div align='center'><center><table border='2' width='460' bordercolor='#008040' "
            "cellspacing='0'>");
        line("<tr><td width='15%' align='center'><strong>ПН</strong></td>");
        for (const char* head : {"ВТ", "СР", "ЧТ", "ПТ", "СУБ"})
            line(kCell, "<strong>", head, "</strong></td>");
        line("<td width='15%' align='center'><strong>ВСК</strong></td></tr>");
        line("<tr>");
        // Monday 1 … Sunday 7.
        const int firstWeekday = (weekdayNumber(Date{today.year, today.month, 1}) + 5) % 7 + 1;
        for (int cell = 1; cell < firstWeekday; ++cell)
            line(kCell, "&nbsp;</td>");
        for (int day = 1; day <= daysInMonth(today.year, today.month); ++day)
            dayCell(day);
        line("</table></center></div>");
        line("<blockquote><p>&nbsp;</p></blockquote>");
    }

    void dayCell(int day) {
        const std::string number = std::to_string(day);
        if (weekdayNumber(Date{today.year, today.month, day}) == 1) {
            line(kCell, "<font size='7' ", kRed, "><strong>", number, "</strong></font></td>");
            line("</tr><tr>");
            return;
        }
        const bool holiday = !rs.SafeMode && findDay(day).field("ПраздникВыходной").truth();
        line(kCell, "<font size='7' ", holiday ? kRed : "", "><strong>", number,
             "</strong></font></td>");
    }

    // The first personal date of a day; an empty or Null description shows as nothing.
    std::string ownDate(int day) {
        data::Recordset& myDates = rs.myDates();
        criterion.assign("[День]=");
        criterion += std::to_string(day);
        criterion += " and [Месяц]=";
        criterion += std::to_string(today.month);
        myDates.FindFirst(criterion);
        return myDates.NoMatch() ? std::string() : myDates.field("Описание").text();
    }

    // Every day this month has in a leap year, so 29 February is listed in any year. A day's
    // entry starts with its number.
    template <typename WriteDay>
    void forEachListedDay(WriteDay writeDay) {
        for (int day = 1; day <= daysInMonth(2000, today.month); ++day)
            writeDay(day, std::to_string(day));
    }

    void lists() {
        line("<H1 align='center'>Знаменательные даты</h1>");
        forEachListedDay([this](int day, std::string_view number) {
            const std::string notable = findDay(day).field("ЗнаменатДата").text();
            const std::string own = ownDate(day);
            line(kDayStart, number, kDayNumberEnd, notable);
            if (own.empty())
                line("</p></blockquote>");
            else
                line(" | <b> ", own, "</b></p></blockquote>");
        });
        line("<blockquote><p>&nbsp;</p></blockquote>");
        line("<H1 align='center'>Именинники</h1>");
        forEachListedDay([this](int day, std::string_view number) {
            line(kDayStart, number, kDayNumberEnd, findDay(day).field("Именинники").text());
            line("</p></blockquote>");
        });
    }

    void links() {
        line(
            "<table border='0' width='100%'><tr><td width='33%'><h5 align='center'><a "
            "href='file://",
            rs.DayPagePath, "'><strong>СЕГОДНЯШНИЙ ДЕНЬ</strong></a></h5></td>");
        line(
            "<td width='33%'><h5 align='center'><a href='year.htm'><strong>Календарь на "
            "год</strong></a></h5></td>");
        line(
            "<td width='34%'><h5 align='center'><a href='#top'><strong>НА "
            "ВЕРХ</strong></a></h5></td></tr></table>");
        line("</body></html>");
    }
};

// Opens the page when it is due, swapping the boot logo on the same occasion; false when the
// complete page of this month is already there (one cut short is built again).
bool openWhenDue(RunState& rs, const Date& today) {
    const std::string path = rs.AppDir + "month.htm";
    if (plainFileExists(path)) {
        if (isCompletePage(path) &&
            formatDate(fileModifiedDate(path, rs.platform.clockShiftSeconds()), "mm-yyyy") ==
                formatDate(today, "mm-yyyy")) {
            rs.log("Повторно файл на месяц не создается");
            return false;
        }
        rs.MonthFile = rs.files.openReplacing(path, Replace::kWhenComplete);
        rs.log("Раз в месяц поменять заставку Windows");
        ReplaceWinLogo(rs);
        return true;
    }
    rs.log("При первом запуске поменять заставку Windows");
    ReplaceWinLogo(rs);
    rs.MonthFile = rs.files.openReplacing(path, Replace::kWhenComplete);
    return true;
}

}  // namespace

void NewMonth(RunState& rs) {
    try {
        const Date today = rs.today();
        if (!openWhenDue(rs, today))
            return;
        MonthWriter writer{rs, today};
        writer.head();
        writer.grid();
        if (!rs.SafeMode)
            writer.lists();
        writer.links();
        rs.files.close(rs.MonthFile);
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "NewMonth"));
    }
}

}  // namespace zorvel
