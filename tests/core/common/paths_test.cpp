/*
 * Checks that findCaseInsensitive follows a relative path down from a folder whatever the letter
 * case, and returns the path as spelled on disk, or nothing when a component is missing.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace zorvel {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// A folder as a case-sensitive file system holds it, searched with other letter cases.
class FindCaseInsensitiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "Web" / "WallPaper");
        // Shares its first letters with Web, so a component has to match as a whole and not by its
        // beginning.
        fs::create_directories(dir / "web2");
        fs::create_directories(dir / "Рисунки" / "Ёлка");
        testing::writeFile(dir / "MyLinks.TXT", "x");
    }
    TempDir dir;
};

TEST_F(FindCaseInsensitiveTest, MatchesEveryComponentWhateverItsCase) {
    EXPECT_EQ(findCaseInsensitive(dir.path(), "web/wallpaper"), dir / "Web/WallPaper");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "WEB2"), dir / "web2");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "рисунки/ёЛКА"), dir / "Рисунки/Ёлка");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "mylinks.txt"), dir / "MyLinks.TXT");
}

TEST_F(FindCaseInsensitiveTest, MissingComponentOrFolderFindsNothing) {
    EXPECT_EQ(findCaseInsensitive(dir.path(), "web/wallpapers"), std::nullopt);
    // The first component exists but is a plain file; looking below it must give nothing rather
    // than throw.
    EXPECT_EQ(findCaseInsensitive(dir.path(), "mylinks.txt/more"), std::nullopt);
    EXPECT_EQ(findCaseInsensitive(dir / "absent", "web"), std::nullopt);
}

}  // namespace
}  // namespace zorvel
