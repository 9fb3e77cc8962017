#include <iostream>
#include <string>
#include <vector>

#include "datesio/dates_command.h"
#include "platform/posix_platform.h"

// The import and export of personal dates; "zorvel --import/--export" hands over to it, so
// the normal run never loads the calendar library.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    zorvel::PosixPlatform platform;
    return zorvel::datesio::runDatesCommand(args, platform, std::cout, std::cerr);
}
