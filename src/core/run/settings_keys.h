#pragma once

#include <span>
#include <string_view>

namespace zorvel {

// Every key of the settings store. The names, their defaults and the way each is read live in
// one table (settings_keys.cpp), so that no reader can drift from another.
enum class SettingKey {
    FirstStartDate,
    StartupShowIE,
    AllwaysShow,
    WebLocation,
    WithoutInfo,
    FullScreenPicture,
    InternalPicture,
    NoPicture,
    Period,
    LastDate,
    PictureDirectory,
    PictureFileName,
    NoRandom,
    NumPic,
    Resize,
    CenterWallpaper,
    PictureOnly,
    Left,
    BackGround,
    BackColor,
    BackGroundTextureFile,
    AutoResolution,
    Resolution,
    CustomSize,
    Width,
    UserFontSize,
    MonthOnScreen,
    LinksBottom,
    ClockOnScreen,
    Reminder,
    ListTV,
    ListTVPath,
    ListTVPlace,
    Logo,
    WeatherIndex,
    WeatherURL,
    bolInclude,
    IncludeFileName,
    VAlign,
    Align,
    frmLeft,
    frmTop,
    frmColorLeft,
    frmColorTop,
    CustomColors,
    // The day page as the desktop picture: the option, a user's own command with "%f" that
    // wins over the desktop's tool, and a browser chosen to draw the picture.
    DesktopPicture,
    DesktopPictureCommand,
    DesktopPictureRenderer,
};

// How readers take a value: as text, or converted to a number ("01" equals 1; a flag is "0"
// or "1", a choice is one of a few numbers); a truth value also accepts "True"/"False".
enum class SettingForm { kText, kNumber, kFlag, kChoice, kTruth };

// Who reads: the page build of a run, or the settings window. They agree on every default
// but the few the table gives a window default of its own.
enum class SettingReader { kRun, kWindow };

struct SettingInfo {
    SettingKey key;
    std::string_view name;  // as stored; stores match it without regard to letter case
    SettingForm form;
    std::string_view runDefault;
    // Only where the window deliberately differs; otherwise equal to runDefault.
    std::string_view windowDefault;
};

const SettingInfo& settingInfo(SettingKey key);
std::string_view settingName(SettingKey key);
std::string_view settingDefault(SettingKey key, SettingReader reader = SettingReader::kRun);
bool isNumeric(SettingKey key);

// Defaults that depend on where or how a key is read, beside the table's own: the folder the
// listing file browser starts in, and VAlign, which follows the place of the TV listing.
inline constexpr std::string_view kListTVFolderDefault = "~/listtv/";
inline constexpr std::string_view kVAlignWithListingBelow = "bottom";
inline constexpr std::string_view kVAlignWithListingAtDate = "middle";

// The whole table, in the order of the enumeration.
std::span<const SettingInfo> allSettings();

}  // namespace zorvel
