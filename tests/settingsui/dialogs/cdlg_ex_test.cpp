#include "dialogs/cdlg_ex.h"

#include <QWidget>

#include "common/errors.h"
#include "dialog_fixture.h"

namespace zorvel::testing {
namespace {

using settingsui::CdlgEx;
using settingsui::CustomColorTable;

CustomColorTable allOf(std::uint32_t value) {
    CustomColorTable table;
    table.fill(value);
    return table;
}

class CdlgExTest : public DialogFixture {};

TEST_F(CdlgExTest, FirstColourDialogOffersSixteenWhiteCustomColoursAndStartsFromBlack) {
    CdlgEx dialog(*settings, dialogs);
    dialog.ShowColor();

    ASSERT_EQ(dialogs.colorCalls.size(), 1u);
    const auto& call = dialogs.colorCalls[0];
    // 64 bytes of 255: every colour white, its fourth byte 255 as well.
    EXPECT_EQ(call.customColors, allOf(0xFFFFFFFFu));
    EXPECT_FALSE(call.startFromInitial);
    EXPECT_EQ(call.initial, 0u);
}

TEST_F(CdlgExTest, ConfirmedCustomColoursReachLaterInstancesAndRunsByteForByte) {
    // Zero bytes in every colour, 0x98 (no character in windows-1251) and bytes that could pass
    // for UTF-8 must all survive the store.
    CustomColorTable edited = allOf(0x00FFFFFF);
    edited[0] = 0x00000098;
    edited[1] = 0x00000000;
    edited[2] = 0x00A0D0FF;
    edited[15] = 0x00BF80C3;
    dialogs.colorAnswers.push_back({0x00336699u, edited});
    {
        CdlgEx first(*settings, dialogs);
        first.ShowColor();
        EXPECT_EQ(first.apiResult(), 1);
        EXPECT_EQ(first.RGBResult, 0x00336699);
    }
    const auto raw = stored("CustomColors");
    ASSERT_TRUE(raw.has_value());
    ASSERT_EQ(raw->size(), 64u);
    EXPECT_EQ(raw->substr(0, 8), std::string("\x98\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(raw->substr(60, 4), std::string("\xC3\x80\xBF\0", 4));

    reopen();  // a later run
    CdlgEx other(*settings, dialogs);
    other.ShowColor();
    ASSERT_EQ(dialogs.colorCalls.size(), 2u);
    EXPECT_EQ(dialogs.colorCalls[1].customColors, edited);
}

TEST_F(CdlgExTest, CancelLeavesColourAndCustomColours) {
    const std::string before(64, '\x11');
    store->save("CustomColors", before);
    CdlgEx dialog(*settings, dialogs);
    dialog.RGBResult = 0x00123456;
    dialogs.colorAnswers.push_back({std::nullopt, allOf(0x00ABCDEF)});

    dialog.ShowColor();

    EXPECT_EQ(dialog.apiResult(), 0);
    EXPECT_EQ(dialog.RGBResult, 0x00123456);
    EXPECT_EQ(stored("CustomColors"), before);
}

TEST_F(CdlgExTest, CancelOnNewInstanceLeavesBlackAndWritesNothing) {
    CdlgEx dialog(*settings, dialogs);
    dialog.ShowColor();
    EXPECT_EQ(dialog.RGBResult, 0);
    EXPECT_FALSE(stored("CustomColors").has_value());
}

TEST_F(CdlgExTest, CancelRaisesOnlyWhenCancelErrorIsSet) {
    CdlgEx dialog(*settings, dialogs);
    dialog.CancelError = true;
    try {
        dialog.ShowColor();
        FAIL() << "a cancel with CancelError set must raise";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), settingsui::kDialogCancelled);
    }
}

TEST_F(CdlgExTest, ShortStoredTableKeepsWhiteBeyondItsEnd) {
    store->save("CustomColors", std::string("\x01\x02\x03\x00\x05", 5));
    CdlgEx dialog(*settings, dialogs);
    dialog.ShowColor();
    const auto& table = dialogs.colorCalls.at(0).customColors;
    EXPECT_EQ(table[0], 0x00030201u);
    EXPECT_EQ(table[1], 0xFFFFFF05u);
    EXPECT_EQ(table[2], 0xFFFFFFFFu);
}

TEST_F(CdlgExTest, LowFourBitsOfFlagsDecideWhetherTheDialogStartsFromRGBResult) {
    struct Case {
        std::int32_t flags;
        bool startFromInitial;
    };
    // 16385 is what the texture choice leaves behind on the shared instance.
    const Case cases[] = {{0, false},   {1, true},     {16385, true}, {0xF, true},
                          {0xE, false}, {0x10, false}, {0x11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        dialogs.colorCalls.clear();
        CdlgEx dialog(*settings, dialogs);
        dialog.flags = c.flags;
        dialog.RGBResult = 0x000080FF;
        dialog.ShowColor();
        ASSERT_EQ(dialogs.colorCalls.size(), 1u);
        EXPECT_EQ(dialogs.colorCalls[0].startFromInitial, c.startFromInitial);
        EXPECT_EQ(dialogs.colorCalls[0].initial, 0x000080FFu);
    }
}

TEST_F(CdlgExTest, ColourDialogIsModalToTheOwnerSet) {
    QWidget owner;
    CdlgEx dialog(*settings, dialogs);
    dialog.hOwner = &owner;
    dialog.ShowColor();
    dialog.ShowFolder("");
    EXPECT_EQ(dialogs.colorCalls.at(0).owner, &owner);
    EXPECT_EQ(dialogs.folderCalls.at(0).owner, &owner);
}

TEST_F(CdlgExTest, FolderFlagsDecideWhetherFilesAreShown) {
    struct Case {
        std::int32_t flags;
        bool showFiles;
    };
    // Only a mask above 4095 is passed on; anything else browses folders only.
    const Case cases[] = {{16385, true},   {0x4000, true},  {0, false},      {1, false},
                          {0x1000, false}, {0x0FFF, false}, {0x8000, false}, {0xC001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        dialogs.folderCalls.clear();
        CdlgEx dialog(*settings, dialogs);
        dialog.flags = c.flags;
        dialog.ShowFolder("");
        ASSERT_EQ(dialogs.folderCalls.size(), 1u);
        EXPECT_EQ(dialogs.folderCalls[0].showFiles, c.showFiles);
    }
}

TEST_F(CdlgExTest, FolderChoiceSetsInitDirAndCancelKeepsIt) {
    CdlgEx dialog(*settings, dialogs);
    dialog.InitDir = "/home/u/textures/stored.jpg";
    dialog.DialogPrompt = "Выберите графический файл содержащий текстуру...";
    dialog.flags = 16385;

    dialog.ShowFolder("");  // cancelled
    EXPECT_EQ(dialog.InitDir, "/home/u/textures/stored.jpg");

    dialogs.folderAnswers.push_back("/home/u/textures/new.gif");
    dialog.ShowFolder("");
    EXPECT_EQ(dialog.InitDir, "/home/u/textures/new.gif");

    dialog.ShowFolder("");  // cancelled again: the last choice stays
    EXPECT_EQ(dialog.InitDir, "/home/u/textures/new.gif");

    ASSERT_EQ(dialogs.folderCalls.size(), 3u);
    EXPECT_EQ(dialogs.folderCalls[0].prompt, "Выберите графический файл содержащий текстуру...");
    // The browser opens at its root, never at InitDir.
    EXPECT_EQ(dialogs.folderCalls[1].rootFolder, "");
    // Within it, the current value is where the choice starts.
    EXPECT_EQ(dialogs.folderCalls[0].startPath, "/home/u/textures/stored.jpg");
    EXPECT_EQ(dialogs.folderCalls[2].startPath, "/home/u/textures/new.gif");
}

TEST_F(CdlgExTest, FolderRootIsTheTopFolderGiven) {
    CdlgEx dialog(*settings, dialogs);
    dialog.ShowFolder("/srv/pictures");
    EXPECT_EQ(dialogs.folderCalls.at(0).rootFolder, "/srv/pictures");
}

}  // namespace
}  // namespace zorvel::testing
