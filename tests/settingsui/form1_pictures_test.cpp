#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/errors.h"
#include "form1_dialogs_fixture.h"
#include "settingsui/file_lists.h"

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;
using zorvel::testing::readFile;
using zorvel::testing::writeFile;

class PicturesTest : public Form1DialogTest {
  protected:
    PicturesTest() {
        writeFile(app() / "default.css", "body { color: black }\n");
        fs::create_directories(winter());
    }

    fs::path winter() const { return dir / "winter"; }

    FileListBox* files() { return control<FileListBox>("File1"); }
    DirListBox* folders() { return control<DirListBox>("Dir1"); }
    QPixmap preview() { return control<QLabel>("Image1")->pixmap(); }

    // Chooses the entry as a click does, then double-clicks it.
    void doubleClick(const std::string& name) {
        for (int i = 0; i < files()->listCount(); ++i) {
            if (files()->fileName(i) == name) {
                files()->setListIndex(i);
                emit files()->itemDoubleClicked(files()->item(i));
                return;
            }
        }
        ADD_FAILURE() << name << " is not listed";
    }

    static std::string errorLine(int number, const char* procedure) {
        return "Ошибка № " + std::to_string(number) + ": " + errorDescription(number) + " (" +
               procedure + ").\n";
    }
};

TEST_F(PicturesTest, ChoosingADriveListsItsRootAndAnUnreadableOneFallsBackToTheProgramFolder) {
    openAnswered();
    auto* drives = control<DriveListBox>("Drive1");
    drives->addItem(QString::fromStdString(winter().string()));
    writePicture(winter() / "ZIMA.JPG");
    drives->setCurrentIndex(drives->count() - 1);
    EXPECT_EQ(folders()->path(), winter().string());
    EXPECT_EQ(files()->path(), winter().string());
    EXPECT_EQ(files()->listCount(), 1);
    EXPECT_EQ(formLog(), "");

    // A removable medium taken out: its mount point is gone.
    drives->addItem(QString::fromStdString((dir / "media/usb").string()));
    drives->setCurrentIndex(drives->count() - 1);
    EXPECT_EQ(folders()->path(), app().string());
    EXPECT_EQ(files()->path(), app().string());
    EXPECT_EQ(formLog(), errorLine(err::kDeviceUnavailable, "Drive1_Change"));
}

TEST_F(PicturesTest, TheFileListFollowsTheFolderWithEveryPictureKind) {
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "D.Bmp", "e.gif", "notes.txt", "f.png"})
        writeFile(winter() / name, "x");
    openAnswered();
    folders()->setPath(winter().string());
    ASSERT_EQ(files()->listCount(), 5);
    EXPECT_EQ(files()->fileName(2), "c.jpeg");
    EXPECT_EQ(files()->fileName(3), "D.Bmp");
}

TEST_F(PicturesTest, AClickPreviewsThePictureAndAnUnreadableOneKeepsThePreviewBefore) {
    writePicture(winter() / "big.bmp");
    writeFile(winter() / "broken.jpg", "not a picture");
    openAnswered();
    folders()->setPath(winter().string());
    control<QLabel>("Image1")->clear();
    files()->setListIndex(0);  // big.bmp
    const qint64 shown = preview().cacheKey();
    ASSERT_FALSE(preview().isNull());

    files()->setListIndex(1);  // broken.jpg
    EXPECT_EQ(preview().cacheKey(), shown);
    EXPECT_EQ(formLog(), "Ошибка № 481: Недопустимый рисунок (File1_Click).\n");
}

TEST_F(PicturesTest, AClickInAFolderDeletedMeanwhileChangesNothing) {
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    folders()->setPath(winter().string());
    control<QLabel>("Image1")->clear();
    fs::remove_all(winter());
    files()->setListIndex(0);
    EXPECT_TRUE(preview().isNull());
    EXPECT_EQ(formLog(), "");
}

TEST_F(PicturesTest, AClickOnAnEmptyListClearsThePreview) {
    openAnswered();
    ASSERT_FALSE(preview().isNull()) << "the first picture of picts is shown after the load";
    folders()->setPath(winter().string());
    form->File1_Click();
    EXPECT_TRUE(preview().isNull());
    EXPECT_EQ(formLog(), "");
}

