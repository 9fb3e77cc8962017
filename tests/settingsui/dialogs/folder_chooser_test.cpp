#include "dialogs/folder_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "dialogs/system_dialogs.h"
#include "param_name.h"
#include "temp_dir.h"

namespace zorvel::testing {
namespace {

using zorvel::testing::PrintTo;

using settingsui::FolderChooser;

QString qPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// Runs action on the modal dialog of type T once the dialog's own event loop is running.
template <typename T>
void whenShown(std::function<void(T&)> action) {
    QTimer::singleShot(0, [action] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog shown";
            return;
        }
        action(*dialog);
    });
}

class FolderChooserTest : public ::testing::Test {
  protected:
    FolderChooserTest() {
        std::filesystem::create_directories(dir / "textures" / "winter");
        writeFile(dir / "textures" / "snow.jpg", "x");
    }
    TempDir dir;
};

TEST_F(FolderChooserTest, ShowsThePromptAndChoosesASelectedFile) {
    FolderChooser chooser(nullptr, "Выберите файл", qPath(dir.path()), true);
    EXPECT_EQ(chooser.findChild<QLabel*>("lblPrompt")->text(), QString("Выберите файл"));
    const QString file = qPath(dir / "textures" / "snow.jpg");
    ASSERT_TRUE(chooser.selectPath(file));
    EXPECT_EQ(chooser.selectedPath(), file);
}

TEST_F(FolderChooserTest, HidesFilesUnlessAskedAndNeverLeavesItsRoot) {
    FolderChooser chooser(nullptr, "", qPath(dir / "textures"), false);
    EXPECT_FALSE(chooser.selectPath(qPath(dir / "textures" / "snow.jpg")));
    EXPECT_FALSE(chooser.selectPath(qPath(dir.path())));
    EXPECT_FALSE(chooser.selectPath(qPath(dir / "textures" / "missing")));
    // Nothing selected: OK takes the root.
    EXPECT_EQ(chooser.selectedPath(), qPath(dir / "textures"));
    ASSERT_TRUE(chooser.selectPath(qPath(dir / "textures" / "winter")));
    EXPECT_EQ(chooser.selectedPath(), qPath(dir / "textures" / "winter"));
}

// Without a root of its own the chooser reaches the whole file system, opened at the start path
// (or the nearest folder above it that exists) or else at the desktop.
TEST_F(FolderChooserTest, EmptyOrMissingRootReachesTheWholeFileSystemFromTheDesktop) {
    EXPECT_FALSE(FolderChooser::defaultRoot().isEmpty());
    for (const QString& root : {QString(), qPath(dir / "nowhere")}) {
        FolderChooser chooser(nullptr, "", root, true);
        EXPECT_EQ(chooser.rootPath(), "/");
        EXPECT_EQ(chooser.selectedPath(), FolderChooser::defaultRoot());
        EXPECT_TRUE(chooser.selectPath(qPath(dir / "textures" / "snow.jpg")));
        EXPECT_TRUE(chooser.selectPath("/"));
    }
}

struct StartCase {
    const char* start;   // below the test folder
    const char* opened;  // below the test folder
    bool showFiles;
};

class FolderChooserStartTest : public FolderChooserTest,
                               public ::testing::WithParamInterface<StartCase> {};

TEST_P(FolderChooserStartTest, OpensAtTheCurrentValue) {
    const StartCase& c = GetParam();
    FolderChooser chooser(nullptr, "", "", c.showFiles, qPath(dir / c.start));
    EXPECT_EQ(chooser.selectedPath(), qPath(dir / c.opened));
}

INSTANTIATE_TEST_SUITE_P(
    Values, FolderChooserStartTest,
    ::testing::Values(StartCase{"textures/snow.jpg", "textures/snow.jpg", true},
                      // A file while only folders are shown, or one no longer there: its folder.
                      StartCase{"textures/snow.jpg", "textures", false},
                      StartCase{"textures/gone/old.jpg", "textures", true},
                      StartCase{"textures/winter", "textures/winter", false}));

TEST_F(FolderChooserTest, OffersHomeAndTheFileSystemButOnlyPlacesInsideItsRoot) {
    const QStringList open = FolderChooser(nullptr, "", "", false).places();
    EXPECT_TRUE(open.contains(QDir::cleanPath(QDir::homePath())));
    EXPECT_TRUE(open.contains("/"));
    EXPECT_EQ(open.last(), "/");

    const QStringList rooted = FolderChooser(nullptr, "", qPath(dir.path()), false).places();
    for (const QString& place : rooted)
        EXPECT_TRUE(place.startsWith(qPath(dir.path()))) << place.toStdString();
}

TEST_F(FolderChooserTest, SystemDialogReturnsTheAcceptedEntryAndNothingOnCancel) {
    settingsui::QtSystemDialogs dialogs;
    const std::string file = (dir / "textures" / "snow.jpg").string();
    whenShown<FolderChooser>([&file](FolderChooser& chooser) {
        EXPECT_TRUE(chooser.selectPath(QFile::decodeName(file.c_str())));
        chooser.accept();
    });
    EXPECT_EQ(dialogs.chooseFolder(nullptr, "prompt", dir.path().string(), true, ""), file);

    whenShown<FolderChooser>([](FolderChooser& chooser) { chooser.reject(); });
    EXPECT_EQ(dialogs.chooseFolder(nullptr, "prompt", dir.path().string(), true, ""), std::nullopt);
}

TEST(QtColorDialog, LoadsCustomColoursStartsFromInitialAndReturnsTheEditedOnes) {
    settingsui::QtSystemDialogs dialogs;
    settingsui::CustomColorTable table;
    table.fill(0xFFFFFFFF);
    whenShown<QColorDialog>([](QColorDialog& dialog) {
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
        EXPECT_EQ(dialog.currentColor(), QColor(255, 128, 0));
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        dialog.setCurrentColor(QColor(0, 0, 255));
        dialog.accept();
    });
    EXPECT_EQ(dialogs.chooseColor(nullptr, 0x000080FF, true, table), 0x00FF0000u);
    EXPECT_EQ(table[3], 0x00030201u);
    EXPECT_EQ(table[0], 0xFFFFFFFFu);  // untouched colours keep their bytes

    whenShown<QColorDialog>([](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::black));
        dialog.reject();
    });
    EXPECT_EQ(dialogs.chooseColor(nullptr, 0x000080FF, false, table), std::nullopt);
}

}  // namespace
}  // namespace zorvel::testing
