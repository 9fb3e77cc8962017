/*
 * Checks how a finished text takes the place of an existing file without the target ever being
 * seen half written. Text written through TextFiles stays in a temporary file beside the target
 * until close(), which replaces the target or leaves it, depending on the Replace mode and on
 * whether each text ends as a complete page. The fixture runs that cycle and remembers the old
 * content, and inode numbers tell a replaced file from one kept in place. copyReplacing is held to
 * similar rules for whole-file copies.
 */
#include "common/safe_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/errors.h"
#include "common/text_files.h"
#include "param_name.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

struct EndCase {
    const char* name;
    std::string_view text;
    bool complete;
};

class PageEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(PageEndTest, TellsACompletePageFromOneCutShort) {
    EXPECT_EQ(endsAsCompletePage(GetParam().text), GetParam().complete);
}

// A page counts as complete when it ends in </html> and a line end, with at most a comment line
// after it in these cases. The same tag without the line end counts as cut, and a closing comment
// does not help when the tag is missing before it.
INSTANTIATE_TEST_SUITE_P(
    Ends, PageEndTest,
    ::testing::Values(EndCase{"DayPage", "<html>\r\n</body>\r\n</html>\r\n", true},
                      EndCase{"WeekPage", "<html></body></html>\r\n", true},
                      EndCase{"YearPageWithItsMark", "</html>\r\n<!-- zorvel-year 2024 -->\r\n",
                              true},
                      EndCase{"Empty", "", false}, EndCase{"NoLineEnd", "<html></html>", false},
                      EndCase{"CutInTheMiddle", "<html><body><p>", false},
                      EndCase{"TextAfterTheEnd", "</html>\r\n<p>more</p>\r\n", false},
                      EndCase{"CommentWithoutTheEndBeforeIt", "<p>\r\n<!-- x -->\r\n", false}),
    [](const auto& param) { return std::string(param.param.name); });

class ReplacingFileTest : public ::testing::Test {
  protected:
    fs::path page() const { return dir / "page.htm"; }
    // Writes a text through a replacing file and closes it; the result of close().
    bool write(const std::string& text, Replace when) {
        TextFiles files;
        const int number = files.openReplacing(page(), when);
        // kOpen adds no line end, so the text itself decides whether the page looks complete.
        files.print(number, text, LineEnd::kOpen);
        EXPECT_EQ(readFile(page()), before) << "the target changes only at close";
        return files.close(number);
    }
    // Sets up the target and records its text in one step, so that the check inside write()
    // compares with what is really on disk.
    void existing(const std::string& text) {
        writeFile(page(), text);
        before = text;
    }
    // A single entry in the folder means that no temporary file stayed behind.
    bool onlyThePageIsLeft() const {
        return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()) == 1;
    }

    testing::TempDir dir;
    // What the target holds before write(). A test that prepares the target without existing() has
    // to set it itself.
    std::string before;
};

TEST_F(ReplacingFileTest, ACutPageNeverReplacesACompleteOne) {
    existing("<html>old</html>\r\n");
    // A false result means the old page was kept and the new text dropped.
    EXPECT_FALSE(write("<html>new, cut", Replace::kWhenComplete));
    EXPECT_EQ(readFile(page()), "<html>old</html>\r\n");
    EXPECT_TRUE(onlyThePageIsLeft());
}

TEST_F(ReplacingFileTest, ACutPageReplacesOneAlsoCut) {
    existing("<html>old");
    // Nothing complete would be lost here, so the newer text wins although it is cut as well.
    EXPECT_TRUE(write("<html>new", Replace::kWhenComplete));
    EXPECT_EQ(readFile(page()), "<html>new");
}

