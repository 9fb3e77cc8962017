#include "daypage/screen_metrics.h"

#include "common/screen_units.h"
#include "common/values.h"
#include "run/run_state.h"

namespace zorvel {

int ScreenWidth(RunState& rs) {
    if (rs.settings.isOn(SettingKey::AutoResolution)) {
        return toInt16(static_cast<double>(rs.platform.screenSize().widthTwips) / kTwipsPerPixel);
    }
    return rs.settings.int16(SettingKey::Resolution);
}

int InfoWidth(RunState& rs) {
    if (rs.settings.is(SettingKey::CustomSize, 0))
        return rs.settings.int16(SettingKey::Width);
    const int screenWidth = ScreenWidth(rs);
    if (screenWidth < 1024)
        return 220;
    if (screenWidth == 1024)
        return 280;
    return 330;
}

int BaseFontSize(RunState& rs) {
    const int screenWidth = ScreenWidth(rs);
    if (screenWidth <= 800)
        return 1;
    if (screenWidth <= 1024)
        return 2;
    return 3;
}

}  // namespace zorvel
