#include "platform/faked_clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace zorvel {

namespace {

std::optional<std::int64_t> offsetSeconds(std::string_view text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-' && (text[0] < '0' || text[0] > '9')))
        return std::nullopt;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-')
        text.remove_prefix(1);
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error != std::errc() || !(amount >= 0 && amount <= 1e12))  // also refuses "nan"
        return std::nullopt;
    const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    double scale = 0;
    if (unit.empty() || unit == "s") {
        scale = 1;
    } else if (unit == "m") {
        scale = 60;
    } else if (unit == "h") {
        scale = 3600;
    } else if (unit == "d") {
        scale = 86400;
    } else if (unit == "y") {
        scale = 365.0 * 86400;
    } else {
        return std::nullopt;
    }
    const auto seconds = static_cast<std::int64_t>(amount * scale);
    return negative ? -seconds : seconds;
}

// "YYYY-MM-DD hh:mm:ss" in local time.
std::optional<std::time_t> localMoment(std::string_view text) {
    std::tm moment{};
    int parts[6] = {};
    const char separators[6] = {'-', '-', ' ', ':', ':', '\0'};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 6; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || (i < 5 && (next == end || *next != separators[i])))
            return std::nullopt;
        at = i < 5 ? next + 1 : next;
    }
    if (at != end || parts[0] < 1 || parts[0] > 9999)
        return std::nullopt;
    moment.tm_year = parts[0] - 1900;
    moment.tm_mon = parts[1] - 1;
    moment.tm_mday = parts[2];
    moment.tm_hour = parts[3];
    moment.tm_min = parts[4];
    moment.tm_sec = parts[5];
    moment.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&moment);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return seconds;
}

}  // namespace

std::optional<std::int64_t> fakedClockShift(std::string_view faketime, std::time_t realNow) {
    if (faketime.starts_with('@'))
        faketime.remove_prefix(1);
    if (const auto moment = localMoment(faketime))
        return static_cast<std::int64_t>(*moment) - static_cast<std::int64_t>(realNow);
    return offsetSeconds(faketime);
}

std::int64_t processClockShift() {
    const char* faketime = std::getenv("FAKETIME");
    if (faketime == nullptr)
        return 0;
    // The kernel's clock, which no preloaded library intercepts.
    timespec kernel{};
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &kernel);
    const std::time_t library = std::time(nullptr);
    if (library > kernel.tv_sec + 1 || library < kernel.tv_sec - 1)
        return 0;
    return fakedClockShift(faketime, kernel.tv_sec).value_or(0);
}

}  // namespace zorvel
