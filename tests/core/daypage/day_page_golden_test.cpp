#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/cp1251.h"
#include "day_page_fixture.h"
#include "daypage/day_calendar.h"
#include "param_name.h"

// Whole day pages for a few fixed dates and settings, compared byte for byte (windows-1251,
// CR LF) with the files in golden/, the program folder written as "{APP}/". After a deliberate
// change of the page, ZORVEL_UPDATE_GOLDEN=1 rewrites them; review the difference before
// committing.
namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::DayPageFixture;
using testing::PersonalDate;

const fs::path kGoldenDir = fs::path(ZORVEL_TEST_DATA_DIR) / "core/daypage/golden";

struct GoldenCase {
    const char* name;
    Date today;
    std::vector<std::pair<const char*, const char*>> settings;
};

class DayPageGoldenTest : public ::testing::TestWithParam<GoldenCase>, public DayPageFixture {
  protected:
    // The page's bytes with the program folder made portable.
    std::string pageBytes() {
        rs->files.flush(rs->PageFile);
        std::string bytes = testing::readFile(rs->DayPagePath);
        const std::string app = rs->AppDir;
        for (std::size_t pos = bytes.find(app); pos != std::string::npos;
             pos = bytes.find(app, pos + 1)) {
            bytes.replace(pos, app.size(), "{APP}/");
        }
        return bytes;
    }
};

TEST_P(DayPageGoldenTest, PageMatchesTheGoldenFile) {
    const GoldenCase& c = GetParam();
    platform.clock.date = c.today;
    addFile("a.jpg");
    addFile("b.gif");
    addFile("notes.txt");
    setPersonalDates({{c.today.day, c.today.month, data::Value(std::string("День рождения Ани"))},
                      {addDays(c.today, 2).day, addDays(c.today, 2).month,
                       data::Value(std::string("Годовщина свадьбы"))}});
    set("NoRandom", "1");
    for (const auto& [key, value] : c.settings)
        set(key, value);
    DayCalendar(*rs);
    const std::string actual = pageBytes();
    const fs::path golden = kGoldenDir / (std::string(c.name) + ".htm");
    if (std::getenv("ZORVEL_UPDATE_GOLDEN") != nullptr)
        testing::writeFile(golden, actual);
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const std::string expected = testing::readFile(golden);
    EXPECT_EQ(cp1251ToUtf8(actual), cp1251ToUtf8(expected));
    EXPECT_EQ(actual, expected);  // the bytes themselves: code page and line ends
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DayPageGoldenTest,
    ::testing::Values(
        GoldenCase{"seasonal_illustrated",
                   {2024, 3, 5},
                   {{"Reminder", "2"}, {"PictureFileName", "a.jpg"}, {"LastDate", "05.03.2024"}}},
        GoldenCase{"builtin_picture_info_left",
                   {2024, 12, 31},
                   {{"InternalPicture", "1"},
                    {"Left", "1"},
                    {"Period", "7"},
                    {"LastDate", "24.12.2024"},
                    {"PictureFileName", "a.jpg"},
                    {"MonthOnScreen", "1"}}},
        GoldenCase{"fullscreen_stretched_links_bottom",
                   {2024, 2, 29},
                   {{"FullScreenPicture", "1"},
                    {"Resize", "1"},
                    {"AutoResolution", "0"},
                    {"Resolution", "1280"},
                    {"LinksBottom", "1"},
                    {"UserFontSize", "2"},
                    {"Period", "0"},
                    {"PictureFileName", "b.gif"},
                    {"Reminder", "0"}}},
        GoldenCase{"picture_only_colour",
                   {2024, 7, 7},
                   {{"PictureOnly", "1"}, {"BackGround", "2"}, {"BackColor", "#336699"}}}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) {
        return std::string(param.param.name);
    });

// The page as a browser meets it: built in a copy of the installed program folder, every
// local address it names must exist, and headless Chromium must show its Russian text.
class DayPageInBrowserTest : public ::testing::Test, public DayPageFixture {};

TEST_F(DayPageInBrowserTest, CyrillicTextShowsAndLocalFilesResolve) {
    const fs::path chromium = "/usr/bin/chromium";
    if (!fs::exists(chromium))
        GTEST_SKIP() << "no chromium";
    fs::copy(fs::path(ZORVEL_TEST_DATA_DIR) / "../share/zorvel", appFolder(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    set("Reminder", "3");
    setPersonalDates({{5, 3, data::Value(std::string("День рождения"))}});
    DayCalendar(*rs);
    const std::string page = portablePage();

    // Pages that other steps of a run or the data tool write.
    const std::set<std::string> writtenElsewhere = {"week.htm", "month.htm", "year.htm",
                                                    "names.htm"};
    const std::regex local("file:///\\{APP\\}/([^'#\\s]*)");
    int checked = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), local);
         it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1].str();
        if (writtenElsewhere.count(target) == 0) {
            EXPECT_TRUE(fs::exists(appFolder() / target)) << target;
        }
        ++checked;
    }
    EXPECT_GE(checked, 10);

    const fs::path dom = dir / "dom.html";
    const std::string command = "timeout 60 " + chromium.string() +
                                " --headless --no-sandbox --disable-gpu --no-first-run "
                                "--dump-dom 'file://" +
                                rs->DayPagePath + "' >'" + dom.string() + "' 2>/dev/null";
    rs->files.flush(rs->PageFile);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = testing::readFile(dom);
    for (const char* words : {"ВТОРНИК", "Девиз дня 5 марта", "Восход солнца в 7:04",
                              "День рождения", "ПОИСК В СЕТИ", "Zorvel -- настольный календарь"}) {
        EXPECT_NE(text.find(words), std::string::npos) << words;
    }
}

}  // namespace
}  // namespace zorvel
