#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/text_files.h"
#include "data/database.h"
#include "platform/platform.h"
#include "run/config.h"
#include "run/settings_store.h"

namespace zorvel {

// The run state: everything one run (or one Apply of the settings window) shares between its
// procedures. It lives for the whole process and OpenAll sets it again on every call.
struct RunState {
    RunState(Platform& platformRef, SettingsStore& store)
        : platform(platformRef), settings(store, platformRef) {
        // A bad setting is told in the run log, or in the window's own one outside a run.
        settings.setWarningSink([this](std::string_view line) {
            if (files.isOpen(LogFile))
                log(line);
            else if (files.isOpen(FormLogFile)) {
                files.print(FormLogFile, line);
                files.flush(FormLogFile);
            }
        });
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    Platform& platform;
    Settings settings;
    Config config;
    TextFiles files;

    int LogFile = 0;
    int PageFile = 0;
    int MonthFile = 0;
    int WeekFile = 0;
    // The settings window's own log, when the run comes from the window.
    int FormLogFile = 0;

    std::string WinDirPath;
    std::string WallpaperDir;
    std::string DayPagePath;
    std::string AppDir;
    std::string ContentBase;
    std::string MainDbPath;
    std::string MyDatesDbPath;
    std::string SystemDbPath;

    // Makes the database engine; raises err::kCannotCreateObject when there is none. Tests replace
    // it.
    std::function<std::unique_ptr<data::DbEngine>()> engineFactory = data::createEngine;
    std::unique_ptr<data::DbEngine> DBEngine;
    std::unique_ptr<data::Workspace> DbWorkspace;
    std::unique_ptr<data::Database> MainDb;
    std::unique_ptr<data::Database> MyDatesDb;
    std::unique_ptr<data::Recordset> CalendarRs;
    std::unique_ptr<data::Recordset> MyDatesRs;
    // One read transaction per database, begun when both are open and held until the pages
    // are written (or CloseAll): the record sets open, and the pages read, under one lock.
    std::vector<std::shared_ptr<void>> DatabasesReading;
    bool SafeMode = false;

    std::string OpenCommand;

    // One line (or the open start of one) in the run log.
    void log(std::string_view text, LineEnd end = LineEnd::kEnd) {
        files.print(LogFile, text, end);
    }
    // One line (or the open start of one) in the day page.
    void page(std::string_view text, LineEnd end = LineEnd::kEnd) {
        files.print(PageFile, text, end);
    }

    void SaveSetting(SettingKey key, std::string_view value) { settings.save(key, value); }

    Date today() { return platform.now().date; }

    // The record sets, or err::kObjectNotSet when they were never opened.
    data::Recordset& calendar();
    data::Recordset& myDates();
};

}  // namespace zorvel
