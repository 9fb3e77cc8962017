#pragma once

#include <string>

namespace zorvel {

// What the build of the day page works out before its cells and hands to the cell writers.
struct DayPageInputs {
    // The personal dates within the reminder days, as the information cell prints them.
    std::string myDateReminder;
    // The stored side of the information: non-zero for the left.
    std::string infoLeft;
    // The picture of the page: its folder (ending in "/") and file name.
    std::string pictureDir;
    std::string pictureFile;
    std::string backColor;
    // The picture period and the date of the last change, as stored.
    std::string period;
    std::string lastDate;
};

}  // namespace zorvel
