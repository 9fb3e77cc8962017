/*
 * Checks how a desktop is recognised, how paths and user commands are turned into arguments, and
 * which commands set the picture on each desktop. Detection and setters are driven by tables,
 * while precedence between clues, missing tools and hanging tools have tests of their own. No real
 * tool runs: FakePlatform records the calls, and onRun supplies the answers. A CommandRunner joins
 * that platform with a log function; a setter uses it in remember() to collect the commands that
 * bring the old picture back, and then in apply() to set the new one. That order matters, since
 * after apply() the tools would report the new picture.
 */
#include "desktop/desktop_setters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "param_name.h"

namespace zorvel::desktop {
namespace {

using zorvel::testing::PrintTo;

using zorvel::testing::FakePlatform;

// ---- Recognising the desktop ----

struct DetectionCase {
    const char* label;
    // The rows fill this in order of rank: XDG_CURRENT_DESKTOP, two further session names, the
    // running processes, and last whether there is an X session.
    DesktopClues clues;
    DesktopKind expected;
};

class DesktopDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DesktopDetection, FindsTheDesktop) {
    // Compares names, so that a failure prints readable text. Two kinds with the same name would
    // pass as equal, so each needs its own.
    EXPECT_EQ(desktopName(detectDesktop(GetParam().clues)), desktopName(GetParam().expected));
}

// Several rows fix the precedence. "GNOME:X-Cinnamon" is Cinnamon although GNOME stands first, and
// XFCE wins over the session names plasma and mate. "Pantheon" is not recognised, so the process
// xfdesktop decides; without that process the X session makes it kX11. "weston" has no X session
// to fall back on and stays unknown.
const DetectionCase kDetectionCases[] = {
    // XDG_CURRENT_DESKTOP: derived desktops name themselves before the GNOME they build on.
    {"ubuntu", {"ubuntu:GNOME", "", "", {}, true}, DesktopKind::kGnome},
    {"unity", {"Unity:Unity7:ubuntu", "", "", {}, true}, DesktopKind::kGnome},
    {"budgie", {"Budgie:GNOME", "", "", {}, false}, DesktopKind::kGnome},
    {"specific_after_gnome", {"GNOME:X-Cinnamon", "", "", {}, true}, DesktopKind::kCinnamon},
    {"kde", {"KDE", "", "", {}, false}, DesktopKind::kKde},
    {"xfce", {"XFCE", "", "", {}, true}, DesktopKind::kXfce},
    {"cinnamon", {"X-Cinnamon", "", "", {}, true}, DesktopKind::kCinnamon},
    {"mate", {"MATE", "", "", {}, true}, DesktopKind::kMate},
    {"lxqt", {"LXQt", "", "", {}, true}, DesktopKind::kLxqt},
    {"lxde", {"LXDE", "", "", {}, true}, DesktopKind::kLxde},
    {"sway", {"sway", "", "", {}, false}, DesktopKind::kSway},
    {"hyprland", {"Hyprland", "", "", {}, false}, DesktopKind::kHyprland},
    // Then the session's names, then what runs.
    {"session_desktop", {"", "plasma", "", {}, true}, DesktopKind::kKde},
    {"desktop_session", {"", "", "mate", {}, true}, DesktopKind::kMate},
    {"current_wins", {"XFCE", "plasma", "mate", {}, true}, DesktopKind::kXfce},
    {"process", {"Pantheon", "", "", {"bash", "xfdesktop"}, true}, DesktopKind::kXfce},
    {"process_shell", {"", "", "", {"gnome-shell"}, false}, DesktopKind::kGnome},
    // Plain X11 last; a Wayland compositor nobody names stays unknown.
    {"plain_x11", {"", "", "", {"bash"}, true}, DesktopKind::kX11},
    {"unnamed_x11", {"Pantheon", "", "", {}, true}, DesktopKind::kX11},
    {"unknown_wayland", {"weston", "", "", {"weston"}, false}, DesktopKind::kUnknown},
};

INSTANTIATE_TEST_SUITE_P(Environments, DesktopDetection, ::testing::ValuesIn(kDetectionCases),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(DesktopClues, ProcessesAreReadOnlyWhenNoNameTells) {
    FakePlatform platform;
    platform.processes = {"plasmashell"};
    platform.env["XDG_CURRENT_DESKTOP"] = "XFCE";
    // XFCE settles the question, so plasmashell is not collected although it is running. Once the
    // name is empty, the same process leads to KDE.
    EXPECT_TRUE(cluesOf(platform).processes.empty());
    platform.env["XDG_CURRENT_DESKTOP"] = "";
    EXPECT_EQ(detectDesktop(cluesOf(platform)), DesktopKind::kKde);
}

// ---- Texts handed to the tools ----

TEST(DesktopTexts, FileUriIsPercentEncoded) {
    // Slashes stay, as they separate the folders, while blanks, quotes and the percent sign are
    // encoded. Letters outside ASCII are encoded byte by byte: ж is D0 B6 in UTF-8 and becomes
    // %D0%B6.
    EXPECT_EQ(fileUri("/home/a b/\"q'\"/ж%.png"), "file:///home/a%20b/%22q%27%22/%D0%B6%25.png");
}

TEST(DesktopTexts, GvariantStringEscapesQuotesAndBackslashes) {
    // Without the C++ escapes, /a'b\c becomes '/a\'b\\c'. gsettings parses the value as GVariant
    // text, where a bare quote would end the string early.
    EXPECT_EQ(gvariantString("/a'b\\c"), "'/a\\'b\\\\c'");
}

TEST(DesktopTexts, UserCommandPutsThePathInAsOneArgument) {
    const std::filesystem::path picture = "/p q/it's \"x\".png";
    // The path holds a blank and both kinds of quotes, yet the result has three words: the path is
    // not split again after it replaces %f.
    EXPECT_EQ(userCommand("feh --bg-fill %f", picture),
              (Command{"feh", "--bg-fill", picture.string()}));
    // Quotes in the command group words and are then dropped, outer blanks are ignored, and %f is
    // also replaced inside a word.
    EXPECT_EQ(userCommand("  \"my tool\" --file=%f 'two words' ", picture),
              (Command{"my tool", "--file=" + picture.string(), "two words"}));
    EXPECT_EQ(userCommand("set %f%f", "/a"), (Command{"set", "/a/a"}));
}

// ---- Each desktop's commands ----

// A desktop tool answering as a real one would: the GNOME schema with both picture keys and
// pictures switched off, two XFCE monitors.
ProgramRun answer(const FakePlatform::Started& call) {
    ProgramRun run;
    run.started = true;
    run.exitCode = 0;
    const auto& a = call.args;
    // The other schemas get both picture-uri and picture-filename, so the Cinnamon and MATE rows
    // show that each setter takes its own key and not whatever is listed.
    if (call.program == "gsettings" && a[0] == "list-keys")
        run.output = a[1] == "org.gnome.desktop.background"
                         ? "picture-options\npicture-uri\npicture-uri-dark\ncolor-shading-type\n"
                         : "picture-options\npicture-uri\npicture-filename\n";
    // With 'none' a new URI alone would show nothing, which is why the GNOME row also demands
    // picture-options to be set to 'zoom'.
    if (call.program == "gsettings" && a[0] == "get")
        run.output = a[2] == "picture-options" ? "'none'\n" : "'file:///old.png'\n";
    // The number of arguments tells the calls apart: three list the properties, four read one.
    // Setting one takes six and gets an empty success. The color-style line has to be passed over,
    // as only last-image holds a picture.
    if (call.program == "xfconf-query" && a.size() == 3)
        run.output =
            "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
            "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
            "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n";
    if (call.program == "xfconf-query" && a.size() == 4)
        run.output = "/usr/share/backgrounds/old.jpg\n";
    return run;
}

struct SetterCase {
    const char* label;
    DesktopKind kind;
    // Has to be among the commands that apply() starts; other calls are allowed and the order is
    // not checked.
    std::vector<Command> mustRun;
    // Compared as a whole with what remember() returns, order included. Empty where the setter
    // remembers nothing, as for KDE and the rows after it.
    std::vector<Command> restore;
};

class DesktopSetterCommands : public ::testing::TestWithParam<SetterCase> {
  protected:
    // The blank tests both forms: it becomes %20 in a URI and stays as it is where the tool takes
    // a plain path.
    static constexpr const char* kPicture = "/w d/zorvel-1.png";
};

TEST_P(DesktopSetterCommands, SetThePictureAndRememberTheOwnOne) {
    FakePlatform platform;
    platform.onRun = answer;
    // The X11 setter looks for xwallpaper or feh; offering just the first fixes the choice for the
    // x11 row.
    platform.programs = {"xwallpaper"};
    std::vector<std::string> logged;
    CommandRunner runner{platform, [&](const std::string& line) { logged.push_back(line); }};
    const DesktopSetter* setter = setterFor(GetParam().kind);
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->remember(runner), GetParam().restore);
    // Drops the queries made by remember(), so that the search below sees apply() alone.
    platform.ran.clear();
    EXPECT_TRUE(setter->apply(runner, kPicture));
    for (const auto& command : GetParam().mustRun) {
        const bool found =
            std::any_of(platform.ran.begin(), platform.ran.end(), [&](const auto& call) {
                // Command keeps the program and its arguments in one list, the record keeps them
                // apart; they are joined here to be compared.
                Command ran{call.program};
                ran.insert(ran.end(), call.args.begin(), call.args.end());
                return ran == command;
            });
        EXPECT_TRUE(found) << command[0] << " " << (command.size() > 1 ? command[1] : "");
    }
    // A successful run is silent, so any line here means that a command was reported as failed.
    EXPECT_TRUE(logged.empty());
}

// Both strings must stand before the table: globals in one file are initialised in the order of
// their definition, and the table copies them.
const std::string kGnome = "org.gnome.desktop.background";
const std::string kUri = "'file:///w%20d/zorvel-1.png'";
// MATE takes a quoted plain path where GNOME and Cinnamon take a URI, and its old value is handed
// back exactly as read. For Hyprland the picture is preloaded before it is shown, and the empty
// monitor name before the comma stands for all monitors.
const SetterCase kSetterCases[] = {
    {"gnome",
     DesktopKind::kGnome,
     {{"gsettings", "set", kGnome, "picture-uri", kUri},
      {"gsettings", "set", kGnome, "picture-uri-dark", kUri},
      {"gsettings", "set", kGnome, "picture-options", "'zoom'"}},
     {{"gsettings", "set", kGnome, "picture-uri", "'file:///old.png'"},
      {"gsettings", "set", kGnome, "picture-uri-dark", "'file:///old.png'"},
      {"gsettings", "set", kGnome, "picture-options", "'none'"}}},
    {"cinnamon",
     DesktopKind::kCinnamon,
     {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", kUri}},
     {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", "'file:///old.png'"},
      {"gsettings", "set", "org.cinnamon.desktop.background", "picture-options", "'none'"}}},
    {"mate",
     DesktopKind::kMate,
     {{"gsettings", "set", "org.mate.background", "picture-filename", "'/w d/zorvel-1.png'"}},
     {{"gsettings", "set", "org.mate.background", "picture-filename", "'file:///old.png'"},
      {"gsettings", "set", "org.mate.background", "picture-options", "'none'"}}},
    {"xfce",
     DesktopKind::kXfce,
     {{"xfconf-query", "-c", "xfce4-desktop", "-p",
       "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-s", "/w d/zorvel-1.png"},
      {"xfconf-query", "-c", "xfce4-desktop", "-p",
       "/backdrop/screen0/monitoreDP-1/workspace0/last-image", "-s", "/w d/zorvel-1.png"}},
     {{"xfconf-query", "-c", "xfce4-desktop", "-p",
       "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-s",
       "/usr/share/backgrounds/old.jpg"},
      {"xfconf-query", "-c", "xfce4-desktop", "-p",
       "/backdrop/screen0/monitoreDP-1/workspace0/last-image", "-s",
       "/usr/share/backgrounds/old.jpg"}}},
    {"kde", DesktopKind::kKde, {{"plasma-apply-wallpaperimage", "/w d/zorvel-1.png"}}, {}},
    {"lxqt", DesktopKind::kLxqt, {{"pcmanfm-qt", "--set-wallpaper", "/w d/zorvel-1.png"}}, {}},
    {"lxde", DesktopKind::kLxde, {{"pcmanfm", "-w", "/w d/zorvel-1.png"}}, {}},
    {"sway",
     DesktopKind::kSway,
     {{"swaymsg", "output", "*", "bg", "/w d/zorvel-1.png", "fill"}},
     {}},
    {"hyprland",
     DesktopKind::kHyprland,
     {{"hyprctl", "hyprpaper", "preload", "/w d/zorvel-1.png"},
      {"hyprctl", "hyprpaper", "wallpaper", ",/w d/zorvel-1.png"}},
     {}},
    {"x11", DesktopKind::kX11, {{"xwallpaper", "--zoom", "/w d/zorvel-1.png"}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopSetterCommands, ::testing::ValuesIn(kSetterCases),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(DesktopSetters, XfceWithoutImagePropertiesCreatesOnePerMonitor) {
    FakePlatform platform;
    // The listing comes back empty, so no property tells the monitors and the setter has to ask
    // xrandr for them.
    platform.onRun = [](const FakePlatform::Started& call) {
        ProgramRun run{true, false, 0, ""};
        if (call.program == "xrandr")
            run.output =
                "Monitors: 2\n 0: +*DP-1 1920/530x1080/300+0+0  DP-1\n"
                " 1: +HDMI-2 1280/340x1024/270+1920+0  HDMI-2\n";
        return run;
    };
    CommandRunner runner{platform, [](const std::string&) {}};
    ASSERT_TRUE(setterFor(DesktopKind::kXfce)->apply(runner, "/p.png"));
    // xfconf-query creates a missing property only with -n and a type. The monitor is HDMI-2,
    // without the plus sign that xrandr puts before the name in the same line.
    const Command created{"-c",     "xfce4-desktop",
                          "-p",     "/backdrop/screen0/monitorHDMI-2/workspace0/last-image",
                          "-n",     "-t",
                          "string", "-s",
                          "/p.png"};
    EXPECT_EQ(platform.ran.back().args, created);
    EXPECT_EQ(platform.ran.size(), 4u);  // the listing, xrandr, two monitors
}

TEST(DesktopSetters, MissingSchemaOrToolFailsWithALogLine) {
    FakePlatform platform;
    // Each program starts but ends with code 1, so the listing of the schema's keys already fails.
    platform.onRun = [](const FakePlatform::Started&) { return ProgramRun{true, false, 1, ""}; };
    std::vector<std::string> logged;
    CommandRunner runner{platform, [&](const std::string& line) { logged.push_back(line); }};
    EXPECT_FALSE(setterFor(DesktopKind::kGnome)->apply(runner, "/p.png"));
    EXPECT_EQ(platform.ran.size(), 1u);  // nothing set without the schema
    EXPECT_EQ(logged.back(), "Нет схемы настроек org.gnome.desktop.background");
    // This platform offers no programs, so neither xwallpaper nor feh is found.
    EXPECT_FALSE(setterFor(DesktopKind::kX11)->apply(runner, "/p.png"));
    EXPECT_EQ(logged.back(), "Не найдена программа для фона X11 (xwallpaper или feh)");
}

TEST(DesktopSetters, HangingToolIsReportedAsSuch) {
    FakePlatform platform;
    // Started, timed out, and with -1 in place of a real exit code. The timeout has to be checked
    // before the code, otherwise the log would speak of a program ending with code -1.
    platform.onRun = [](const FakePlatform::Started&) { return ProgramRun{true, true, -1, ""}; };
    std::vector<std::string> logged;
    CommandRunner runner{platform, [&](const std::string& line) { logged.push_back(line); }};
    EXPECT_FALSE(setterFor(DesktopKind::kKde)->apply(runner, "/p.png"));
    EXPECT_EQ(
        logged.back(),
        "Команда рабочего стола plasma-apply-wallpaperimage не ответила вовремя и остановлена");
}

}  // namespace
}  // namespace zorvel::desktop
