/*
 * Drives the ListTV part of the settings window against a temporary folder, with scripted answers
 * in place of the message boxes and the folder browser. A test puts keys into the store, opens the
 * form through openAnswered(), then works the check box or the select button and compares the
 * recorded messages, the browser calls, the stored ListTVPath and the form's log. Because platform
 * and answers record from the opening onwards, tests that look at a later step clear the messages
 * first or filter them. Answers must be queued before the click that uses them.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "common/cp1251.h"
#include "form1_dialogs_fixture.h"

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;
using zorvel::testing::writeFile;

constexpr char kNotFoundAsk[] =
    "Не найден файл ListTV.dat. Выберите месторасположение файла с телепрограммой.";

class ListTVTest : public Form1DialogTest {
  protected:
    fs::path tvFolder() const { return dir / "tv"; }
    void makeListing(const fs::path& folder) { writeFile(folder / "listtv.dat", "listing"); }

    void pressSelect() { control<QPushButton>("cmdSelectListTVfile")->click(); }
    QCheckBox* listTV() { return control<QCheckBox>("chkListTV"); }

    // The listing's message boxes; the load's database messages are not the subject here.
    std::vector<MessageBox> listingMessages() const {
        // The filter lowercases the text first, since the messages spell the name both
        // "ListTV.dat" and "listTV.dat".
        std::vector<MessageBox> boxes;
        for (const auto& box : platform.messages) {
            if (toLowerRu(box.text).find("listtv") != std::string::npos)
                boxes.push_back(box);
        }
        return boxes;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : listingMessages())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(ListTVTest, LoadingWithTheListingOnAndNoFileAsksForTheFolderBeforeTheWindowShows) {
    set("ListTV", "1");
    // The messages come from the load itself, so the form is still hidden when they are checked.
    openAnswered();
    EXPECT_FALSE(form->isVisible());
    const std::vector<MessageBox> messages = listingMessages();
    // Stops the test here on a wrong count, because the lines below index both entries.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, kNotFoundAsk);
    EXPECT_EQ(messages[0].caption, "Внимание!");
    EXPECT_EQ(messages[0].icon, MessageIcon::kQuestion);
    EXPECT_EQ(messages[0].buttons, MessageButtons::kOk);

    ASSERT_EQ(answers.folderCalls.size(), 1u);
    const auto& call = answers.folderCalls[0];
    EXPECT_EQ(call.owner, form.get());
    EXPECT_EQ(call.prompt, "Выберите местораспложение файла listTV.dat.");
    EXPECT_EQ(call.rootFolder, "");
    EXPECT_TRUE(call.showFiles);
    EXPECT_EQ(form->ListTVDialog().Filter, "*.dat");

    // The cancelled browser leaves the default folder, which holds no listing.
    EXPECT_EQ(messages[1].text, "Файл listTV.dat не найден: " + home().string() + "/listtv/");
    EXPECT_EQ(messages[1].caption, "Zorvel");
    EXPECT_EQ(messages[1].icon, MessageIcon::kNone);
    // Nothing was found, so the key stays absent, yet the box remains ticked and its options
    // enabled.
    EXPECT_FALSE(stored("ListTVPath"));
    EXPECT_TRUE(listTV()->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optTVDate")->isEnabled());
}

TEST_F(ListTVTest, AnExistingFileIsKeptWhenTheUserSaysYes) {
    makeListing(tvFolder());
    const std::string current = (tvFolder() / "listtv.dat").string();
    set("ListTVPath", current);
    openAnswered();
    // The stored file exists, so ticking the box passes its check without a message or a browser.
    listTV()->setChecked(true);
    EXPECT_TRUE(listingMessages().empty());
    EXPECT_TRUE(answers.folderCalls.empty());

    platform.answers = {MessageResult::kYes};
    pressSelect();
    const std::vector<MessageBox> messages = listingMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Использовать текущий файл: " + current + "?");
    EXPECT_EQ(messages[0].caption, "Внимание!");
    EXPECT_EQ(messages[0].icon, MessageIcon::kQuestion);
    EXPECT_EQ(messages[0].buttons, MessageButtons::kYesNo);
    EXPECT_TRUE(answers.folderCalls.empty());
    EXPECT_EQ(stored("ListTVPath"), current);
}

// A "No" to the current file leads to the browser, and what it returns decides the stored path. A
// folder with a listing replaces it, a folder without one gives a message and keeps the old path,
// and a cancel or the file itself changes nothing.
TEST_F(ListTVTest, NoOpensTheBrowserAtTheStoredPathAndTheChoiceDecides) {
    makeListing(tvFolder());
    const std::string current = (tvFolder() / "listtv.dat").string();
    fs::create_directories(dir / "empty");
    makeListing(dir / "other");
    struct Case {
        std::optional<std::string> chosen;
        std::optional<std::string> stored;  // nothing: ListTVPath unchanged
        std::optional<std::string> message;
    };
    // For "other" the file name is appended to the folder, so the store gets other/listtv.dat. For
    // "empty" the message names the bare folder.
    const Case cases[] = {
        {(dir / "other").string(), (dir / "other/listtv.dat").string(), std::nullopt},
        {(dir / "empty").string(), std::nullopt,
         "Файл listTV.dat не найден: " + (dir / "empty").string()},
        // The file itself, in whatever case the browser gives it back.
        {(dir / "other/ListTV.dat").string(), std::nullopt, std::nullopt},
        // A cancel keeps InitDir, the stored file's path.
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        set("ListTVPath", current);
        openAnswered();
        // Drops what the opening reported, so the comparison below sees just the messages of the
        // button.
        platform.messages.clear();
        platform.answers.push_back(MessageResult::kNo);  // answers are taken in turn
        answers.folderAnswers = {c.chosen};
        pressSelect();
        // A case without a stored value expects the path set at the start of the round, which is
        // why the key is written again each time.
        EXPECT_EQ(stored("ListTVPath"), c.stored.value_or(current)) << c.chosen.value_or("cancel");
        std::vector<std::string> expected = {"Использовать текущий файл: " + current + "?"};
        if (c.message)
            expected.push_back(*c.message);
        EXPECT_EQ(messageTexts(), expected) << c.chosen.value_or("cancel");
    }
    EXPECT_EQ(formLog(), "");
}

// The default InitDir already ends in a slash and the file name is joined with another one, so
// home/listtv/ becomes home/listtv//listtv.dat. Both spellings reach the same file, but the stored
// text is compared exactly.
TEST_F(ListTVTest, WithNothingStoredACancelledBrowserStoresTheDefaultWithADoubledSeparator) {
    makeListing(home() / "listtv");
    openAnswered();
    platform.answers = {MessageResult::kNo};
    pressSelect();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Использовать текущий файл: " +
                                                       home().string() + "/listtv/listtv.dat?"});
    EXPECT_EQ(form->ListTVDialog().InitDir, home().string() + "/listtv/");
    EXPECT_EQ(stored("ListTVPath"), home().string() + "/listtv//listtv.dat");
}

TEST_F(ListTVTest, UncheckingOnlyDisablesTheTvPlaces) {
    makeListing(tvFolder());
    set("ListTV", "1");
    set("ListTVPath", (tvFolder() / "listtv.dat").string());
    openAnswered();
    ASSERT_TRUE(control<QRadioButton>("optTVCenter")->isEnabled());
    // Only the two option buttons react. The listing exists, so neither the load nor the unticking
    // has a reason to report or browse.
    listTV()->setChecked(false);
    EXPECT_FALSE(control<QRadioButton>("optTVCenter")->isEnabled());
    EXPECT_FALSE(control<QRadioButton>("optTVDate")->isEnabled());
    EXPECT_TRUE(listingMessages().empty());
    EXPECT_TRUE(answers.folderCalls.empty());
}

TEST_F(ListTVTest, APathNoFileCanHaveSaysTheFileIsNotFound) {
    // A single name of 5000 characters is beyond what common file systems accept, so the lookup
    // fails with an error instead of a plain "no such file".
    const std::string tooLong = "/" + std::string(5000, 'a') + "/listtv.dat";
    // The NUL is added as a one-character std::string because a literal would end at it. The text
    // after it must survive into the message.
    const std::string withNul = (dir / "tv").string() + std::string(1, '\0') + "/listtv.dat";
    for (const std::string& bad : {tooLong, withNul}) {
        set("ListTVPath", bad);
        openAnswered();
        platform.messages.clear();
        // No question about the current file and no browser: the failed lookup ends in the one
        // message.
        pressSelect();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"Файл listTV.dat не найден: " + bad});
        EXPECT_EQ(listingMessages().at(0).caption, "Zorvel");
        EXPECT_TRUE(answers.folderCalls.empty());

        // The check box's own test says the same and nothing more.
        platform.messages.clear();
        listTV()->setChecked(true);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"Файл listTV.dat не найден: " + bad});
        EXPECT_TRUE(answers.folderCalls.empty());
    }
    EXPECT_EQ(formLog(), "");
}

TEST_F(ListTVTest, ABadChosenPathNamesTheChosenPath) {
    openAnswered();
    // The chosen path is reported as it was given, without listtv.dat appended.
    const std::string chosen = "/" + std::string(5000, 'b');
    answers.folderAnswers = {chosen};
    pressSelect();
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{kNotFoundAsk, "Файл listTV.dat не найден: " + chosen}));
}

TEST_F(ListTVTest, AnyOtherFailureIsLoggedWithoutTheUsualPrefix) {
    makeListing(dir / "other");
    openAnswered();
    // The choice is a folder with a real listing, so the search succeeds and the failure can come
    // only from storing the path.
    answers.folderAnswers = {(dir / "other").string()};
    // The store cannot be written: its replacement would be a folder.
    fs::create_directories(dir / "config/Main.ini.tmp");
    pressSelect();
    // "75: Ошибка доступа к пути или файлу. cmdSelectListTVFile": number first, no "Ошибка № ".
    const std::string log = formLog();
    // Position 0 means that the line begins with a digit. The wording between the number and the
    // procedure name is left open.
    EXPECT_EQ(log.find_first_of("0123456789"), 0u) << log;
    EXPECT_TRUE(log.ends_with(". cmdSelectListTVFile\n")) << log;
    // One newline shows that the failure was logged once.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
}  // namespace zorvel::settingsui::testing
