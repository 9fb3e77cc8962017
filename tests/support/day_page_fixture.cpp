#include "day_page_fixture.h"

namespace zorvel::testing {

namespace fs = std::filesystem;

DayPageFixture::DayPageFixture() {
    platform.folder = appFolder();
    platform.settings = dir.path() / "config/Main.ini";
    fs::create_directories(pictureFolder());
    store = std::make_unique<SettingsStore>(platform.settings);
    rs = std::make_unique<RunState>(platform, *store);
    rs->AppDir = appFolder().string() + "/";
    rs->ContentBase = "file:///" + rs->AppDir + "content/";
    rs->LogFile = rs->files.openForOutput(appFolder() / "log.txt");
    rs->DayPagePath = (appFolder() / "Zorvel.htm").string();
    rs->PageFile = rs->files.openForOutput(rs->DayPagePath);
    rs->CalendarRs = calendarRecordset();
    rs->MyDatesRs = myDatesRecordset({});
    rs->config.set("ProgramSiteAddress", "https://zorvel.example.org/");
    rs->config.set("ProgramPageAddress", "https://zorvel.example.org/calendar.htm");
    rs->config.set("MakerHomeAddress", "https://maker.example.org/");
    rs->config.set("SupportMailAddress", "support@zorvel.example.org");
    rs->config.set("NavigatePrefix", "https://go.example.org/?");
    rs->config.set("DayPagesBase", "https://days.example.org/");
    rs->config.set("WeatherStationBase", "https://weather.example.org/station/");
}

void DayPageFixture::set(std::string_view key, std::string_view value) {
    store->save(key, value);
}

std::optional<std::string> DayPageFixture::setting(std::string_view key) {
    return store->read(key);
}

void DayPageFixture::setPersonalDates(const std::vector<PersonalDate>& dates) {
    rs->MyDatesRs = myDatesRecordset(dates);
}

void DayPageFixture::addFile(std::string_view name) {
    addFile(pictureFolder(), name);
}

void DayPageFixture::addFile(const fs::path& folder, std::string_view name) {
    writeFile(folder / name, "");
}

void DayPageFixture::restartPage() {
    rs->files.close(rs->PageFile);
    rs->PageFile = rs->files.openForOutput(rs->DayPagePath);
    rs->MyDatesRs = myDatesRecordset({});
}

std::string DayPageFixture::page() {
    rs->files.flush(rs->PageFile);
    return readCp1251Lines(rs->DayPagePath);
}

std::string DayPageFixture::log() {
    rs->files.flush(rs->LogFile);
    return readCp1251Lines(appFolder() / "log.txt");
}

std::string DayPageFixture::portablePage() {
    std::string text = page();
    const std::string app = rs->AppDir;
    for (std::size_t pos = text.find(app); pos != std::string::npos;
         pos = text.find(app, pos + 6)) {
        text.replace(pos, app.size(), "{APP}/");
    }
    return text;
}

}  // namespace zorvel::testing
