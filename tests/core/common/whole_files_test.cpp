/*
 * Checks readFileTail, which returns up to the requested number of bytes from the end of a file,
 * or no value when the path is absent or a folder.
 */
#include "common/whole_files.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

TEST(FileTailTest, TheLastBytesOrAllOfAShorterFile) {
    testing::TempDir dir;
    testing::writeFile(dir / "long", "0123456789");
    testing::writeFile(dir / "short", "abc");
    testing::writeFile(dir / "empty", "");
    EXPECT_EQ(readFileTail(dir / "long", 4), "6789");
    EXPECT_EQ(readFileTail(dir / "long", 10), "0123456789");
    EXPECT_EQ(readFileTail(dir / "short", 4), "abc");
    // An empty file gives an empty string, not the nullopt of a missing one.
    EXPECT_EQ(readFileTail(dir / "empty", 4), "");
}

TEST(FileTailTest, NothingFromAMissingFileOrAFolder) {
    testing::TempDir dir;
    fs::create_directory(dir / "folder");
    EXPECT_EQ(readFileTail(dir / "absent", 4), std::nullopt);
    EXPECT_EQ(readFileTail(dir / "folder", 4), std::nullopt);
}

}  // namespace
}  // namespace zorvel
