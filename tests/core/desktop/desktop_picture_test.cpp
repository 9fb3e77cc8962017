/*
 * Follows a day page on its way to the desktop background and to the daily start, with a fake
 * platform recording each program that is started. The fixture plays the renderer and gsettings
 * and writes the page; the tests then look at the recorded calls, the wallpaper folder and the
 * log. Files left by one run steer the next: page.hash, own-picture.txt and the current picture
 * carry over, so tests with two runs clear the record of calls where they need to see the second
 * run alone. The last test checks only how a path is quoted for the two kinds of start files.
 */
#include "desktop/desktop_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "day_page_fixture.h"
#include "desktop/daily_start.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using testing::DayPageFixture;
using testing::FakePlatform;
using testing::readFile;
using testing::writeFile;

// A GNOME session in which the fake renderer writes its picture and gsettings answers as the
// real one; the day page is a fixed text.
class DesktopPictureTest : public ::testing::Test, public DayPageFixture {
  protected:
    // Prepares a session in which every step succeeds; a test then changes the one condition it is
    // about. The unit files are written to the program's folder as sources, from which the daily
    // start installs its copies under the config folder.
    DesktopPictureTest() {
        platform.env["DISPLAY"] = ":7";
        platform.env["XDG_CURRENT_DESKTOP"] = "ubuntu:GNOME";
        platform.configFolder = dir / "config";
        platform.programs = {"systemctl"};
        writeFile(appFolder() / "systemd" / "zorvel-daily.service", "ExecStart=@ZORVEL@\n");
        writeFile(appFolder() / "systemd" / "zorvel-daily.timer", "[Timer]\n");
        // The lambda goes back to the test object at each call, so a flag switched between two
        // runs takes effect in the second.
        platform.onRun = [this](const FakePlatform::Started& call) { return answer(call); };
        newPage("<html>day one</html>");
    }

    // The renderer is started by its full path, hence the match on the ending, while gsettings is
    // started by its bare name. A call that fits no branch, such as one to systemctl, succeeds
    // without output.
    ProgramRun answer(const FakePlatform::Started& call) {
        ProgramRun run{true, false, 0, ""};
        if (call.program.ends_with("zorvel-wallpaper")) {
            // Returns before writing, so a failed drawing leaves no file at the --out path.
            if (renderFails)
                return ProgramRun{true, false, 1, ""};
            writeFile(argument(call, "--out"), "png");
        } else if (call.program == "gsettings" && call.args[0] == "list-keys") {
            // This list decides how much is remembered: three keys here give three lines in
            // own-picture.txt and three calls when the picture is put back.
            run.output = "picture-uri\npicture-uri-dark\npicture-options\n";
        } else if (call.program == "gsettings" && call.args[0] == "get") {
            // The value comes with its quotes and a line break, as gsettings prints it. The quotes
            // are kept when it is remembered, so it can be handed to "set" unchanged.
            run.output = call.args[2] == "picture-options" ? "'zoom'\n" : "'file:///mine.jpg'\n";
        } else if (call.program == "gsettings" && call.args[0] == "set" && desktopFails) {
            // Only "set" fails. Listing and reading still work, so the failure comes when the new
            // picture is being applied.
            run.exitCode = 1;
        }
        return run;
    }

    // Gives the value that follows a flag, so "--width" yields "1024", and an empty text when the
    // flag was not passed. The name has to be a flag that takes a value.
    static std::string argument(const FakePlatform::Started& call, const std::string& name) {
        const auto it = std::find(call.args.begin(), call.args.end(), name);
        return it == call.args.end() ? std::string() : *(it + 1);
    }

    // Shortens each call to the file name and the first argument: the renderer's full path with
    // its options becomes "zorvel-wallpaper --page", which does not depend on the test folder.
    std::vector<std::string> programsRan() const {
        std::vector<std::string> names;
        for (const auto& call : platform.ran)
            names.push_back(fs::path(call.program).filename().string() +
                            (call.args.empty() ? "" : " " + call.args[0]));
        return names;
    }

    // Takes only .png files, because page.hash and own-picture.txt lie in the same folder. The
    // sorting is needed for comparing two lists, as the iterator promises no order. The folder
    // must exist, otherwise the iterator throws.
    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(appFolder() / "wallpaper")) {
            if (entry.path().extension() == ".png")
                names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A complete day page in place, as the run leaves it before the picture is drawn.
    void newPage(const std::string& text) {
        if (!rs->files.isOpen(rs->PageFile))
            rs->PageFile = rs->files.openForOutput(rs->DayPagePath);
        rs->page(text);
        // The page has to be closed before DesktopPicture runs, so that the full text is on disk.
        rs->files.close(rs->PageFile);
    }

    bool renderFails = false;
    bool desktopFails = false;
};

