#include <chrono>
#include <iostream>
#include <string>

#include "information_switches.h"
#include "platform/posix_platform.h"
#include "run/main_run.h"
#include "run/run_state.h"
#include "run/settings_store.h"

// The command line is compared as one text, as the switches are defined.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    if (const auto answered = zorvel::answerInformationSwitch(commandLine))
        return *answered;
    commandLine = zorvel::slashSwitch(commandLine);
    zorvel::PosixPlatform platform;
    if (const auto problem = platform.unsafeFolders()) {
        std::cerr << "zorvel: " << *problem << std::endl;
        return 1;
    }
    // One run at a time per program folder: two runs would write the same pages and log.
    if (commandLine != "/p" && !platform.lockProgramFolder(std::chrono::seconds(10))) {
        std::cerr << "zorvel: другой запуск ещё работает с папкой "
                  << platform.programFolder().string() << std::endl;
        return 1;
    }
    zorvel::SettingsStore store(platform.settingsFile());
    zorvel::RunState state(platform, store);
    if (zorvel::Main(state, commandLine) == zorvel::RunOutcome::kDone)
        return 0;
    // A scheduler sees the failure even when no one reads the log.
    std::cerr << "zorvel: страница календаря не записана"
              << (state.DayPagePath.empty() ? "" : ": " + state.DayPagePath) << std::endl;
    return 1;
}