TEST_F(PicturesTest, DoubleClickMakesTheStyleSheetOnceOpensItAndRebuildsTheDayPage) {
    set("FullScreenPicture", "1");
    set("NoPicture", "0");
    set("Period", "0");
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    ASSERT_TRUE(control<QRadioButton>("optFullScreen")->isChecked());
    folders()->setPath(winter().string());
    doubleClick("ZIMA.JPG");

    const fs::path sheet = winter() / "ZIMA.css";
    EXPECT_EQ(readFile(sheet), "body { color: black }\n");
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0].program, "xdg-open");
    EXPECT_EQ(platform.started[0].args, std::vector<std::string>{sheet.string()});
    EXPECT_EQ(stored("PictureDirectory"), winter().string());
    EXPECT_EQ(stored("PictureFileName"), "ZIMA.JPG");
    EXPECT_NE(zorvel::testing::readCp1251Lines(app() / "Zorvel.htm")
                  .find("href='file:///" + sheet.string() + "'>"),
              std::string::npos)
        << "the full-screen page links the picture's own style sheet";
    ASSERT_TRUE(form->colorWindow());
    EXPECT_TRUE(form->colorWindow()->isVisible());
    EXPECT_EQ(formLog(), "");

    // The user's edits survive a second double-click, which only opens the sheet again.
    writeFile(sheet, "body { color: white }\n");
    QWidget* colourWindow = form->colorWindow();
    doubleClick("ZIMA.JPG");
    EXPECT_EQ(readFile(sheet), "body { color: white }\n");
    EXPECT_EQ(platform.started.size(), 2u);
    EXPECT_EQ(form->colorWindow(), colourWindow)
        << "the open colour window is only brought forward";
}

TEST_F(PicturesTest, DoubleClickDoesNothingWhileAFieldHoldsNoNumber) {
    set("Reminder", "3");
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    folders()->setPath(winter().string());
    const std::string before = readFile(dir / "config/Main.ini");
    platform.messages.clear();
    control<QLineEdit>("txtReminder")->clear();
    doubleClick("ZIMA.JPG");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Введите число от 0 до 365 в поле «Предупреждать о моей дате за, дней».");
    EXPECT_EQ(readFile(dir / "config/Main.ini"), before);
    EXPECT_FALSE(fs::exists(winter() / "ZIMA.css"));
    EXPECT_TRUE(platform.started.empty());
}

TEST_F(PicturesTest, TheStyleSheetIsNamedAfterThePartBeforeTheFirstDot) {
    struct Case {
        const char* picture;
        const char* sheet;
    };
    const Case cases[] = {{"A.B.JPG", "A.css"},
                          {"A.C.GIF", "A.css"},
                          {"SUMMER.2000.JPG", "SUMMER.css"},
                          {"leto.jpeg", "leto.css"}};
    for (const Case& c : cases)
        writePicture(winter() / c.picture);
    openAnswered();
    folders()->setPath(winter().string());
    for (const Case& c : cases) {
        doubleClick(c.picture);
        ASSERT_FALSE(platform.started.empty());
        EXPECT_EQ(platform.started.back().args,
                  std::vector<std::string>{(winter() / c.sheet).string()})
            << c.picture;
    }
    EXPECT_EQ(formLog(), "");
}

TEST_F(PicturesTest, TheEditorIsTheConfiguredOne) {
    writeFile(app() / "config.ini", "TextEditor=mousepad\n");
    rs.config = Config::load(app());
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    folders()->setPath(winter().string());
    doubleClick("ZIMA.JPG");
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0].program, "mousepad");
}

TEST_F(PicturesTest, AFailingStepOfTheDoubleClickSkipsTheRest) {
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    folders()->setPath(winter().string());

    fs::remove(app() / "default.css");
    doubleClick("ZIMA.JPG");
    EXPECT_TRUE(platform.started.empty());
    EXPECT_FALSE(stored("PictureDirectory"));
    EXPECT_EQ(formLog(), errorLine(err::kFileNotFound, "File1_DblClick"));

    writeFile(app() / "default.css", "body {}\n");
    platform.failStart = true;
    doubleClick("ZIMA.JPG");
    EXPECT_TRUE(fs::exists(winter() / "ZIMA.css")) << "made before the editor failed to start";
    EXPECT_FALSE(stored("PictureDirectory"));
    EXPECT_FALSE(form->colorWindow());
}

TEST_F(PicturesTest, TheColourWindowReopensWhereItWasClosed) {
    writePicture(winter() / "ZIMA.JPG");
    openAnswered();
    folders()->setPath(winter().string());
    doubleClick("ZIMA.JPG");
    ASSERT_TRUE(form->colorWindow());
    EXPECT_EQ(form->colorWindow()->pos(), QPoint(0, 0)) << "first opening: the top-left corner";
    form->colorWindow()->move(40, 20);
    form->colorWindow()->close();
    EXPECT_EQ(stored("frmColorLeft"), "600");
    EXPECT_EQ(stored("frmColorTop"), "300");
    delete form->colorWindow();  // what the event loop does after the close

    doubleClick("ZIMA.JPG");
    ASSERT_TRUE(form->colorWindow());
    EXPECT_EQ(form->colorWindow()->pos(), QPoint(40, 20));
}

}  // namespace
}  // namespace zorvel::settingsui::testing