TEST_F(DesktopPictureTest, DrawsAtTheScreenSizeSetsItAndRemembersTheOwnPicture) {
    DesktopPicture(*rs);
    const auto& render = platform.ran.front();
    EXPECT_EQ(render.program, (appFolder() / "zorvel-wallpaper").string());
    EXPECT_EQ(argument(render, "--page"), rs->DayPagePath);
    EXPECT_EQ(argument(render, "--width"), "1024");
    EXPECT_EQ(argument(render, "--height"), "768");
    // Read from the call and not rebuilt, because the part of the name after the date changes with
    // the page.
    const std::string out = argument(render, "--out");
    EXPECT_EQ(fs::path(out).parent_path(), appFolder() / "wallpaper");
    EXPECT_TRUE(fs::path(out).filename().string().starts_with("zorvel-2024-03-05-"));
    // GNOME shows this key in its dark style, so setting picture-uri alone would leave a dark
    // session with its old picture.
    EXPECT_NE(std::find_if(platform.ran.begin(), platform.ran.end(),
                           [&](const auto& call) {
                               return call.args.size() == 4 && call.args[2] == "picture-uri-dark" &&
                                      call.args[3] == "'file://" + out + "'";
                           }),
              platform.ran.end());
    // The first line names the desktop, each further one is a complete command. With tabs between
    // the arguments, a path with blanks stays one argument.
    EXPECT_EQ(readFile(appFolder() / "wallpaper" / "own-picture.txt"),
              "gnome\n"
              "gsettings\tset\torg.gnome.desktop.background\tpicture-uri\t'file:///mine.jpg'\n"
              "gsettings\tset\torg.gnome.desktop.background\tpicture-uri-dark\t'file:///mine.jpg'\n"
              "gsettings\tset\torg.gnome.desktop.background\tpicture-options\t'zoom'\n");
    EXPECT_NE(log().find("Рисунок рабочего стола установлен: " + out), std::string::npos);
}

TEST_F(DesktopPictureTest, SecondRunOfAnUnchangedPageStartsNothing) {
    DesktopPicture(*rs);
    const auto first = pictures();
    // Empties only the record of calls. The files of the first run stay, and they are what lets
    // the second run recognise the page.
    platform.ran.clear();
    DesktopPicture(*rs);
    EXPECT_TRUE(platform.ran.empty());
    EXPECT_EQ(pictures(), first);
}

TEST_F(DesktopPictureTest, ChangedPageGetsANewNameAndTheOldPictureGoesAfterwards) {
    DesktopPicture(*rs);
    const auto first = pictures();
    newPage("<html>day two</html>");
    DesktopPicture(*rs);
    const auto second = pictures();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Under an unchanged name the URI given to gsettings would be the same as before, although the
    // picture is another.
    EXPECT_NE(first, second);
    // The user's own picture is read only before the first change.
    EXPECT_NE(readFile(appFolder() / "wallpaper" / "own-picture.txt").find("mine.jpg"),
              std::string::npos);
}

TEST_F(DesktopPictureTest, NothingHappensWithoutAGraphicalSession) {
    // An empty DISPLAY counts as no X session. This case stays out of the log, unlike an unknown
    // desktop, which gets a line.
    platform.env["DISPLAY"] = "";
    DesktopPicture(*rs);
    EXPECT_TRUE(platform.ran.empty());
    EXPECT_EQ(log(), "");
    EXPECT_FALSE(fs::exists(appFolder() / "wallpaper"));
}

TEST_F(DesktopPictureTest, WaylandAloneIsAGraphicalSession) {
    platform.env["DISPLAY"] = "";
    platform.env["WAYLAND_DISPLAY"] = "wayland-0";
    DesktopPicture(*rs);
    EXPECT_EQ(pictures().size(), 1u);
}

TEST_F(DesktopPictureTest, FailedDrawingOrDesktopKeepsThePreviousPicture) {
    DesktopPicture(*rs);
    const auto first = pictures();
    // Has to survive both failures below: with the hash of a page that was never shown, later runs
    // would take that page as done and not try again.
    const std::string state = readFile(appFolder() / "wallpaper" / "page.hash");
    newPage("<html>day two</html>");
    renderFails = true;
    DesktopPicture(*rs);
    EXPECT_NE(
        log().find("Рисунок рабочего стола не создан: zorvel-wallpaper завершилась с ошибкой"),
        std::string::npos);
    renderFails = false;
    desktopFails = true;
    // The page is still the one whose drawing failed. That this run gets as far as gsettings shows
    // that the failed page was not noted as finished.
    DesktopPicture(*rs);
    EXPECT_NE(log().find("Команда рабочего стола gsettings завершилась с кодом 1"),
              std::string::npos);
    // The second attempt did draw a file; it must be gone again, leaving just the picture that is
    // still on the desktop.
    EXPECT_EQ(pictures(), first);
    EXPECT_EQ(readFile(appFolder() / "wallpaper" / "page.hash"), state);
}

