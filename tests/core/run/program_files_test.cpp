/*
 * Checks two path helpers: one joins a folder with a program file's name, the other looks a file
 * up in a real folder whatever its letter case. Each has its own table of cases run through one
 * parameterised test body, and every lookup case builds a fresh temporary folder.
 */
#include "run/program_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "param_name.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;
namespace fs = std::filesystem;

// ---- A file's path: one separator whatever the folder's text ends with ----

struct JoinCase {
    const char* folder;
    const char* expected;
};

class ProgramFileTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ProgramFileTest, JoinsWithOneSeparator) {
    EXPECT_EQ(programFile(GetParam().folder, kMainDbFile), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFileTest,
                         ::testing::Values(JoinCase{"/opt/zorvel", "/opt/zorvel/main.dat"},
                                           JoinCase{"/opt/zorvel/", "/opt/zorvel/main.dat"},
                                           JoinCase{"/", "/main.dat"},
                                           JoinCase{"app", "app/main.dat"}));

// ---- Finding a file whatever the letter case of its name ----

struct FindCase {
    const char* onDisk;  // nullptr: nothing there
    bool asFolder;
    bool trailingSeparator;
    // The name as spelled on disk, or nullopt when the lookup must come back empty.
    std::optional<const char*> found;
};

class FindProgramFileTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindProgramFileTest, FindsOnlyAPlainFileOfThatName) {
    testing::TempDir dir;
    const FindCase& c = GetParam();
    if (c.onDisk && c.asFolder)
        fs::create_directory(dir / c.onDisk);
    else if (c.onDisk)
        testing::writeFile(dir / c.onDisk, "x");
    const fs::path folder = dir.path().string() + (c.trailingSeparator ? "/" : "");
    const auto found = findProgramFile(folder, kMyDatesDbFile);
    // Stops the test on a mismatch, so *c.found below is read only when it holds a value.
    ASSERT_EQ(found.has_value(), c.found.has_value()) << (c.onDisk ? c.onDisk : "(none)");
    if (found) {
        EXPECT_EQ(found->filename(), *c.found);
        // Canonical paths ignore how the folder's text ended, so only the file reached counts; the
        // check above covers the spelling.
        EXPECT_EQ(fs::canonical(*found), fs::canonical(dir / *c.found));
    }
}

// MYDATES.MDB must come back in capitals, while a folder of the right name and the longer
// mydates.mdb.bak give nothing.
INSTANTIATE_TEST_SUITE_P(Names, FindProgramFileTest,
                         ::testing::Values(FindCase{"mydates.mdb", false, false, "mydates.mdb"},
                                           FindCase{"MyDates.mdb", false, false, "MyDates.mdb"},
                                           FindCase{"MYDATES.MDB", false, true, "MYDATES.MDB"},
                                           FindCase{"MyDates.mdb", true, false, std::nullopt},
                                           FindCase{"mydates.mdb.bak", false, false, std::nullopt},
                                           FindCase{nullptr, false, true, std::nullopt}));

}  // namespace
}  // namespace zorvel
