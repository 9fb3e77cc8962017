#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "information_switches.h"
#include "platform/posix_memory.h"
#include "platform/posix_platform.h"
#include "run/main_run.h"
#include "run/run_state.h"
#include "run/settings_store.h"

namespace {

// "--import FILE" and "--export FILE" are done by zorvel-dates beside this program, so that
// the normal run never loads the calendar library it needs.
bool isDatesCommand(int argc, char** argv) {
    return argc > 1 &&
           (std::string_view(argv[1]) == "--import" || std::string_view(argv[1]) == "--export");
}

int handOverDatesCommand(char** argv) {
    const std::string tool = (zorvel::PosixPlatform::executableFolder() / "zorvel-dates").string();
    argv[0] = const_cast<char*>(tool.c_str());
    ::execv(tool.c_str(), argv);
    zorvel::printErrorLine("Не удаётся запустить " + tool);
    return 1;
}

}  // namespace

// The command line is compared as one text, as the switches are defined.
int main(int argc, char** argv) {
    if (isDatesCommand(argc, argv))
        return handOverDatesCommand(argv);
    zorvel::prefaultRunMemory();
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
        zorvel::printErrorLine("zorvel: " + *problem);
        return 1;
    }
    // One run at a time per program folder: two runs would write the same pages and log.
    if (commandLine != "/p" && !platform.lockProgramFolder(std::chrono::seconds(10))) {
        zorvel::printErrorLine("zorvel: другой запуск ещё работает с папкой " +
                               platform.programFolder().string());
        return 1;
    }
    zorvel::SettingsStore store(platform.settingsFile());
    zorvel::RunState state(platform, store);
    if (zorvel::Main(state, commandLine) == zorvel::RunOutcome::kDone)
        return 0;
    // A scheduler sees the failure even when no one reads the log.
    zorvel::printErrorLine("zorvel: страница календаря не записана" +
                           (state.DayPagePath.empty() ? "" : ": " + state.DayPagePath));
    return 1;
}
