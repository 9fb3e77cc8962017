#include "desktop/boot_logo.h"

#include <filesystem>
#include <string>

#include "common/errors.h"
#include "common/paths.h"
#include "common/safe_files.h"
#include "common/values.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

void removeWhenPresent(const std::string& path) {
    if (plainFileExists(path))
        fs::remove(path);
}

// Puts the picture saved at the first replacement back in place.
void restoreOriginal(RunState& rs, const std::string& bootLogo, const std::string& backup) {
    if (!plainFileExists(backup)) {
        rs.log("Не получилось вернуть оригинальный файл logo.sys.");
        return;
    }
    rs.log("Возврат на место оригинального файла logo.sys");
    removeWhenPresent(bootLogo);
    fs::rename(backup, bootLogo);
}

void installMonthLogo(RunState& rs, const std::string& monthLogo, const std::string& bootLogo,
                      const std::string& backup) {
    if (!plainFileExists(monthLogo)) {
        rs.log("Нет файла 'logo.sys' для текущего месяца.");
        return;
    }
    // The backup keeps the system's own picture from the first replacement; a later one
    // would only hold an earlier month's calendar.
    if (!plainFileExists(backup)) {
        rs.log("Переименование logo.sys в logo.sys.original");
        if (plainFileExists(bootLogo))
            fs::rename(bootLogo, backup);
    }
    rs.log("Переименование файла logo-календаря в logo.sys");
    // Never a cut picture in place: the copy replaces the old one only when it is whole.
    copyReplacing(monthLogo, bootLogo);
}

}  // namespace

void ReplaceWinLogo(RunState& rs) {
    try {
        // Logged as stored; anything but the number 1, even a word, restores the original.
        const std::string logo = rs.settings.text(SettingKey::Logo);
        rs.log("Logo=" + logo);
        const std::string monthLogo =
            rs.AppDir + "Logos/" + std::to_string(rs.today().month) + ".sys";
        rs.log("Имя файла logo на месяц: " + monthLogo);
        const std::string bootLogo = rs.config.get("BootLogoPath");
        const std::string backup = bootLogo + ".original";
        if (numberIn(logo) == 1.0) {
            installMonthLogo(rs, monthLogo, bootLogo, backup);
        } else {
            restoreOriginal(rs, bootLogo, backup);
        }
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "ReplaceWinLogo"));
    }
}

}  // namespace zorvel
