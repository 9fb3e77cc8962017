#include "daypage/day_calendar.h"

#include <string>

#include "common/errors.h"
#include "common/html_text.h"
#include "common/paths.h"
#include "common/screen_units.h"
#include "common/values.h"
#include "daypage/cell_main.h"
#include "daypage/link_bars.h"
#include "daypage/picture_cells.h"
#include "desktop/picture_rotation.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kStyleLink = "<link rel='stylesheet' type='text/css' href='file:///";

// The settings one build reads once and uses in several stages.
struct PageSettings {
    bool fullScreen = false;
    std::string internalPicture;
    double background = 0;
    std::string textureFile;
    std::string resize;
    std::string screenWidthText;
    std::string screenHeightText;
};

void appendPersonalDates(RunState& rs, DayPageInputs& in) {
    const int days = rs.settings.int16(SettingKey::Reminder);
    const Date today = rs.today();
    data::Recordset& myDates = rs.myDates();
    std::string lastDescription;
    for (int i = 0; i <= days; ++i) {
        const Date date = addDays(today, i);
        myDates.FindFirst("[День]=" + std::to_string(date.day) +
                          " and [Месяц]=" + std::to_string(date.month));
        if (myDates.NoMatch())
            continue;
        // An empty description announces nothing and must not hide a repeat around it.
        const std::string description = myDates.field("Описание").text();
        if (description.empty())
            continue;
        if (description != lastDescription) {
            in.myDateReminder +=
                (i == 0 ? "" : formatDate(date, "d mmmm") + " ") + description + ". ";
        }
        lastDescription = description;
    }
    myDates.Close();
}

void findTodayAndPersonalDates(RunState& rs, DayPageInputs& in) {
    in.myDateReminder.clear();
    if (rs.SafeMode)
        return;
    const std::string code = std::to_string(dayRecordCode(rs.today()));
    data::Recordset& calendar = rs.calendar();
    rs.log("[КодЗаписи]=" + code + ". Записей ", LineEnd::kOpen);
    calendar.MoveLast();
    rs.log(numberItem(calendar.RecordCount()));
    calendar.MoveFirst();
    calendar.FindFirst("[КодЗаписи]=" + code);
    if (calendar.NoMatch()) {
        rs.log("НЕВЕРНАЯ ДАТА!");
        rs.SafeMode = true;
    }
    appendPersonalDates(rs, in);
}

void writeCommentHeader(RunState& rs) {
    rs.page("<html><!--");
    rs.page("Файл автоматически создается программой 'Настольный календарь Zorvel [" +
            rs.config.get("ProgramSiteAddress") + "]'" + std::string(kCrLf));
    rs.page(rs.ContentBase + std::string(kCrLf));
    rs.page(kCrLf);
    rs.page("//-->");
    // The blank lines push the page's markup out of sight when the file is viewed as text.
    for (int i = 0; i < 51; ++i)
        rs.page(kCrLf);
}

void readPictureSettings(RunState& rs, PageSettings& s, DayPageInputs& in) {
    s.fullScreen = rs.settings.isOn(SettingKey::FullScreenPicture);
    rs.log("FullScreen=" + boolText(s.fullScreen));
    s.internalPicture = rs.settings.numberText(SettingKey::InternalPicture);
    in.period = rs.settings.numberText(SettingKey::Period);
    rs.log("Period=" + in.period);
    in.pictureFile = rs.settings.text(SettingKey::PictureFileName);
    in.pictureDir = rs.settings.text(SettingKey::PictureDirectory);
    in.lastDate = rs.settings.text(SettingKey::LastDate);
    if (parseDate(in.lastDate)) {
        rs.log("LastDate=" + in.lastDate);
    } else {
        rs.log("Проблема с датой! LastDate=" + in.lastDate);
        in.lastDate = shortDate(rs.today());
        rs.SaveSetting(SettingKey::LastDate, in.lastDate);
    }
    in.infoLeft = rs.settings.numberText(SettingKey::Left);
    rs.log("LeftAlign=" + in.infoLeft);
    const std::string background = rs.settings.numberText(SettingKey::BackGround);
    rs.log("BackGround=" + background);
    s.background = toNumber(background);
    in.backColor = rs.settings.text(SettingKey::BackColor);
    rs.log("DesktopBackColor=" + in.backColor);
    s.textureFile = rs.settings.text(SettingKey::BackGroundTextureFile);
    rs.log("BackGroundTextureFile=" + s.textureFile);
    if (in.pictureDir.empty())
        in.pictureDir = rs.AppDir + "picts";
    rs.log("PictureDirectory=" + in.pictureDir);
}

