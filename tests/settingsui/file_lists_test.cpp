#include <QSignalSpy>

#include "common/errors.h"
#include "form1_fixture.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;
using zorvel::testing::TempDir;
using zorvel::testing::writeFile;

TEST(FileListBoxTest, ListsMatchingFilesWithoutRegardToCaseSorted) {
    TempDir dir;
    for (const char* name :
         {"b.JPG", "a.jpeg", "C.gif", "d.bmp", "e.png", "f.jpg.txt", ".hidden.jpg", "noext"})
        writeFile(dir / name, "x");
    fs::create_directories(dir / "folder.jpg");
    FileListBox files;
    files.setPattern("*.jpg;*.bmp; *.gif; *.jpeg");
    files.setPath(dir.path().string());
    std::vector<std::string> names;
    for (int i = 0; i < files.listCount(); ++i)
        names.push_back(files.fileName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpeg", "b.JPG", "C.gif", "d.bmp"}));
    EXPECT_EQ(files.listIndex(), -1);
}

TEST(FileListBoxTest, ChoosingRaisesClickOnceAndAMissingFolderRaises76) {
    TempDir dir;
    writeFile(dir / "a.jpg", "x");
    writeFile(dir / "b.jpg", "x");
    FileListBox files;
    files.setPattern("*.jpg");
    files.setPath(dir.path().string());
    QSignalSpy clicks(&files, &FileListBox::fileClicked);
    files.setListIndex(1);
    files.setListIndex(1);
    EXPECT_EQ(clicks.count(), 1);
    files.setPath(dir.path().string() + "/");
    EXPECT_EQ(files.listIndex(), 1) << "the same folder is not read again";
    try {
        files.setPath((dir / "gone").string());
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::kPathNotFound);
    }
}

TEST(DirListBoxTest, ShowsParentAndSubfoldersAndRaisesChangeOnlyOnAChange) {
    TempDir dir;
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "A");
    fs::create_directories(dir / ".cache");
    writeFile(dir / "file.jpg", "x");
    DirListBox folders;
    QSignalSpy changes(&folders, &DirListBox::pathChanged);
    folders.setPath(dir.path().string() + "/");
    folders.setPath(dir.path().string());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(folders.path(), dir.path().string());
    ASSERT_EQ(folders.count(), 3);
    EXPECT_EQ(folders.item(0)->text(), "..");
    EXPECT_EQ(folders.item(1)->text(), "A");
    EXPECT_EQ(folders.item(2)->text(), "b");
    EXPECT_THROW(folders.setPath((dir / "file.jpg").string()), RuntimeError);
}

TEST(DriveListBoxTest, TheDriveOfAPathIsTheVolumeHoldingIt) {
    TempDir dir;
    DriveListBox drives;
    ASSERT_GE(drives.count(), 1);
    EXPECT_EQ(drives.itemText(0), "/");
    drives.setDrive(dir.path().string());
    const std::string drive = drives.drive();
    EXPECT_EQ(dir.path().string().rfind(drive == "/" ? "/" : drive + "/", 0), 0u) << drive;
}

}  // namespace
}  // namespace zorvel::settingsui::testing
