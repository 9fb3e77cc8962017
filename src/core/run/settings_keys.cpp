#include "run/settings_keys.h"

#include <array>
#include <cstddef>

namespace zorvel {
namespace {

using enum SettingKey;
using enum SettingForm;

// Sixteen white custom colours of the colour dialog, 4 bytes each.
constexpr char kWhiteCustomColors[] =
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";

constexpr SettingInfo same(SettingKey key, std::string_view name, SettingForm form,
                           std::string_view value) {
    return {key, name, form, value, value};
}

// Key, name as stored, form, default of the run and (where it differs) of the window.
constexpr std::array kSettings = {
    same(FirstStartDate, "FirstStartDate", kText, "01.01.2000"),
    same(StartupShowIE, "StartupShowIE", kFlag, "0"),
    same(AllwaysShow, "AllwaysShow", kFlag, "0"),
    same(WebLocation, "WebLocation", kText, "www"),
    same(WithoutInfo, "WithoutInfo", kFlag, "0"),
    same(FullScreenPicture, "FullScreenPicture", kFlag, "0"),
    same(InternalPicture, "InternalPicture", kFlag, "0"),
    same(NoPicture, "NoPicture", kFlag, "1"),
    same(Period, "Period", kNumber, "1"),
    same(LastDate, "LastDate", kText, "01/01/2000"),
    same(PictureDirectory, "PictureDirectory", kText, ""),
    same(PictureFileName, "PictureFileName", kText, ""),
    same(NoRandom, "NoRandom", kFlag, "0"),
    same(NumPic, "NumPic", kNumber, "0"),
    same(Resize, "Resize", kFlag, "0"),
    same(CenterWallpaper, "CenterWallpaper", kFlag, "0"),
    same(PictureOnly, "PictureOnly", kFlag, "0"),
    same(Left, "Left", kChoice, "0"),
    same(BackGround, "BackGround", kChoice, "0"),
    same(BackColor, "BackColor", kText, ""),
    // The window hands its default to the texture dialog as the file a cancel gives back.
    SettingInfo{BackGroundTextureFile, "BackGroundTextureFile", kText, "", "0"},
    same(AutoResolution, "AutoResolution", kFlag, "1"),
    same(Resolution, "Resolution", kNumber, "800"),
    same(CustomSize, "CustomSize", kFlag, "1"),
    same(Width, "Width", kNumber, "0"),
    same(UserFontSize, "UserFontSize", kFlag, "0"),
    same(MonthOnScreen, "MonthOnScreen", kFlag, "0"),
    same(LinksBottom, "LinksBottom", kFlag, "0"),
    same(ClockOnScreen, "ClockOnScreen", kFlag, "0"),
    // A never-saved store announces today's dates only, while the window offers one day ahead.
    SettingInfo{Reminder, "Reminder", kNumber, "0", "1"},
    same(ListTV, "ListTV", kFlag, "0"),
    same(ListTVPath, "ListTVPath", kText, "~/listtv/listtv.dat"),
    same(ListTVPlace, "ListTVPlace", kChoice, "0"),
    same(Logo, "Logo", kFlag, "1"),
    // Missing: the window shows the region of the stored station code.
    same(WeatherIndex, "WeatherIndex", kNumber, ""),
    same(WeatherURL, "WeatherURL", kText, "27515"),
    same(bolInclude, "bolInclude", kTruth, "False"),
    same(IncludeFileName, "IncludeFileName", kText, "include.htm"),
    same(VAlign, "VAlign", kText, kVAlignWithListingBelow),
    same(Align, "Align", kText, "center"),
    same(frmLeft, "frmLeft", kNumber, "0"),
    same(frmTop, "frmTop", kNumber, "0"),
    same(frmColorLeft, "frmColorLeft", kNumber, "0"),
    same(frmColorTop, "frmColorTop", kNumber, "0"),
    same(CustomColors, "CustomColors", kText,
         std::string_view(kWhiteCustomColors, sizeof kWhiteCustomColors - 1)),
    same(DesktopPicture, "DesktopPicture", kFlag, "1"),
    same(DesktopPictureCommand, "DesktopPictureCommand", kText, ""),
    same(DesktopPictureRenderer, "DesktopPictureRenderer", kText, ""),
};

constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        if (static_cast<std::size_t>(kSettings[i].key) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "the table lists the keys in the order of SettingKey");
static_assert(kSettings.size() == static_cast<std::size_t>(DesktopPictureRenderer) + 1);
static_assert(sizeof kWhiteCustomColors - 1 == 64);

}  // namespace

const SettingInfo& settingInfo(SettingKey key) {
    return kSettings[static_cast<std::size_t>(key)];
}

std::string_view settingName(SettingKey key) {
    return settingInfo(key).name;
}

std::string_view settingDefault(SettingKey key, SettingReader reader) {
    const SettingInfo& info = settingInfo(key);
    return reader == SettingReader::kWindow ? info.windowDefault : info.runDefault;
}

bool isNumeric(SettingKey key) {
    return settingInfo(key).form != SettingForm::kText;
}

std::span<const SettingInfo> allSettings() {
    return kSettings;
}

}  // namespace zorvel
