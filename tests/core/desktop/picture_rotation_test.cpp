/*
 * Tests how a picture is chosen from a folder: GetPictsFromList runs on a prepared run state, and
 * the name it returns, the NumPic setting it leaves and the text it logs are compared with fixed
 * values. Files and settings must be in place before the call, since it reads both. With NoRandom
 * at 1 the choice is a walk back through the names, and NumPic carries its place from one call to
 * the next. Without NoRandom the values queued in the fake platform decide. RndPicture, which
 * turns a random value into a position, is also tested alone.
 */
#include "desktop/picture_rotation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "day_page_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using testing::DayPageFixture;

class PictureRotationTest : public ::testing::Test, public DayPageFixture {
  protected:
    // The log shows the folder with a final slash, which the path itself lacks.
    std::string folderText() const { return pictureFolder().string() + "/"; }
    void addPictures(const std::vector<std::string>& names) {
        for (const auto& name : names)
            addFile(name);
    }
};

TEST_F(PictureRotationTest, LogsEveryStepOfOneChoice) {
    addPictures({"a.jpg", "b.gif", "notes.txt"});
    set("NoRandom", "1");
    set("FullScreenPicture", "01");
    EXPECT_EQ(GetPictsFromList(*rs), "b.gif");
    // The log is compared whole, so wording, order and line ends count. FullScreenPicture appears
    // as the stored text, "01" and not 1, and InternalPicture is logged as 0 though this test does
    // not set it.
    EXPECT_EQ(log(), "PicturePath=" + folderText() +
                         "\n"
                         "FullScreenPicture=01\n"
                         "InternalPicture=0\n"
                         "Получения картинки из каталога: " +
                         folderText() +
                         "\n"
                         "Всего картинок - 2. Считана картинка с именем: b.gif\n");
}

TEST_F(PictureRotationTest, EmptyOrMissingFolderChoosesNothingAndKeepsTheWalk) {
    set("NoRandom", "1");
    set("NumPic", "3");
    addFile(".hidden.jpg");  // hidden files are no files of the folder
    // A folder does not count as a picture, whatever its name ends in.
    fs::create_directories(pictureFolder() / "sub.jpg");
    for (const std::string& folder : {pictureFolder().string(), (dir / "missing").string()}) {
        set("PictureDirectory", folder);
        EXPECT_EQ(GetPictsFromList(*rs), "");
    }
    // With no file to look at, the place in the walk stays. It is reset to 0 only when files exist
    // and none of them is a picture, as the next test shows.
    EXPECT_EQ(setting("NumPic"), "3");
    const std::string empty =
        "В выбранном каталоге нет картинок. Отключите показ картинок в настройках.\n";
    // One occurrence makes find and rfind equal, and so does none, as both then give npos.
    // Inequality therefore needs at least two.
    EXPECT_NE(log().find(empty), log().rfind(empty));  // once per folder
}

TEST_F(PictureRotationTest, FilesWithoutPicturesChooseNothingAndRestartTheWalk) {
    addPictures({"readme.txt", "c.png"});
    set("NoRandom", "1");
    set("NumPic", "2");
    EXPECT_EQ(GetPictsFromList(*rs), "");
    EXPECT_EQ(setting("NumPic"), "0");
    EXPECT_NE(log().find("Всего картинок - 0. Считана картинка с именем: \n"), std::string::npos);
}

TEST_F(PictureRotationTest, PictureNamesMatchWithoutRegardToCaseAndTakeJpeg) {
    // Three names must be passed over: c.png is of another type, f.jpg.txt ends in .txt, and jpg
    // has no dot.
    addPictures({"A.JPG", "b.jpeg", "c.png", "d.gif", "e.Bmp", "f.jpg.txt", "jpg"});
    set("NoRandom", "1");
    std::vector<std::string> shown;
    // Four calls make one full walk over the four names that match.
    for (int i = 0; i < 4; ++i)
        shown.push_back(GetPictsFromList(*rs));
    EXPECT_EQ(shown, (std::vector<std::string>{"e.Bmp", "d.gif", "b.jpeg", "A.JPG"}));
    EXPECT_NE(log().find("Всего картинок - 4."), std::string::npos);
}

// The folder's note of each entry's type decides, and a link is followed: one to a picture
// counts as that picture, a dangling one or one to a folder does not.
TEST_F(PictureRotationTest, LinksCountAsWhatTheyPointTo) {
    addPictures({"b.jpg"});
    fs::create_directories(dir / "elsewhere/folder.jpg");
    addFile(dir / "elsewhere", "outside.jpg");
    fs::create_symlink(dir / "elsewhere/outside.jpg", pictureFolder() / "a.jpg");
    fs::create_symlink(dir / "elsewhere/folder.jpg", pictureFolder() / "c.jpg");
    fs::create_symlink(dir / "missing.jpg", pictureFolder() / "d.jpg");
    set("NoRandom", "1");
    // The walk starts at the end of the names, so a wrongly counted c.jpg or d.jpg would come out
    // here first. The link a.jpg is created after b.jpg and still comes second: names set the
    // order, not creation.
    EXPECT_EQ(GetPictsFromList(*rs), "b.jpg");
    EXPECT_EQ(GetPictsFromList(*rs), "a.jpg");
    EXPECT_NE(log().find("Всего картинок - 2."), std::string::npos) << log();
}

