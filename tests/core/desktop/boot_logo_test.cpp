/*
 * Runs ReplaceWinLogo on real files in the fixture's folder and compares the log, the boot logo
 * and its backup with what is expected. A table gives each run its setting, month and starting
 * files; the parameterized test lays these out, calls the block once and reads the results back.
 * The date, the setting and the files have to be in place before the call. A separate test covers
 * a copy that cannot succeed.
 */
#include "desktop/boot_logo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "page_run_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// The state of the boot logo folder before and after a run: the contents of the boot logo
// and of its backup, or nothing when the file is absent.
struct LogoFiles {
    std::optional<std::string> bootLogo;
    std::optional<std::string> backup;
};

struct LogoCase {
    const char* name;
    std::optional<std::string> logoSetting;  // nothing: the default
    int month;
    // Takes away the picture of the case's own month only; the other eleven are installed in each
    // row.
    bool monthFileInstalled;
    LogoFiles before;
    std::string logTail;  // the lines after "Logo=" and the path line
    LogoFiles after;
};

// Both lines are expected even when there is no plain logo.sys to rename, so the first one reports
// the step, not that a backup now exists.
const std::string kReplaceLines =
    "Переименование logo.sys в logo.sys.original\n"
    "Переименование файла logo-календаря в logo.sys\n";

// The rows fix how the option text is taken: unset, "1" and " 01" switch the replacement on, while
// "0", "yes", "True" and an empty text switch it off. When on, an existing backup is kept: MONTH 3
// gives way to MONTH 4 and SYSTEM stays in the backup. When off, the backup becomes logo.sys again
// and is gone afterwards.
const LogoCase kCases[] = {
    {"FirstReplacementKeepsTheSystemPicture",
     std::nullopt,
     3,
     true,
     {"SYSTEM", std::nullopt},
     kReplaceLines,
     {"MONTH 3", "SYSTEM"}},
    {"NextMonthLeavesTheBackupAlone",
     "1",
     4,
     true,
     {"MONTH 3", "SYSTEM"},
     "Переименование файла logo-календаря в logo.sys\n",
     {"MONTH 4", "SYSTEM"}},
    {"NoLogoAndNoBackupStillCopiesTheMonth",
     "1",
     7,
     true,
     {std::nullopt, std::nullopt},
     kReplaceLines,
     {"MONTH 7", std::nullopt}},
    {"MissingMonthFileChangesNothing",
     "1",
     5,
     false,
     {"MONTH 4", "SYSTEM"},
     "Нет файла 'logo.sys' для текущего месяца.\n",
     {"MONTH 4", "SYSTEM"}},
    {"RestorePutsTheOriginalBack",
     "0",
     6,
     true,
     {"MONTH 5", "SYSTEM"},
     "Возврат на место оригинального файла logo.sys\n",
     {"SYSTEM", std::nullopt}},
    {"RestoreWithoutBackupChangesNothing",
     "0",
     6,
     true,
     {"SYSTEM", std::nullopt},
     "Не получилось вернуть оригинальный файл logo.sys.\n",
     {"SYSTEM", std::nullopt}},
    {"YesCountsAsOff",
     "yes",
     8,
     true,
     {"MONTH 7", "SYSTEM"},
     "Возврат на место оригинального файла logo.sys\n",
     {"SYSTEM", std::nullopt}},
    {"OneWrittenOtherwiseCountsAsOn",
     " 01",
     8,
     true,
     {"MONTH 7", "SYSTEM"},
     "Переименование файла logo-календаря в logo.sys\n",
     {"MONTH 8", "SYSTEM"}},
    {"TrueCountsAsOff",
     "True",
     8,
     true,
     {"MONTH 7", "SYSTEM"},
     "Возврат на место оригинального файла logo.sys\n",
     {"SYSTEM", std::nullopt}},
    {"EmptyCountsAsOff",
     "",
     9,
     true,
     {"MONTH 7", std::nullopt},
     "Не получилось вернуть оригинальный файл logo.sys.\n",
     {"MONTH 7", std::nullopt}},
};