void workOutPictureSize(RunState& rs, PageSettings& s) {
    if (rs.settings.isOn(SettingKey::AutoResolution)) {
        const ScreenSize screen = rs.platform.screenSize();
        s.screenWidthText = formatSingle(static_cast<float>(screen.widthTwips) / kTwipsPerPixel);
        s.screenHeightText = formatSingle(static_cast<float>(screen.heightTwips) / kTwipsPerPixel);
        return;
    }
    const double resolution = rs.settings.number(SettingKey::Resolution);
    if (resolution == 640) {
        s.screenWidthText = "640";
        s.screenHeightText = "480";
    } else if (resolution == 800) {
        s.screenWidthText = "800";
        s.screenHeightText = "600";
    } else if (resolution == 1024) {
        s.screenWidthText = "1024";
        s.screenHeightText = "768";
    } else {
        s.screenWidthText = "100%";
        s.screenHeightText = "100%";
    }
}

void storePictureChange(RunState& rs, const DayPageInputs& in) {
    rs.SaveSetting(SettingKey::LastDate, shortDate(rs.today()));
    rs.SaveSetting(SettingKey::PictureFileName, in.pictureFile);
    rs.SaveSetting(SettingKey::PictureDirectory, in.pictureDir);
}

void decidePicture(RunState& rs, DayPageInputs& in) {
    if (!hasOrdinaryFile(in.pictureDir)) {
        rs.log("Нет файлов с картинками: " + in.pictureDir);
        return;
    }
    const double period = toNumber(in.period);
    if (period > 0) {
        const auto lastDate = parseDate(in.lastDate);
        const long long days = lastDate ? daysBetween(*lastDate, rs.today()) : 0;
        // A last change in the future means the clock was set back: change at once.
        if (static_cast<double>(days) >= period || days < 0) {
            in.pictureFile = GetPictsFromList(rs);
            storePictureChange(rs, in);
        }
    }
    if (in.pictureFile.empty()) {
        rs.log("Если имя картинки не задано, то выбрать любую из каталога");
        in.pictureFile = GetPictsFromList(rs);
    }
    rs.log("PictureFileName=" + in.pictureFile);
}

std::string styleSheetLine(RunState& rs, const PageSettings& s, const DayPageInputs& in) {
    const std::string link(kStyleLink);
    if (s.fullScreen) {
        const std::string base = cutBeforeFirstDot(in.pictureFile);
        if (!base.empty() && plainFileExists(in.pictureDir + base + ".css"))
            return link + fileUrlPath(in.pictureDir + base + ".css") + "'>";
        return link + rs.AppDir + "default.css'>";
    }
    if (s.background == 0)
        return link + rs.AppDir + "default.css'>";
    if (s.background == 1)
        return link + rs.AppDir + "black.css'>";
    if (s.background == 2)
        return link + rs.AppDir + "color.css'>";
    if (s.background == 3) {
        const std::string base = cutBeforeFirstDot(s.textureFile);
        if (plainFileExists(base + ".css"))
            return link + fileUrlPath(base + ".css") + "'>";
        return link + rs.AppDir + "texture.css'>";
    }
    return {};
}

void writeHead(RunState& rs, PageSettings& s, const DayPageInputs& in) {
    rs.page("<!-- Верхняя таблица данных //-->" + std::string(kCrLf));
    rs.page(kCrLf);
    rs.page("<head>");
    rs.page("<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>");
    rs.page("<title>" + formatDate(rs.today(), "d mmmm yyyy") +
            " г. &nbsp;&nbsp;&nbsp; Zorvel -- настольный календарь [" +
            rs.config.get("ProgramSiteAddress") + "]</title>");
    if (const std::string line = styleSheetLine(rs, s, in); !line.empty())
        rs.page(line);
    rs.page("</head>");
    s.resize = rs.settings.numberText(SettingKey::Resize);
    rs.log("ReSize=" + s.resize);
}

