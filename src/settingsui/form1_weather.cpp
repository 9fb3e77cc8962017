#include "settingsui/form1.h"

// The weather region list: filled by the load, stored by SaveSettingsReg, its regional centre
// refreshed by "&Применить". Not built yet: the list stays empty and WeatherURL untouched.
namespace zorvel::settingsui {

void Form1::OpenWeather() {}

void Form1::storeWeatherURL() {}

void Form1::refreshCenterLabel() {}

}  // namespace zorvel::settingsui
