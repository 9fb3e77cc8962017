#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_fixture.h"
#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "temp_dir.h"

namespace zorvel::testing {

// The run state as OpenAll leaves it for the day page: a program folder with a "picts" folder,
// the run log and the day page open, both record sets over the test tables, fixed
// configuration addresses, and the fake clock at Tuesday 5 March 2024, 9:30, on a 1024 × 768
// screen.
class DayPageFixture {
  public:
    DayPageFixture();
    virtual ~DayPageFixture() = default;
    DayPageFixture(const DayPageFixture&) = delete;
    DayPageFixture& operator=(const DayPageFixture&) = delete;

    void set(std::string_view key, std::string_view value);
    std::optional<std::string> setting(std::string_view key);
    void setPersonalDates(const std::vector<PersonalDate>& dates);
    // An empty file in the program folder's "picts" folder (or below another folder).
    void addFile(std::string_view name);
    void addFile(const std::filesystem::path& folder, std::string_view name);

    // Starts the day page afresh and reopens the (empty) personal dates, for a second build
    // in the same test.
    void restartPage();

    // The day page and the run log so far, as UTF-8 with "\n" line ends.
    std::string page();
    std::string log();
    // The page with the program folder replaced by "{APP}/", for whole-page comparisons.
    std::string portablePage();

    std::filesystem::path appFolder() const { return dir.path() / "app"; }
    std::filesystem::path pictureFolder() const { return appFolder() / "picts"; }

    TempDir dir;
    FakePlatform platform;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<RunState> rs;
};

}  // namespace zorvel::testing
