#include "pages/page_common.h"

#include <chrono>
#include <ctime>

namespace zorvel {

std::string seasonBodyLine(int month) {
    const char* background = "images/back-autumn.jpg";
    if (month == 12 || month <= 2) {
        background = "images/back-winter.jpg";
    } else if (month <= 5) {
        // The spring picture is the only .gif of the four.
        background = "images/back-spring.gif";
    } else if (month <= 8) {
        background = "images/back-summer.jpg";
    }
    return std::string("<body background=") + background + " bgcolor='#FFFFFF' text='#000000'>";
}

Date fileModifiedDate(const std::filesystem::path& path, std::int64_t clockShift) {
    const auto written = std::filesystem::last_write_time(path);
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written)) +
        static_cast<std::time_t>(clockShift);
    std::tm local{};
    localtime_r(&seconds, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace zorvel
