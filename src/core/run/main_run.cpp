#include "run/main_run.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/values.h"
#include "daypage/day_calendar.h"
#include "desktop/desktop_picture.h"
#include "pages/month_page.h"
#include "pages/week_page.h"
#include "pages/year_page.h"
#include "run/run_environment.h"
#include "run/run_state.h"
#include "sky/sky_refresh.h"

namespace zorvel {
namespace {

void storePictureMode(RunState& rs, std::string_view fullScreen, std::string_view internal,
                      std::string_view none) {
    // One write: a run killed meanwhile must not leave two picture modes switched on.
    rs.settings.saveAll({{SettingKey::FullScreenPicture, fullScreen},
                         {SettingKey::InternalPicture, internal},
                         {SettingKey::NoPicture, none}});
}

void openDayPage(RunState& rs) {
    rs.OpenCommand = rs.platform.documentOpener() + " \"" + rs.DayPagePath + "\"";
    rs.log("Выполняется команда открытия календаря: " + rs.OpenCommand);
    rs.platform.startProgram(rs.platform.documentOpener(), {rs.DayPagePath});
}

// A stored text that is no date cannot be today: the run counts as the first of the day.
bool isToday(RunState& rs, const std::string& stored) {
    const auto date = parseDate(stored);
    return date && *date == rs.today();
}

// Moves the day page into place as soon as it is built, so the browser opens this run's page;
// a page cut short never replaces a complete one. True when this run's complete page is there.
bool finishDayPage(RunState& rs) {
    if (!rs.files.isOpen(rs.PageFile))
        return false;
    try {
        const bool complete = rs.files.writtenCompletePage(rs.PageFile);
        return rs.files.close(rs.PageFile) && complete;
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "DayCalendar"));
        return false;
    }
}

void mainSteps(RunState& rs, std::string_view commandLine, bool& dayPageWritten) {
    if (commandLine == "/1")
        storePictureMode(rs, "1", "0", "0");
    if (commandLine == "/2")
        storePictureMode(rs, "0", "1", "0");
    if (commandLine == "/3")
        storePictureMode(rs, "0", "0", "1");

    OpenAll(rs);
    rs.log("SafeMode=" + boolText(rs.SafeMode));
    {
        // The databases' reading, begun at their open, lasts while the sky columns are checked
        // and the pages are written: they read hundreds of fields.
        const auto reading = std::exchange(rs.DatabasesReading, {});
        // A rewrite of the sky columns ends the reading for its own transaction and opens it
        // again after itself.
        sky::KeepSkyCurrent(rs);
        // The pages read their settings as they stand now, as they read the databases.
        const SettingsStore::SteadyReads steady(rs.settings.store());
        rs.log("Вызов формирования календаря на недельку");
        Week(rs);
        rs.log("Вызов формирования календаря на месяц");
        NewMonth(rs);
        YearPage(rs);
        rs.log("------Начало формирования страницы календаря------");
        DayCalendar(rs);
    }
    dayPageWritten = finishDayPage(rs);
    rs.log("Формирование файла календаря завершено.");

    if (isToday(rs, rs.settings.text(SettingKey::FirstStartDate))) {
        if (rs.settings.isOn(SettingKey::AllwaysShow))
            openDayPage(rs);
    } else {
        if (rs.settings.isOn(SettingKey::StartupShowIE))
            openDayPage(rs);
        rs.SaveSetting(SettingKey::FirstStartDate, shortDate(rs.today()));
    }
    DesktopPicture(rs);
    CloseAll(rs);
}

}  // namespace

RunOutcome Main(RunState& rs, std::string_view commandLine) {
    if (commandLine == "/p") {
        rs.platform.showSettingsWindow();
        return RunOutcome::kDone;
    }
    bool dayPageWritten = false;
    try {
        mainSteps(rs, commandLine, dayPageWritten);
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        rs.platform.showMessage(
            MessageBox{"Ошибка № " + std::to_string(e.number()) + ": " + e.description() +
                           ". Блок Main. Для получения помощи обращайтесь по e-mail: " +
                           rs.config.get("SupportMailAddress"),
                       "Ошибка", MessageIcon::kCritical, MessageButtons::kOk});
    }
    return dayPageWritten ? RunOutcome::kDone : RunOutcome::kDayPageNotWritten;
}

void CloseAll(RunState& rs) {
    rs.DatabasesReading.clear();
    try {
        if (!rs.SafeMode) {
            if (!rs.CalendarRs || !rs.MainDb || !rs.MyDatesDb || !rs.DbWorkspace) {
                throw RuntimeError(err::kObjectNotSet);
            }
            rs.CalendarRs->Close();
            rs.MainDb->Close();
            rs.MyDatesDb->Close();
            rs.DbWorkspace->Close();
        }
        rs.log("Конец работы. Все закрывается.");
        rs.files.closeAll();
    } catch (const std::exception& caught) {
        if (rs.files.isOpen(rs.LogFile))
            rs.log(errorLine(toRuntimeError(caught), "CloseAll"));
    }
}

}  // namespace zorvel