TEST_F(DesktopPictureTest, UnknownDesktopIsOneLogLineAndChangesNothing) {
    // With an X session an unrecognised name would end at the plain X11 setter, so DISPLAY has to
    // be empty to reach the unknown case.
    platform.env["DISPLAY"] = "";
    platform.env["WAYLAND_DISPLAY"] = "wayland-0";
    platform.env["XDG_CURRENT_DESKTOP"] = "weston";
    DesktopPicture(*rs);
    // Drawing comes before the desktop is looked up, so the renderer is the one program that ran;
    // the daily start is not set up either.
    EXPECT_EQ(programsRan(), std::vector<std::string>{"zorvel-wallpaper --page"});
    EXPECT_NE(log().find("Рабочий стол не распознан"), std::string::npos);
    EXPECT_TRUE(pictures().empty());
    EXPECT_FALSE(fs::exists(appFolder() / "wallpaper" / "own-picture.txt"));
    EXPECT_FALSE(fs::exists(desktop::autostartEntry(platform)));
}

TEST_F(DesktopPictureTest, UserCommandWinsOverTheDesktop) {
    set("DesktopPictureCommand", "my-setter --image %f");
    DesktopPicture(*rs);
    ASSERT_GE(platform.ran.size(), 2u);
    // Directly after the renderer: gsettings is not even asked for the old picture first, though
    // the session is GNOME.
    EXPECT_EQ(platform.ran[1].program, "my-setter");
    EXPECT_EQ(platform.ran[1].args,
              (std::vector<std::string>{"--image", argument(platform.ran[0], "--out")}));
}

TEST_F(DesktopPictureTest, ChosenBrowserIsHandedToTheRenderer) {
    set("DesktopPictureRenderer", "firefox");
    DesktopPicture(*rs);
    EXPECT_EQ(argument(platform.ran.front(), "--renderer"), "firefox");
}

TEST_F(DesktopPictureTest, DailyStartIsWrittenOnceAndEnabled) {
    DesktopPicture(*rs);
    const fs::path entry = desktop::autostartEntry(platform);
    EXPECT_EQ(entry, dir / "config" / "autostart" / "zorvel.desktop");
    EXPECT_NE(readFile(entry).find("Exec=\"" + (appFolder() / "zorvel").string() + "\"\n"),
              std::string::npos);
    const fs::path units = dir / "config" / "systemd" / "user";
    // @ZORVEL@ is replaced by the quoted program path. The timer has no placeholder and arrives
    // unchanged.
    EXPECT_EQ(readFile(units / "zorvel-daily.service"),
              "ExecStart=\"" + (appFolder() / "zorvel").string() + "\"\n");
    EXPECT_EQ(readFile(units / "zorvel-daily.timer"), "[Timer]\n");
    const auto ran = programsRan();
    EXPECT_NE(std::find(ran.begin(), ran.end(), "systemctl --user"), ran.end());
    // Enabling comes last, because systemctl needs the installed unit files to find the timer.
    EXPECT_EQ(platform.ran.back().args,
              (std::vector<std::string>{"--user", "enable", "--now", "zorvel-daily.timer"}));
}

TEST_F(DesktopPictureTest, OptionOffPutsTheOwnPictureBackAndRemovesTheDailyStart) {
    DesktopPicture(*rs);
    platform.ran.clear();
    set("DesktopPicture", "0");
    DesktopPicture(*rs);
    std::vector<std::vector<std::string>> restored;
    for (const auto& call : platform.ran) {
        // Passes over calls to other programs, leaving one "set" for each remembered key.
        if (call.program == "gsettings")
            restored.push_back(call.args);
    }
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(restored[0].back(), "'file:///mine.jpg'");
    EXPECT_TRUE(pictures().empty());
    // The remembered commands serve once. If the file stayed, a later run could put the old
    // picture over one the user has chosen since.
    EXPECT_FALSE(fs::exists(appFolder() / "wallpaper" / "own-picture.txt"));
    EXPECT_FALSE(fs::exists(desktop::autostartEntry(platform)));
    EXPECT_FALSE(fs::exists(dir / "config" / "systemd" / "user" / "zorvel-daily.timer"));
    // Once off, later runs leave the desktop alone.
    platform.ran.clear();
    DesktopPicture(*rs);
    EXPECT_TRUE(platform.ran.empty());
}

// ---- Exec lines ----

TEST(DailyStartTexts, ExecLinesQuoteThePath) {
    const fs::path odd = "/opt/my \"z\" $HOME/100%/zorvel";
    // In a desktop entry a percent sign starts a field code and is doubled; quotes and the dollar
    // sign get a backslash.
    EXPECT_EQ(desktop::desktopEntryExec(odd), "\"/opt/my \\\"z\\\" \\$HOME/100%%/zorvel\"");
    // systemd doubles the dollar sign instead, as a single one would start a variable; its percent
    // specifiers need the same doubling.
    EXPECT_EQ(desktop::systemdExec(odd), "\"/opt/my \\\"z\\\" $$HOME/100%%/zorvel\"");
}

}  // namespace
}  // namespace zorvel