class BootLogoTest : public testing::PageRunTest, public ::testing::WithParamInterface<LogoCase> {
  protected:
    fs::path bootLogo() const { return app() / "logo.sys"; }
    fs::path backup() const { return app() / "logo.sys.original"; }

    // Without content the path is left as it is; a file already there is not removed.
    static void place(const fs::path& path, const std::optional<std::string>& content) {
        if (content)
            writeFile(path, *content);
    }
    // A missing file gives nothing rather than an empty text, so an absent backup and an empty one
    // compare as different.
    static std::optional<std::string> contentOf(const fs::path& path) {
        return fs::exists(path) ? std::optional<std::string>(readFile(path)) : std::nullopt;
    }
};

TEST_P(BootLogoTest, SwapsOrRestoresAsTheOptionSays) {
    const LogoCase& c = GetParam();
    setToday(Date{2024, c.month, 10});
    if (c.logoSetting)
        setSetting("Logo", *c.logoSetting);
    // Each picture holds its own number, so "MONTH 4" in logo.sys proves that Logos/4.sys was the
    // source. With month 5 left out, a fallback to a neighbouring month would show in the
    // contents.
    for (int month = 1; month <= 12; ++month) {
        if (month != c.month || c.monthFileInstalled)
            writeFile(app() / "Logos" / (std::to_string(month) + ".sys"),
                      "MONTH " + std::to_string(month));
    }
    place(bootLogo(), c.before.bootLogo);
    place(backup(), c.before.backup);

    ReplaceWinLogo(rs);

    // The whole log is compared, so an extra line fails the case. The setting is logged as
    // written, " 01" with its blank, and as "1" when unset.
    EXPECT_EQ(log(), "Logo=" + c.logoSetting.value_or("1") +
                         "\nИмя файла logo на месяц: " + app().string() + "/Logos/" +
                         std::to_string(c.month) + ".sys\n" + c.logTail);
    EXPECT_EQ(contentOf(bootLogo()), c.after.bootLogo);
    EXPECT_EQ(contentOf(backup()), c.after.backup);
    // The month's picture is copied, never moved.
    if (c.monthFileInstalled) {
        EXPECT_TRUE(fs::exists(app() / "Logos" / (std::to_string(c.month) + ".sys")));
    }
}

// gtest accepts only letters, digits and underscores here, and each name must be unique in the
// table.
INSTANTIATE_TEST_SUITE_P(Cases, BootLogoTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class BootLogoFailureTest : public testing::PageRunTest {};

TEST_F(BootLogoFailureTest, AFailedCopyEndsWithOneLineWithoutNumberWord) {
    // A folder where the boot logo should be: no plain file to set aside, and the copy fails.
    fs::create_directories(app() / "logo.sys/inside");
    // Neither the date nor the option is set here: the path with 3.sys and the "Logo=1" line rest
    // on the fixture's starting date being in March and on the option's default.
    writeFile(app() / "Logos/3.sys", "MONTH 3");

    ReplaceWinLogo(rs);

    const std::string text = log();
    const std::string head =
        "Logo=1\nИмя файла logo на месяц: " + app().string() + "/Logos/3.sys\n" + kReplaceLines;
    // Stops the test on a mismatch, because substr below throws if the log is shorter than the
    // head.
    ASSERT_TRUE(text.starts_with(head)) << text;
    const std::string lastLine = text.substr(head.size());
    EXPECT_TRUE(lastLine.ends_with(" (блок ReplaceWinLogo).\n")) << lastLine;
    // The first line break is also the last character, so exactly one line follows the head.
    EXPECT_EQ(lastLine.find('\n'), lastLine.size() - 1);
    EXPECT_EQ(lastLine.find("Ошибка"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(app() / "logo.sys/inside"));
}

}  // namespace
}  // namespace zorvel