TEST_F(ReplacingFileTest, ACompletePageReplacesAndKeepsTheMode) {
    existing("<html>old</html>\r\n");
    // The replacement is a new file with a mode of its own, so the mode of the old one has to be
    // carried over.
    fs::permissions(page(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(write("<html>new</html>\r\n", Replace::kWhenComplete));
    EXPECT_EQ(readFile(page()), "<html>new</html>\r\n");
    EXPECT_EQ(fs::status(page()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(onlyThePageIsLeft());
}

TEST_F(ReplacingFileTest, ALogReplacesWhateverItHolds) {
    existing("old log");
    EXPECT_TRUE(write("new, cut", Replace::kAlways));
    EXPECT_EQ(readFile(page()), "new, cut");
}

// A link at the target is replaced by the file, and what it pointed to stays untouched.
TEST_F(ReplacingFileTest, ALinkAtTheTargetIsNotWrittenThrough) {
    writeFile(dir / "elsewhere/secret", "keep");
    fs::create_symlink(dir / "elsewhere/secret", page());
    TextFiles files;
    // Closing without printing anything is enough: the empty file takes the place of the link
    // itself.
    files.close(files.openReplacing(page(), Replace::kAlways));
    EXPECT_FALSE(fs::is_symlink(page()));
    EXPECT_EQ(readFile(dir / "elsewhere/secret"), "keep");
}

// A run killed while writing leaves its temporary file; the next writer of the target removes
// it, and a temporary file still held by a living writer is left alone.
TEST_F(ReplacingFileTest, LeftoversOfKilledRunsAreRemoved) {
    // The name has to follow the pattern of the writer's own temporary files for this target, or
    // the cleanup would pass it by.
    writeFile(dir / ".page.htm.999999-1.tmp", "cut");
    TextFiles files;
    // Stays open while a second writer opens and closes the same target, so the cleanup meets one
    // abandoned and one living temporary file.
    const int living = files.openReplacing(page(), Replace::kAlways);
    TextFiles other;
    other.close(other.openReplacing(page(), Replace::kAlways));
    EXPECT_FALSE(fs::exists(dir / ".page.htm.999999-1.tmp"));
    files.close(living);
    EXPECT_TRUE(onlyThePageIsLeft());
}

ino_t inodeOf(const fs::path& path) {
    // lstat reports on a link itself, so a link and the file that replaces it show different
    // inodes.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_ino;
}

// A page written again with the same bytes stays the same file, stamped with a new time.
TEST_F(ReplacingFileTest, TheSameBytesAgainKeepTheFileWithANewTime) {
    const std::string text = "<html>" + std::string(20'000, 'x') + "</html>\r\n";
    existing(text);
    // Access and modification time are set back by a year, which leaves no doubt below whether the
    // time was renewed.
    const timespec yearAgo[2] = {{::time(nullptr) - 365 * 86400, 0},
                                 {::time(nullptr) - 365 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, page().c_str(), yearAgo, 0), 0);
    const ino_t first = inodeOf(page());
    EXPECT_TRUE(write(text, Replace::kWhenComplete));
    // The same inode proves that no new file was moved over the page.
    EXPECT_EQ(inodeOf(page()), first);
    EXPECT_GT(fs::last_write_time(page()),
              fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_TRUE(onlyThePageIsLeft());
}

// Where keeping the file would differ from replacing it, it is replaced.
struct KeptOrReplacedCase {
    const char* name;
    // Puts the target into its starting state; it receives the text that will be written next.
    std::function<void(const fs::path& page, const std::string& text)> prepare;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ReplacedEvenIfSameTest : public ReplacingFileTest,
                               public ::testing::WithParamInterface<KeptOrReplacedCase> {};

TEST_P(ReplacedEvenIfSameTest, ReplacesTheTarget) {
    const std::string text = std::string(10'000, 'x') + "\r\n";
    GetParam().prepare(page(), text);
    // Read back from disk because each case leaves something different there; for the link case
    // this reads through the link.
    before = readFile(page());
    const ino_t first = inodeOf(page());
    EXPECT_TRUE(write(text, Replace::kAlways));
    // The old file still exists while the new one is written, so the two cannot share an inode
    // number.
    EXPECT_NE(inodeOf(page()), first);
    EXPECT_EQ(readFile(page()), text);
    EXPECT_FALSE(fs::is_symlink(page()));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplacedEvenIfSameTest,
    ::testing::Values(KeptOrReplacedCase{"OneByteDifferentPastTheFirstBlock",
                                         [](const fs::path& page, std::string text) {
                                             // The text is taken by value here so that one byte
                                             // can be changed. The length stays equal, and only
                                             // comparing the content finds the difference.
                                             text[9'000] = 'y';
                                             writeFile(page, text);
                                         }},
                      KeptOrReplacedCase{"ALongerFile",
                                         [](const fs::path& page, const std::string& text) {
                                             // The whole new text matches the start of this file,
                                             // so a comparison that stops at the end of the new
                                             // text would miss the extra byte.
                                             writeFile(page, text + "x");
                                         }},
                      KeptOrReplacedCase{"ASecondName",
                                         [](const fs::path& page, const std::string& text) {
                                             writeFile(page, text);
                                             // Both names share one inode. Replacing gives the
                                             // page a file of its own and leaves the other name
                                             // with the old one.
                                             fs::create_hard_link(
                                                 page, page.parent_path() / "other-name");
                                         }},
                      KeptOrReplacedCase{"ALinkToTheSameBytes",
                                         [](const fs::path& page, const std::string& text) {
                                             writeFile(page.parent_path() / "elsewhere", text);
                                             // Reading through the link yields equal bytes, yet
                                             // the target must end up as a regular file.
                                             fs::create_symlink(page.parent_path() / "elsewhere",
                                                                page);
                                         }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ReplacingFileTest, CopyReplacesWholeAndRefusesAFolder) {
    writeFile(dir / "from", std::string(200'000, 'x'));
    copyReplacing(dir / "from", page());
    EXPECT_EQ(readFile(page()).size(), 200'000u);
    fs::create_directories(dir / "folder");
    // A folder cannot be replaced by a file, and the failure arrives as a RuntimeError instead of
    // being passed over.
    EXPECT_THROW(copyReplacing(dir / "from", dir / "folder"), RuntimeError);
}

// A copy of the same bytes leaves the file in place (same inode); one byte different past the
// first block, at the same length, is copied.
TEST_F(ReplacingFileTest, CopyOfTheSameBytesLeavesTheTargetAsItIs) {
    std::string bytes(100'000, 'x');
    writeFile(dir / "from", bytes);
    copyReplacing(dir / "from", page());
    const auto inode = [this] {
        struct stat info {};
        ::stat(page().c_str(), &info);
        return info.st_ino;
    };
    const auto first = inode();
    copyReplacing(dir / "from", page());
    EXPECT_EQ(inode(), first);
    // The size stays at 100,000 bytes, so a check of the length alone would skip this copy.
    bytes[70'000] = 'y';
    writeFile(dir / "from", bytes);
    copyReplacing(dir / "from", page());
    EXPECT_EQ(readFile(page()), bytes);
    // The source and the page are the two entries; a third would be a temporary file left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace zorvel
