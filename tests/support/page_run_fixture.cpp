#include "page_run_fixture.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace zorvel::testing {

namespace fs = std::filesystem;

PageRunTest::PageRunTest() : store(dir / "config/Main.ini"), rs(platform, store) {
    platform.folder = app();
    platform.settings = store.file();
    fs::create_directories(app());
    rs.config = Config::load(app());
    rs.AppDir = app().string() + "/";
    rs.DayPagePath = (dir / "wallpaper/Zorvel.htm").string();
    rs.LogFile = rs.files.openForOutput(app() / "log.txt");
    rs.CalendarRs = calendarRecordset();
    rs.MyDatesRs = myDatesRecordset({});
}

void PageRunTest::setPersonalDates(const std::vector<PersonalDate>& dates) {
    rs.MyDatesRs = myDatesRecordset(dates);
}

std::string PageRunTest::log() {
    rs.files.flush(rs.LogFile);
    return readCp1251Lines(app() / "log.txt");
}

std::string PageRunTest::page(std::string_view name) const {
    return readCp1251Lines(app() / name);
}

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

}  // namespace

void PageRunTest::expectGolden(std::string_view name) const {
    const fs::path golden = fs::path(ZORVEL_TEST_DATA_DIR) / "core/pages/golden" / name;
    std::string actual = page(name);
    // The day page path lies outside the program folder, so the order does not matter.
    replaceAll(actual, rs.DayPagePath, "{DayPagePath}");
    replaceAll(actual, rs.AppDir, "{AppDir}");
    if (std::getenv("ZORVEL_UPDATE_GOLDEN") != nullptr)
        writeFile(golden, actual);
    EXPECT_EQ(actual, readFile(golden)) << "golden copy: " << golden;
}

void setModifiedDate(const fs::path& path, const Date& date) {
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

}  // namespace zorvel::testing