struct WalkCase {
    const char* name;
    int pictures;
    const char* startNumPic;
    // Entry i of shown and of numPics belongs to call i. The loop runs by the size of shown, so
    // numPics must be at least as long.
    std::vector<std::string> shown;
    std::vector<std::string> numPics;
};

class WalkTest : public PictureRotationTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, WalksFromTheLastPictureToTheFirstAndStartsAgain) {
    const WalkCase& c = GetParam();
    // The names sort in number order only up to ten pictures: p10 would come between p1 and p2.
    for (int i = 0; i < c.pictures; ++i)
        addFile("p" + std::to_string(i) + ".jpg");
    set("NoRandom", "1");
    set("NumPic", c.startNumPic);
    for (std::size_t call = 0; call < c.shown.size(); ++call) {
        // With n pictures and NumPic at k, picture n-1-k is due and k+1 is stored, or 0 after p0.
        // For n=5, k=0 gives p4 and stores 1, while k=4 gives p0 and stores 0. A k past the end,
        // such as 7 with three pictures, gives p0 and stores 0.
        EXPECT_EQ(GetPictsFromList(*rs), c.shown[call]) << "call " << call;
        EXPECT_EQ(setting("NumPic"), c.numPics[call]) << "call " << call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(
        WalkCase{"one", 1, "0", {"p0.jpg", "p0.jpg"}, {"0", "0"}},
        WalkCase{"two", 2, "0", {"p1.jpg", "p0.jpg", "p1.jpg", "p0.jpg"}, {"1", "0", "1", "0"}},
        WalkCase{"five",
                 5,
                 "0",
                 {"p4.jpg", "p3.jpg", "p2.jpg", "p1.jpg", "p0.jpg", "p4.jpg"},
                 {"1", "2", "3", "4", "0", "1"}},
        WalkCase{"pastTheEnd", 3, "7", {"p0.jpg", "p2.jpg"}, {"0", "1"}}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.name); });

TEST_F(PictureRotationTest, RandomChoiceTakesTheDrawnPositionAndLeavesTheWalkAlone) {
    addPictures({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    set("NumPic", "2");
    // Each call uses up one value. With four pictures, 0.9999999 gives 3.9999996, cut to 3, plus
    // 1: the fourth, d.jpg.
    platform.randomValues = {0.0, 0.9999999, 0.5};
    EXPECT_EQ(GetPictsFromList(*rs), "a.jpg");
    EXPECT_EQ(GetPictsFromList(*rs), "d.jpg");
    EXPECT_EQ(GetPictsFromList(*rs), "c.jpg");
    EXPECT_EQ(setting("NumPic"), "2");
}

TEST_F(PictureRotationTest, PictureDirectoryDefaultsToPictsAndGetsAFinalSlash) {
    addFile("a.jpg");
    // NoRandom is not set here, but with a single picture the draw cannot change the result.
    EXPECT_EQ(GetPictsFromList(*rs), "a.jpg");
    set("PictureDirectory", pictureFolder().string());
    EXPECT_EQ(GetPictsFromList(*rs), "a.jpg");
    const std::string line = "PicturePath=" + rs->AppDir + "picts/\n";
    EXPECT_NE(log().find(line), log().rfind(line));
}

TEST_F(PictureRotationTest, NumPicThatIsNoNumberIsReadAsItsDefault) {
    addFile("a.jpg");
    set("NoRandom", "1");
    set("NumPic", "abc");
    EXPECT_EQ(GetPictsFromList(*rs), "a.jpg");
    EXPECT_NE(log().find("Неверное значение настройки NumPic, взято значение по умолчанию: "),
              std::string::npos)
        << log();
    // The bad value is reported by its own line and not as a numbered error.
    EXPECT_EQ(log().find("Ошибка №"), std::string::npos) << log();
}

TEST_F(PictureRotationTest, FolderPastTheSixteenBitCountStillWorks) {
    // Above 32767, the largest signed 16-bit number.
    constexpr int kFiles = 33000;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.jpg", i);
        // Plain stdio: the shared helpers create folders per file and make this slow.
        std::FILE* file = std::fopen((pictureFolder() / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    set("NoRandom", "1");
    // The zero padding makes name order equal number order, so the last file created is the first
    // one shown.
    EXPECT_EQ(GetPictsFromList(*rs), "32999.jpg");
    EXPECT_EQ(setting("NumPic"), "1");
    EXPECT_NE(log().find("Всего картинок - 33000."), std::string::npos);
}

struct RndCase {
    int count;
    double random;
    int expected;
};

TEST_F(PictureRotationTest, RndPictureStaysWithinOneToCount) {
    // 30000 times 0.99999999 is 29999.9997, whose whole part plus 1 is 30000. Rounded to single
    // precision the product would already be 30000 and the result 30001, outside the range.
    const RndCase cases[] = {
        {1, 0.0, 1}, {1, 0.9999999, 1}, {3, 0.5, 2}, {5, 0.9999999, 5}, {30000, 0.99999999, 30000}};
    for (const auto& c : cases) {
        // A new platform for each case keeps the queue down to that case's one value.
        testing::FakePlatform fresh;
        fresh.randomValues = {c.random};
        RunState state(fresh, *store);
        EXPECT_EQ(RndPicture(state, c.count), c.expected) << c.count << " " << c.random;
    }
}

}  // namespace
}  // namespace zorvel
