#include "data/check_record.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/sqlite_engine.h"
#include "data_files.h"
#include "error_number.h"
#include "temp_dir.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;

using testing::errorNumberOf;

// One page near the end of the calendar zeroed: only a check that reads every page sees it.
void zeroOnePageNearTheEnd(const fs::path& path) {
    std::string bytes = testing::readFile(path);
    constexpr std::size_t kPage = 4096;
    ASSERT_GE(bytes.size(), 4 * kPage);
    std::fill_n(bytes.end() - 2 * kPage, kPage, '\0');
    testing::writeFile(path, bytes);
}

class CheckRecordTest : public ::testing::Test {
  protected:
    CheckRecordTest() : files(testing::writeDataFiles(dir.path())) {}

    // Opens main.dat as a run does, noting sound files in the record.
    int openMain() {
        auto engine = createEngine();
        engine->setSystemDB(files.workgroupFile.string());
        engine->setDefaultUser(testing::kTestAccount.user);
        engine->setDefaultPassword(testing::kTestAccount.password);
        engine->setCheckRecord(record.string());
        return errorNumberOf([&] { engine->DefaultWorkspace()->OpenDatabase(files.mainDb); });
    }

    testing::TempDir dir;
    testing::DataFiles files;
    fs::path record = dir / "cache" / "checked-databases";
};

TEST_F(CheckRecordTest, ASoundFileIsRecordedUnderItsStamp) {
    EXPECT_EQ(openMain(), 0);
    EXPECT_TRUE(recordedAsChecked(record, files.mainDb, *fileStamp(files.mainDb)));
}

// Any write gives the file a new stamp, so damage done after a check is still found at open.
TEST_F(CheckRecordTest, AFileChangedSinceItsCheckIsCheckedAgain) {
    ASSERT_EQ(openMain(), 0);
    zeroOnePageNearTheEnd(files.mainDb);
    EXPECT_EQ(openMain(), err::kUnrecognizedFormat);
}

// The other side of the bargain: the record alone vouches for an unchanged file.
TEST_F(CheckRecordTest, AnUnchangedRecordedFileIsNotReadThroughAgain) {
    zeroOnePageNearTheEnd(files.mainDb);
    ASSERT_EQ(openMain(), err::kUnrecognizedFormat);
    recordChecked(record, files.mainDb, *fileStamp(files.mainDb));
    EXPECT_EQ(openMain(), 0);
}

TEST_F(CheckRecordTest, EachFileKeepsItsOwnLatestStamp) {
    recordChecked(record, files.mainDb, "old");
    recordChecked(record, files.myDatesDb, "dates");
    recordChecked(record, files.mainDb, "new");
    EXPECT_FALSE(recordedAsChecked(record, files.mainDb, "old"));
    EXPECT_TRUE(recordedAsChecked(record, files.mainDb, "new"));
    EXPECT_TRUE(recordedAsChecked(record, files.myDatesDb, "dates"));
    EXPECT_FALSE(recordedAsChecked(record, files.workgroupFile, "dates"));
}

TEST_F(CheckRecordTest, AnUnwritableRecordOnlyMeansCheckingEachTime) {
    testing::writeFile(dir / "cache", "a file where the folder should be");
    EXPECT_EQ(openMain(), 0);
    EXPECT_EQ(openMain(), 0);
    EXPECT_FALSE(fileStamp(record));
}

TEST(FileStampTest, ChangesWithContentAndIsAbsentForAMissingFile) {
    testing::TempDir dir;
    const fs::path file = dir / "data";
    EXPECT_FALSE(fileStamp(file));
    testing::writeFile(file, "one");
    const auto first = fileStamp(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(fileStamp(file), first);
    testing::writeFile(file, "two");
    EXPECT_NE(fileStamp(file), first);
}

}  // namespace
}  // namespace zorvel::data
