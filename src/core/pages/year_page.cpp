#include "pages/year_page.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "common/byte_reader.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/whole_files.h"
#include "pages/page_common.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// Days marked red: holidays[month][day].
using HolidayTable = std::array<std::array<bool, 32>, 13>;

// The last line of a finished page names its year; a page cut short by an error lacks it and
// is built again on the next run.
std::string yearMarker(int year) {
    return "<!-- zorvel-year " + std::to_string(year) + " -->";
}

// A page that cannot be read shows no year and is built again. Ours end with the marker, so
// the end of the file is looked at first.
bool showsYear(const std::string& path, int year) {
    const std::string marker = yearMarker(year);
    constexpr std::size_t kTail = 256;
    if (const auto tail = readFileTail(path, kTail);
        tail && tail->find(marker) != std::string::npos)
        return true;
    std::string content;
    try {
        ByteReader reader(path);
        for (std::string_view chunk = reader.chunk(); !chunk.empty(); chunk = reader.chunk())
            content.append(chunk);
    } catch (const std::exception&) {
        return false;
    }
    // The page is full of "<": a plain search would compare at each of them.
    return std::search(content.begin(), content.end(),
                       std::boyer_moore_horspool_searcher(marker.begin(), marker.end())) !=
           content.end();
}

// One pass over the calendar table rather than a search per day of the year.
HolidayTable readHolidays(RunState& rs) {
    HolidayTable holidays{};
    if (rs.SafeMode)
        return holidays;
    data::Recordset& calendar = rs.calendar();
    for (calendar.MoveFirst(); !calendar.EOF_(); calendar.MoveNext()) {
        const data::Value date = calendar.field("ДатаСрабатывания");
        const auto* day = std::get_if<Date>(&date.storage());
        const auto parsed = day ? std::optional<Date>(*day) : parseDate(date.text());
        if (parsed && calendar.field("ПраздникВыходной").truth())
            holidays[static_cast<std::size_t>(parsed->month)]
                    [static_cast<std::size_t>(parsed->day)] = true;
    }
    return holidays;
}

struct YearWriter {
    RunState& rs;
    int file;
    Date today;
    HolidayTable holidays;

    void line(const std::string& text) { rs.files.print(file, text); }

    void head() {
        const std::string year = std::to_string(today.year);
        line("<html><head>");
        line(kCharsetMetaLine);
        line("<title>Календарь на " + year + " год</title>");
        line("<link rel='stylesheet' type='text/css' href='default.css'>");
        line("</head>");
        line(seasonBodyLine(today.month));
        line("<h1 align='center'><a name='top'></a>Календарь на " + year + " год</h1>");
        line("<div align='center'><center><table border='0' cellspacing='10'>");
    }

    void month(int number) {
        const std::string name = monthNameNominative(number);
        const std::string caption =
            number == today.month ? "<a href='month.htm'>" + name + "</a>" : name;
        line(
            "<td valign='top'><table border='1' bordercolor='#008040' cellspacing='0' "
            "width='200'>");
        line("<tr><th colspan='7'>" + caption + "</th></tr>");
        line(
            "<tr><td>ПН</td><td>ВТ</td><td>СР</td><td>ЧТ</td><td>ПТ</td><td>СБ</td>"
            "<td>ВС</td></tr>");
        // Monday 1 … Sunday 7.
        const int first = (weekdayNumber(Date{today.year, number, 1}) + 5) % 7 + 1;
        std::string row = "<tr>";
        for (int cell = 1; cell < first; ++cell)
            row += "<td>&nbsp;</td>";
        const int last = daysInMonth(today.year, number);
        for (int day = 1; day <= last; ++day) {
            const bool sunday = weekdayNumber(Date{today.year, number, day}) == 1;
            const std::string digits = std::to_string(day);
            const bool red =
                sunday || holidays[static_cast<std::size_t>(number)][static_cast<std::size_t>(day)];
            row += "<td align='center'>" +
                   (red ? "<font color='#FF0000'>" + digits + "</font>" : digits) + "</td>";
            if (sunday || day == last) {
                for (int cell = (weekdayNumber(Date{today.year, number, day}) + 5) % 7 + 1;
                     cell < 7; ++cell) {
                    row += "<td>&nbsp;</td>";
                }
                line(row + "</tr>");
                row = "<tr>";
            }
        }
        line("</table></td>");
    }

    void months() {
        for (int number = 1; number <= 12; ++number) {
            if (number % 3 == 1)
                line("<tr>");
            month(number);
            if (number % 3 == 0)
                line("</tr>");
        }
        line("</table></center></div>");
    }

    void links() {
        line("<table border='0' width='100%'><tr>");
        line("<td width='33%' align='center'><a href='file://" + rs.DayPagePath +
             "'>Сегодня</a></td>");
        line("<td width='33%' align='center'><a href='month.htm'>Календарь на месяц</a></td>");
        line("<td width='34%' align='center'><a href='week.htm'>Неделька</a></td>");
        line("</tr></table>");
        line("</body></html>");
        line(yearMarker(today.year));
    }
};

}  // namespace

void YearPage(RunState& rs) {
    try {
        const Date today = rs.today();
        const std::string path = rs.AppDir + "year.htm";
        if (plainFileExists(path) && showsYear(path, today.year))
            return;
        const HolidayTable holidays = readHolidays(rs);
        YearWriter writer{rs, rs.files.openReplacing(path, Replace::kWhenComplete), today,
                          holidays};
        writer.head();
        writer.months();
        writer.links();
        rs.files.close(writer.file);
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "YearPage"));
    }
}

}  // namespace zorvel
