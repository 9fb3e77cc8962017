/*
 * Runs the import and export of personal dates from the command line. runDatesCommand parses the
 * arguments, hands over to runImport or runExport and turns their exceptions into a message and an
 * exit status. Both open the database through openMyDates; an import plans its additions against
 * the dates already there before it writes, and an export reads them all and closes the database
 * before it writes the file.
 */
#include "datesio/dates_command.h"

#include <ctime>
#include <ostream>

#include "common/errors.h"
#include "datesio/personal_dates.h"
#include "run/config.h"
#include "run/program_files.h"

namespace zorvel::datesio {
namespace {

namespace fs = std::filesystem;

struct Command {
    std::string verb;
    std::string file;
    bool dryRun = false;
};

// The verb is taken from the first argument unchecked; runDatesCommand tests it with
// isDatesCommand. After it the file and --dry-run may come in either order. A second file, an
// empty argument or a missing file gives nullopt.
std::optional<Command> parse(const std::vector<std::string>& args) {
    Command command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i == 0)
            command.verb = arg;
        else if (arg == "--dry-run" && command.verb == "--import" && !command.dryRun)
            command.dryRun = true;
        else if (command.file.empty() && !arg.empty())
            command.file = arg;
        else
            return std::nullopt;
    }
    if (command.file.empty())
        return std::nullopt;
    return command;
}

// The personal-dates database of the program folder, opened under the configured account.
std::unique_ptr<data::Database> openMyDates(Platform& platform) {
    const fs::path folder = platform.programFolder();
    const Config config = Config::load(folder);
    auto engine = data::createEngine();
    // The account is set on the engine before the workspace is opened from it.
    useProgramAccount(*engine, programFile(folder, kWorkgroupFile), config);
    auto workspace = openProgramWorkspace(*engine, config, "gplay");
    const auto found = findProgramFile(folder, kMyDatesDbFile);
    // When the search finds no file, the plain path is opened instead, so the failure comes from
    // OpenDatabase and names the database error.
    return workspace->OpenDatabase(found ? found->string() : programFile(folder, kMyDatesDbFile));
}

int runImport(const Command& command, Platform& platform, std::ostream& out) {
    // The file is read first, so a malformed one fails before the database is opened.
    const ReadResult found = readDatesFile(command.file);
    auto database = openMyDates(platform);
    const ImportPlan plan = planImport(found, readPersonalDates(*database));
    // The preview is printed before anything is written, and a dry run differs from a real one
    // only after this point.
    out << previewText(plan);
    if (command.dryRun) {
        out << "Пробный запуск: ничего не записано.\n";
        return kDone;
    }
    addPersonalDates(*database, plan.toAdd);
    database->Close();
    out << "Добавлено дат: " << plan.toAdd.size() << "\n";
    return kDone;
}

int runExport(const Command& command, Platform& platform, std::ostream& out) {
    auto database = openMyDates(platform);
    const std::vector<PersonalDate> dates = readPersonalDates(*database);
    database->Close();
    std::vector<PersonalDate> left;
    writeExportFile(command.file, calendarOf(dates, utcNow(), left));
    // calendarOf has filled `left` with the records it couldn't use, so the rest were written: 10
    // dates with 2 left out are reported as 8.
    out << exportReport(dates.size() - left.size(), left);
    return kDone;
}

}  // namespace

bool isDatesCommand(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--import" || args[0] == "--export");
}

std::string failureText(const std::string& file, const std::exception& failure) {
    std::string text;
    // The kind of exception picks the wording: a fault in the dates file names that file, a
    // RuntimeError is put down to the database and shows its number, and others are converted for
    // their description.
    if (dynamic_cast<const ImportError*>(&failure) != nullptr) {
        text = "Файл «" + file + "»: " + failure.what();
    } else if (const auto* e = dynamic_cast<const RuntimeError*>(&failure)) {
        text = "Личные даты недоступны: " + e->description() + " (" + std::to_string(e->number()) +
               ")";
    } else {
        text = "Ошибка: " + toRuntimeError(failure).description();
    }
    return text + "\nНичего не изменено.\n";
}

std::string exportReport(std::size_t written, const std::vector<PersonalDate>& left) {
    std::string text = "Выгружено дат: " + std::to_string(written) + "\n";
    for (const PersonalDate& date : left) {
        text += "  пропущена запись без верной даты: " + std::to_string(date.day) + "." +
                std::to_string(date.month) + " " + date.description + "\n";
    }
    return text;
}

DateTime utcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // std::tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 1 mean February
    // 2000.
    return DateTime{Date{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday},
                    TimeOfDay{utc.tm_hour, utc.tm_min, utc.tm_sec}};
}

int runDatesCommand(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
                    std::ostream& err) {
    const std::optional<Command> command = parse(args);
    // `command` is dereferenced only after this test, which also covers an empty argument list.
    if (!isDatesCommand(args) || !command) {
        err << "Использование: zorvel --import ФАЙЛ [--dry-run] | zorvel --export ФАЙЛ\n";
        return kUsage;
    }
    try {
        return command->verb == "--import" ? runImport(*command, platform, out)
                                           : runExport(*command, platform, out);
    } catch (const std::exception& e) {
        // No std::exception leaves this function: the message goes to `err` and the status becomes
        // kFailed.
        err << failureText(command->file, e);
    }
    return kFailed;
}

}  // namespace zorvel::datesio
