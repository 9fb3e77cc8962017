#include <QPushButton>
#include <QRadioButton>

#include "dialogs/frm_color.h"
#include "form1_dialogs_fixture.h"

namespace zorvel::settingsui::testing {
namespace {

using zorvel::testing::FakeSystemDialogs;

class ColorsTest : public Form1DialogTest {
  protected:
    // The "..." button beside "Только цвет", enabled as the user enables it.
    void pressColor() {
        control<QRadioButton>("Option10")->setChecked(true);
        control<QPushButton>("cmdColor")->click();
    }
    void pressTexture() {
        control<QRadioButton>("optTexture")->setChecked(true);
        control<QPushButton>("cmdTexture")->click();
    }
    void answerColor(std::optional<std::uint32_t> colour,
                     std::optional<CustomColorTable> edited = std::nullopt) {
        answers.colorAnswers.push_back(FakeSystemDialogs::ColorAnswer{colour, edited});
    }
    QString option10() { return control<QRadioButton>("Option10")->text(); }
};

CustomColorTable allOf(std::uint32_t value) {
    CustomColorTable table;
    table.fill(value);
    return table;
}

TEST_F(ColorsTest, ChosenColourBecomesTheHtmlTextInTheCaptionAndTheStore) {
    struct Case {
        std::uint32_t value;  // 0x00BBGGRR
        const char* text;
    };
    for (const Case c :
         {Case{0x000000FF, "#FF0000"}, Case{0x00FF0000, "#0000FF"}, Case{0x000080FF, "#FF8000"}}) {
        openAnswered();
        answerColor(c.value);
        pressColor();
        EXPECT_EQ(form->chosenBackColor(), c.text);
        EXPECT_EQ(option10(), QString("Только цвет: ") + c.text);
        form->SaveSettingsReg();
        EXPECT_EQ(stored("BackColor"), c.text);
        EXPECT_EQ(stored("BackGround"), "2");
    }
    EXPECT_EQ(formLog(), "");
}

TEST_F(ColorsTest, FirstDialogOffersSixteenWhiteCustomColoursAndStartsFromBlack) {
    openAnswered();
    pressColor();
    ASSERT_EQ(answers.colorCalls.size(), 1u);
    EXPECT_EQ(answers.colorCalls[0].owner, form.get());
    EXPECT_EQ(answers.colorCalls[0].customColors, allOf(0xFFFFFFFFu));
    EXPECT_FALSE(answers.colorCalls[0].startFromInitial);
}

TEST_F(ColorsTest, CustomColoursAreKeptForLaterWindowsAndTheColourWindow) {
    CustomColorTable edited = allOf(0x00FFFFFF);
    edited[0] = 0x00123456;
    openAnswered();
    answerColor(0x000000FF, edited);
    pressColor();

    openAnswered();  // a later opening of the settings window: a new dialog object
    pressColor();
    ASSERT_EQ(answers.colorCalls.size(), 2u);
    EXPECT_EQ(answers.colorCalls[1].customColors, edited);

    frmColor colourWindow(rs.settings, answers);
    colourWindow.cmdColorSelect_Click();
    ASSERT_EQ(answers.colorCalls.size(), 3u);
    EXPECT_EQ(answers.colorCalls[2].customColors, edited);
}

TEST_F(ColorsTest, ACancelOrPureBlackChangesNothing) {
    openAnswered();
    pressColor();  // cancelled
    answerColor(0x00000000u);
    pressColor();  // black
    EXPECT_EQ(form->chosenBackColor(), "");
    EXPECT_EQ(option10(), "Только цвет");
    form->SaveSettingsReg();
    EXPECT_FALSE(stored("BackColor"));

    answerColor(0x000000FF, allOf(0x00102030));
    pressColor();
    const auto customColors = stored("CustomColors");
    answerColor(std::nullopt, allOf(0x00FFFFFF));
    pressColor();  // cancelled after editing the custom colours
    EXPECT_EQ(form->chosenBackColor(), "#FF0000");
    EXPECT_EQ(form->BackDialog().RGBResult, 0x000000FF);
    EXPECT_EQ(stored("CustomColors"), customColors);
}

TEST_F(ColorsTest, TheTextureChoiceReturnsTheStoredTextureOnCancel) {
    set("BackGround", "3");
    set("BackGroundTextureFile", "/pictures/canvas.gif");
    openAnswered();
    pressTexture();
    ASSERT_EQ(answers.folderCalls.size(), 1u);
    const auto& call = answers.folderCalls[0];
    EXPECT_EQ(call.owner, form.get());
    EXPECT_EQ(call.prompt, "Выберите графический файл содержащий текстуру...");
    EXPECT_EQ(call.rootFolder, "");
    EXPECT_TRUE(call.showFiles);
    EXPECT_EQ(call.startPath, "/pictures/canvas.gif");
    EXPECT_EQ(form->chosenTextureFile(), "/pictures/canvas.gif");
    set("BackGroundTextureFile", "changed elsewhere");
    form->SaveSettingsReg();
    EXPECT_EQ(stored("BackGroundTextureFile"), "/pictures/canvas.gif");

    answers.folderAnswers.push_back("/pictures/paper.jpg");
    pressTexture();
    form->SaveSettingsReg();
    EXPECT_EQ(stored("BackGroundTextureFile"), "/pictures/paper.jpg");
}

TEST_F(ColorsTest, AfterATextureChoiceTheColourDialogStartsFromTheLastColour) {
    openAnswered();
    answerColor(0x00336699);
    pressColor();
    pressTexture();
    pressColor();
    ASSERT_EQ(answers.colorCalls.size(), 2u);
    EXPECT_FALSE(answers.colorCalls[0].startFromInitial);
    EXPECT_TRUE(answers.colorCalls[1].startFromInitial);
    EXPECT_EQ(answers.colorCalls[1].initial, 0x00336699u);
}

TEST_F(ColorsTest, AFailingDialogIsLoggedAndChangesNothing) {
    openAnswered();
    answerColor(0x000000FF);
    pressColor();
    form->BackDialog().CancelError = true;
    pressColor();
    EXPECT_EQ(form->chosenBackColor(), "#FF0000");
    EXPECT_EQ(formLog(), "Ошибка № 32755: Нажата кнопка отмены (cmdColor_Click).\n");
}

}  // namespace
}  // namespace zorvel::settingsui::testing
