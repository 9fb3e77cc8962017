// Black-box runs of the real executable: "zorvel --import/--export" on a program folder with
// real data files, and the normal run (under a faked clock) that shows what was imported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data_files.h"
#include "temp_dir.h"

// POSIX leaves this declaration to the program. run() copies these variables into the environment
// of the child.
extern char** environ;

namespace zorvel::datesio {
namespace {

namespace fs = std::filesystem;
using zorvel::testing::readFile;
using zorvel::testing::writeFile;

const std::string kTwoBirthdays =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна Петрова\r\nBDAY:1985-04-12\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Без Даты\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Пётр\r\nBDAY:--0229\r\nEND:VCARD\r\n";

struct Outcome {
    // Stays -1 when the program could not be started or was ended by a signal, so it cannot be
    // mistaken for an exit code from 0 to 255.
    int status = -1;
    std::string out;
    std::string err;
};

class DatesCommandTest : public ::testing::Test {
  protected:
    // The folder must exist before data files are written into it. The settings path below config
    // must be the one the program derives from XDG_CONFIG_HOME, which run() points there.
    DatesCommandTest() {
        fs::create_directories(dir / "app");
        files = zorvel::testing::writeDataFiles(dir / "app");
        zorvel::testing::writeAccountConfig(dir / "app");
        fs::create_directories(dir / "config/TAV/T4K/1.01");
        writeFile(dir / "config/TAV/T4K/1.01/Main.ini", "StartupShowIE=0\n");
    }

    // Runs the program with an argument list (never through a shell) and its output captured.
    Outcome run(std::vector<std::string> args) {
        // These come ahead of the inherited variables, so a lookup that takes the first match
        // finds them even if the caller has set the same names. The ASAN option lets a sanitizer
        // build start when faketime has its library loaded first.
        std::vector<std::string> variables = {"ZORVEL_APPDIR=" + (dir / "app").string(),
                                              "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                              "ASAN_OPTIONS=verify_asan_link_order=0"};
        std::vector<char*> environment;
        // Only pointers into the strings are stored, so the vector of strings must stay alive and
        // unchanged until the child is spawned. The same holds for args and argv below.
        for (std::string& v : variables)
            environment.push_back(v.data());
        for (char** e = environ; *e != nullptr; ++e)
            environment.push_back(*e);
        // posix_spawnp finds the end of both arrays by a null pointer.
        environment.push_back(nullptr);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        // Descriptors 1 and 2 of the child go to two files, truncated at each run so that no
        // output of an earlier run remains.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = 0;
        Outcome outcome;
        // The "p" variant searches PATH, which the bare name "faketime" needs. Zero means that the
        // child was started.
        if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment.data()) ==
            0) {
            int status = 0;
            // The output files are read only after this wait. Read earlier, they could be
            // incomplete, and the child could still be changing the data files.
            waitpid(child, &status, 0);
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.out = readFile(out);
        outcome.err = readFile(err);
        return outcome;
    }

    // Puts the path of the executable first, where a program expects its own name, so tests pass
    // only the real arguments.
    Outcome zorvel(std::vector<std::string> args) {
        args.insert(args.begin(), ZORVEL_BINARY);
        return run(std::move(args));
    }

    // The whole file as bytes, so a comparison notices any write to it and not only changed
    // records.
    std::string myDatesBytes() const { return readFile(files.myDatesDb); }

    zorvel::testing::TempDir dir;
    zorvel::testing::DataFiles files;
};

TEST_F(DatesCommandTest, ImportedBirthdayIsAnnouncedByTheDayPage) {
    // The last part of the test needs a faked clock, so the test is skipped, not failed, where
    // faketime is not installed.
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no faketime";
    writeFile(dir / "contacts.vcf", kTwoBirthdays);
    const Outcome imported = zorvel({"--import", (dir / "contacts.vcf").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "Будет добавлено дат: 2\n"
              "  12.04  День рождения: Анна Петрова\n"
              "  29.02  День рождения: Пётр\n"
              "Без даты, пропущено: 1\n"
              "  Без Даты (нет даты, строка 6)\n"
              "Добавлено дат: 2\n");

    // A run without options on the birthday itself, 42 years after the year in the card: the table
    // keeps day and month, so the year must not matter.
    ASSERT_EQ(run({"faketime", "2027-04-12 09:00:00", ZORVEL_BINARY}).status, 0);
    EXPECT_NE(zorvel::testing::readCp1251Lines(dir / "app/Zorvel.htm")
                  .find("День рождения: Анна Петрова. "),
              std::string::npos);
}

TEST_F(DatesCommandTest, ASecondImportAddsOnlyWhatIsNew) {
    writeFile(dir / "contacts.vcf", kTwoBirthdays);
    ASSERT_EQ(zorvel({"--import", (dir / "contacts.vcf").string()}).status, 0);
    const Outcome again = zorvel({"--import", (dir / "contacts.vcf").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    // Both dates are found in the table on the second pass. The contact without a date is not
    // counted among them, as it never became a record.
    EXPECT_NE(again.out.find("Будет добавлено дат: 0\nУже есть, пропущено: 2\n"),
              std::string::npos);
}

TEST_F(DatesCommandTest, DryRunAndRefusedFilesChangeNothing) {
    // Taken before either import, so the single comparison further down covers the dry run and the
    // refused file together.
    const std::string before = myDatesBytes();
    writeFile(dir / "contacts.vcf", kTwoBirthdays);
    const Outcome dry = zorvel({"--import", "--dry-run", (dir / "contacts.vcf").string()});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("Пробный запуск: ничего не записано."), std::string::npos);

    // A good card before a bad one: nothing of the file is added.
    writeFile(dir / "bad.vcf", kTwoBirthdays +
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ошибка\r\nBDAY:2001-02-30\r\n"
                                   "END:VCARD\r\n");
    const Outcome bad = zorvel({"--import", (dir / "bad.vcf").string()});
    EXPECT_EQ(bad.status, 1);
    // The file is read to the end before anything is written, so the error in the last card keeps
    // out the two good dates before it too.
    EXPECT_NE(bad.err.find("Строка 18: дата «2001-02-30» в свойстве BDAY: такого дня в календаре "
                           "нет\nНичего не изменено.\n"),
              std::string::npos)
        << bad.err;
    EXPECT_EQ(myDatesBytes(), before);

    // A command line without a file name exits with 2, while a well-formed one whose file cannot
    // be read exits with 1.
    EXPECT_EQ(zorvel({"--import"}).status, 2);
    EXPECT_EQ(zorvel({"--import", (dir / "missing.vcf").string()}).status, 1);
}

TEST_F(DatesCommandTest, ExportedCalendarImportsIntoAnotherFolderAsTheSameRecords) {
    writeFile(dir / "contacts.vcf", kTwoBirthdays);
    ASSERT_EQ(zorvel({"--import", (dir / "contacts.vcf").string()}).status, 0);
    const Outcome exported = zorvel({"--export", (dir / "dates.ics").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "Выгружено дат: 2\n");

    // Without this reset the two dates would still be in the table and the import would count them
    // as duplicates.
    files = zorvel::testing::writeDataFiles(dir / "app");  // an empty table again
    const Outcome imported = zorvel({"--import", (dir / "dates.ics").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // No line about skipped entries this time: the export holds table records, and the contact
    // without a date was not one.
    EXPECT_EQ(imported.out,
              "Будет добавлено дат: 2\n"
              "  12.04  День рождения: Анна Петрова\n"
              "  29.02  День рождения: Пётр\n"
              "Добавлено дат: 2\n");
}

}  // namespace
}  // namespace zorvel::datesio
