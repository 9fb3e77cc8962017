#include "run/config.h"

#include "common/cp1251.h"
#include "common/paths.h"
#include "common/whole_files.h"
#include "run/ini_file.h"
#include "run/program_files.h"

namespace zorvel {
namespace {

struct Default {
    std::string_view key;
    std::string_view value;
};

// Documented in the README; the content addresses point at the pages of the program folder.
constexpr Default kDefaults[] = {
    {"WorkgroupUser", "zrv"},
    {"WorkgroupPassword", ""},
    {"HomeContentAddress", "file:///{AppDir}content/"},
    {"WwwContentAddress", "file:///{AppDir}content/"},
    {"ProgramSiteAddress", "https://zorvel.example.org/"},
    {"ProgramPageAddress", "https://zorvel.example.org/calendar.htm"},
    {"MakerHomeAddress", "https://zorvel.example.org/"},
    {"SupportMailAddress", "support@zorvel.example.org"},
    {"SupportMailSubject", "Zorvel"},
    {"EditionTitle", "Zorvel"},
    {"NavigatePrefix", ""},
    {"DayPagesBase", "https://zorvel.example.org/days/"},
    {"WeatherStationBase", "https://weather.example.org/station/"},
    {"TVGuideAddress", "https://tv.example.org/"},
    {"WindowsDirectory", ""},
    {"BootLogoPath", "{AppDir}logo.sys"},
    {"TextEditor", "xdg-open"},
};

std::string lower(std::string_view text) {
    return toLowerRu(text);
}

}  // namespace

Config Config::load(const std::filesystem::path& programFolder) {
    Config config;
    config.appDir_ = withFinalSeparator(programFolder.string());
    const auto content = readWholeFile(programFile(programFolder, kConfigFile));
    if (!content)
        return config;
    const IniFile ini = IniFile::parse(*content);
    for (const auto& entry : kDefaults) {
        if (auto value = ini.get(entry.key))
            config.values_[lower(entry.key)] = *value;
    }
    return config;
}

std::string Config::get(std::string_view key) const {
    std::string value;
    if (const auto it = values_.find(lower(key)); it != values_.end()) {
        value = it->second;
    } else {
        for (const auto& entry : kDefaults) {
            if (equalsIgnoringCaseRu(entry.key, key))
                value = std::string(entry.value);
        }
    }
    const std::string placeholder = "{AppDir}";
    for (std::size_t pos = value.find(placeholder); pos != std::string::npos;
         pos = value.find(placeholder, pos + appDir_.size())) {
        value.replace(pos, placeholder.size(), appDir_);
    }
    return value;
}

void Config::set(std::string_view key, std::string_view value) {
    values_[lower(key)] = std::string(value);
}

}  // namespace zorvel
