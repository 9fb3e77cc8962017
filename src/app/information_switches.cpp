#include "information_switches.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "zorvel_version.h"

namespace zorvel {
namespace {

constexpr std::string_view kUsage =
    "Использование: zorvel [КЛЮЧ]\n"
    "Календарь на рабочем столе. Без ключа пишет страницы дня, недели и месяца\n"
    "и, если так задано в настройках, открывает страницу дня.\n"
    "\n"
    "  /p, -p         открыть окно настроек\n"
    "  /1, -1         сохранить режим картинки «Полноэкранная» и выполнить запуск\n"
    "  /2, -2         сохранить режим картинки «Встроенная» и выполнить запуск\n"
    "  /3, -3         сохранить режим «без картинки» и выполнить запуск\n"
    "  --import ФАЙЛ [--dry-run]\n"
    "                 добавить в «Мои даты» дни рождения и годовщины из адресной\n"
    "                 книги vCard или ежегодные события календаря iCalendar\n"
    "                 (с --dry-run только показать, что будет добавлено)\n"
    "  --export ФАЙЛ  сохранить «Мои даты» как календарь iCalendar\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  --version      показать версию и выйти\n"
    "\n"
    "Любой другой ключ даёт обычный запуск. Подробнее: man zorvel\n";

bool print(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

}  // namespace

std::optional<int> answerInformationSwitch(const std::string& commandLine) {
    if (commandLine == "--help" || commandLine == "-h")
        return print(kUsage) ? 0 : 1;
    if (commandLine == "--version")
        return print("zorvel " ZORVEL_VERSION_TEXT "\n") ? 0 : 1;
    return std::nullopt;
}

std::string slashSwitch(const std::string& commandLine) {
    static constexpr std::array<std::string_view, 4> kDashSwitches{"-p", "-1", "-2", "-3"};
    for (const std::string_view dashed : kDashSwitches) {
        if (commandLine == dashed)
            return "/" + commandLine.substr(1);
    }
    return commandLine;
}

}  // namespace zorvel
