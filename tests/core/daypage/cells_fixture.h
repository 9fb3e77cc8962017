#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "fake_platform.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "temp_dir.h"

namespace zorvel::testing {

// A run state with an open page and log in a fresh folder, a settings file of its own and
// distinct outside addresses, as the day page's cell writers find it.
class CellsTest : public ::testing::Test {
  protected:
    CellsTest() : store(dir / "settings.ini"), rs(platform, store) {
        std::filesystem::create_directories(dir / "app");
        platform.folder = dir / "app";
        rs.AppDir = (dir / "app").string() + "/";
        rs.ContentBase = "http://content/";
        rs.config.set("NavigatePrefix", "http://go/?");
        rs.config.set("DayPagesBase", "http://days/");
        rs.config.set("TVGuideAddress", "http://tv/");
        rs.config.set("WeatherStationBase", "http://weather/");
        rs.LogFile = rs.files.openForOutput(dir / "log.txt");
        rs.PageFile = rs.files.openForOutput(dir / "page.htm");
    }

    void set(std::string_view key, std::string_view value) { store.save(key, value); }
    std::string app() const { return rs.AppDir; }

    // The page and the log as UTF-8 with "\n" line ends.
    std::string page() { return lines(rs.PageFile, "page.htm"); }
    std::string log() { return lines(rs.LogFile, "log.txt"); }
    // The page's bytes exactly as written.
    std::string pageBytes() {
        rs.files.flush(rs.PageFile);
        return readFile(dir / "page.htm");
    }

    TempDir dir;
    FakePlatform platform;
    SettingsStore store;
    RunState rs;

  private:
    std::string lines(int file, std::string_view name) {
        rs.files.flush(file);
        return readCp1251Lines(dir / name);
    }
};

}  // namespace zorvel::testing
