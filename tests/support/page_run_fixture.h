#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "calendar_fixture.h"
#include "common/dates.h"
#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "temp_dir.h"

namespace zorvel::testing {

// A run as the page builders meet it: a fresh program folder with the run log open, the
// configuration of that folder, the full test calendar and no personal dates.
class PageRunTest : public ::testing::Test {
  protected:
    PageRunTest();

    void setToday(const Date& date) { platform.clock.date = date; }
    void setPersonalDates(const std::vector<PersonalDate>& dates);
    void setSetting(std::string_view key, std::string_view value) { store.save(key, value); }

    // The run log so far, and a page the run wrote, as UTF-8 with "\n" line ends.
    std::string log();
    std::string page(std::string_view name) const;

    // Compares a page with its golden copy (UTF-8, "\n" line ends, the folders written as
    // {AppDir} and {DayPagePath}); ZORVEL_UPDATE_GOLDEN=1 in the environment rewrites the copy.
    void expectGolden(std::string_view name) const;

    std::filesystem::path app() const { return dir.path() / "app"; }

    TempDir dir;
    FakePlatform platform;
    SettingsStore store;
    RunState rs;
};

// Gives a file the last-modified time of noon (local time) on the date.
void setModifiedDate(const std::filesystem::path& path, const Date& date);

}  // namespace zorvel::testing