std::string seasonalPicture(int month) {
    if (month == 12 || month <= 2)
        return "images/back-winter.jpg'";
    if (month <= 5)
        return "images/back-spring.gif'";
    if (month <= 8)
        return "images/back-summer.jpg'";
    return "images/back-autumn.jpg'";
}

std::string bodyOpening(RunState& rs, const PageSettings& s, const DayPageInputs& in,
                        bool stretched) {
    const std::string picture = fileUrlPath(in.pictureDir + in.pictureFile);
    if (s.fullScreen && !stretched) {
        const bool centred = rs.settings.isOn(SettingKey::CenterWallpaper);
        return "<body background='file:///" + picture + "'" + (centred ? " class='body'" : "");
    }
    if (s.fullScreen)
        return "<body class='body'";
    if (s.background == 0)
        return "<body background='file:///" + rs.AppDir + seasonalPicture(rs.today().month);
    if (s.background == 1)
        return "<body background='file:///" + rs.AppDir + "images/back-black.jpg'";
    if (s.background == 2)
        return "<body bgcolor='" + in.backColor + "'";
    if (s.background == 3)
        return "<body background='" + fileUrlPath(s.textureFile) + "'";
    return {};
}

void writeBody(RunState& rs, const PageSettings& s, const DayPageInputs& in) {
    const bool stretched = toNumber(s.resize) == 1;
    rs.page(bodyOpening(rs, s, in, stretched), LineEnd::kOpen);
    rs.page(" topmargin='0' leftmargin = '0'>");
    if (stretched) {
        rs.page("<img src='file:///" + fileUrlPath(in.pictureDir + in.pictureFile) +
                "' height=" + s.screenHeightText + " width=" + s.screenWidthText +
                " STYLE='position:absolute; left:0; top:0; z-index:-1'>");
    }
    if (toNumber(s.internalPicture) != 1) {
        rs.page("<table border='0' width='100%' height='100%' cellpadding='2' cellspacing='2'>");
    } else {
        rs.page("<table border='0' width='100%' height='100%' cellpadding='0' cellspacing='0'>");
    }
    rs.page("<tr>");
}

void writeCells(RunState& rs, const PageSettings& s, const DayPageInputs& in) {
    if (!rs.settings.is(SettingKey::PictureOnly, 0)) {
        rs.page("<td valign='bottom' align='right'>");
        rs.page("<font face='Arial' size='2'><a class='Links' href='" +
                rs.config.get("ProgramPageAddress") + "'>Zorvel-календарь</a></font>");
        return;
    }
    const bool builtInPicture = toNumber(s.internalPicture) == 1;
    if (toNumber(in.infoLeft) != 0) {
        CellMain(rs, in);
        // A full-screen picture is the page background: no picture cell beside the info.
        if (!builtInPicture || s.fullScreen)
            CellNoPicture(rs);
        else
            CellInternalPicture(rs, in);
    } else {
        if (!builtInPicture)
            CellNoPicture(rs);
        else
            CellInternalPicture(rs, in);
        CellMain(rs, in);
    }
    if (rs.settings.isOn(SettingKey::LinksBottom))
        DownLinks(rs);
}

void writeEnd(RunState& rs) {
    rs.log("Вывод тегов закрытия в конец файла.");
    rs.page("</tr>");
    rs.page("</table>");
    rs.page("</body>");
    rs.page("</html>");
}

}  // namespace

DayPageInputs DayCalendar(RunState& rs) {
    DayPageInputs in;
    try {
        findTodayAndPersonalDates(rs, in);
        writeCommentHeader(rs);
        PageSettings settings;
        readPictureSettings(rs, settings, in);
        workOutPictureSize(rs, settings);
        if (in.pictureDir.back() != '/')
            in.pictureDir += '/';
        decidePicture(rs, in);
        rs.log("Начало вывода информации в файл.");
        writeHead(rs, settings, in);
        writeBody(rs, settings, in);
        writeCells(rs, settings, in);
        writeEnd(rs);
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "DayCalendar"));
    }
    return in;
}

}  // namespace zorvel
