// The import and export buttons of the tab "Мои даты": real data files, the file choosers
// answered by the fake dialogs, the preview answered by a click on its buttons.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <tuple>

#include "data/database.h"
#include "form1_dialogs_fixture.h"
#include "param_name.h"
#include "settingsui/data_control.h"

namespace zorvel::settingsui::testing {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;
using zorvel::testing::readFile;
using zorvel::testing::writeFile;
using Row = std::tuple<std::string, std::string, std::string>;

// One card already in the table, one new, one without a date.
const std::string kContacts =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна Петрова\r\nBDAY:1985-04-12\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Без Даты\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Пётр\r\nBDAY:--0229\r\nEND:VCARD\r\n";

// The numbers are day, then month, so the second entry is 12 April. Its text equals what the
// import makes of the first card in kContacts, the name with "День рождения: " in front, and that
// makes the card a duplicate.
const std::vector<zorvel::testing::PersonalDate> kTwoDates = {
    {1, 1, data::Value(std::string("Новый год"))},
    {12, 4, data::Value(std::string("День рождения: Анна Петрова"))}};

// Opens the form on a real data file holding the two dates. The tests click a button through
// click(), then compare what the preview said, what the form shows and what the file on disk
// contains.
class MyDatesFilesTest : public Form1DialogTest {
  protected:
    // The data files must be in place before the form opens, because the load is what connects it
    // to them.
    MyDatesFilesTest() {
        useDataFiles(kTwoDates);
        openAnswered();
    }

    // Clicks a button of the tab with the file chooser answering `file`; when the preview
    // shows, keeps its text and clicks `previewButton` on it.
    void click(const char* button, const fs::path& file, const char* previewButton = nullptr) {
        // Queued before the click, since the chooser asks for its answer while the click is being
        // handled.
        answers.fileAnswers.push_back(file.string());
        // A modal preview keeps the click below from returning, so its button has to be pressed
        // from inside the event loop. The zero timer fires there, once the preview is up.
        QTimer::singleShot(0, form.get(), [this, previewButton] {
            auto* preview = form->findChild<QDialog*>("ImportPreview");
            // An export or a refused file shows no preview, and shownPreview then stays as it was.
            if (preview == nullptr || previewButton == nullptr)
                return;
            shownPreview = preview->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
            previewAddEnabled = preview->findChild<QPushButton*>("cmdImportAdd")->isEnabled();
            auto* chosen = preview->findChild<QPushButton*>(previewButton);
            // A button that cannot be clicked leaves the user only the way out.
            (chosen->isEnabled() ? chosen : preview->findChild<QPushButton*>("cmdImportCancel"))
                ->click();
        });
        control<QPushButton>(button)->click();
        // Lets the timer run now if no preview's event loop has done so. Otherwise it could fire
        // during a later click with this call's button.
        QApplication::processEvents();
    }

    // The table as another process finds it in "mydates.mdb".
    std::vector<Row> savedDates() {
        // A separate engine reads what is in the file, so a row that exists only in the form's own
        // recordset is not found.
        auto engine = data::createEngine();
        engine->setSystemDB(dataFiles.workgroupFile.string());
        auto workspace = engine->CreateWorkspace("check", zorvel::testing::kTestAccount.user,
                                                 zorvel::testing::kTestAccount.password);
        auto database = workspace->OpenDatabase(dataFiles.myDatesDb.string());
        auto dates = database->OpenRecordset("Т_МоиДаты");
        std::vector<Row> rows;
        for (; !dates->EOF_(); dates->MoveNext()) {
            rows.emplace_back(dates->field("День").text(), dates->field("Месяц").text(),
                              dates->field("Описание").text());
        }
        return rows;
    }

    // Day, month and description as the boxes show them, in the same order as a Row from
    // savedDates(), so the two can be compared.
    Row boxes() {
        return {control<QLineEdit>("txtDay")->text().toStdString(),
                control<QLineEdit>("txtMonth")->text().toStdString(),
                control<QPlainTextEdit>("txtDayDescription")->toPlainText().toStdString()};
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const MessageBox& box : platform.messages)
            texts.push_back(box.text);
        return texts;
    }

    std::string shownPreview;
    // Kept apart from the text because click() silently turns to the cancel button when the chosen
    // one is disabled.
    bool previewAddEnabled = false;
};

TEST_F(MyDatesFilesTest, AddedDatesAreStoredShownAndKeptByApply) {
    writeFile(dir / "contacts.vcf", kContacts);
    click("cmdImport", dir / "contacts.vcf", "cmdImportAdd");

    ASSERT_EQ(answers.fileCalls.size(), 1u);
    EXPECT_FALSE(answers.fileCalls[0].choice.save);
    EXPECT_NE(answers.fileCalls[0].choice.filters.find("*.vcf"), std::string::npos);
    EXPECT_NE(answers.fileCalls[0].choice.filters.find("*.ics"), std::string::npos);
    EXPECT_EQ(shownPreview,
              "Будет добавлено дат: 1\n"
              "  29.02  День рождения: Пётр\n"
              "Уже есть, пропущено: 1\n"
              "  12.04  День рождения: Анна Петрова\n"
              "Без даты, пропущено: 1\n"
              "  Без Даты (нет даты, строка 6)\n");
    const std::vector<Row> expected = {{"1", "1", "Новый год"},
                                       {"12", "4", "День рождения: Анна Петрова"},
                                       {"29", "2", "День рождения: Пётр"}};
    EXPECT_EQ(savedDates(), expected);
    // The navigator stands on the first added date and counts it.
    EXPECT_EQ(boxes(), Row("29", "2", "День рождения: Пётр"));
    EXPECT_EQ(control<DataControl>("Data1")->findChild<QLabel*>()->text(), "Запись 3 из 3");
    EXPECT_TRUE(platform.messages.empty());

    // Applying and then saving must neither add the imported row again nor write old box contents
    // over it.
    control<QPushButton>("Применить")->click();
    EXPECT_EQ(savedDates(), expected);
    control<QPushButton>("SaveSettings")->click();
    EXPECT_EQ(savedDates(), expected);
}

// The new text is still unsaved in the box when the import starts. It must be in the file
// afterwards, along with the added date, and not be lost when the navigator moves.
TEST_F(MyDatesFilesTest, EditsOfTheShownRecordAreWrittenBeforeTheImport) {
    control<QPlainTextEdit>("txtDayDescription")->setPlainText("Новый год!");
    writeFile(dir / "contacts.vcf", kContacts);
    click("cmdImport", dir / "contacts.vcf", "cmdImportAdd");
    EXPECT_EQ(savedDates(), (std::vector<Row>{{"1", "1", "Новый год!"},
                                              {"12", "4", "День рождения: Анна Петрова"},
                                              {"29", "2", "День рождения: Пётр"}}));
}

TEST_F(MyDatesFilesTest, CancelledPreviewLeavesTheFileByteForByte) {
    writeFile(dir / "contacts.vcf", kContacts);
    // The whole file is compared, so even a write that leaves the rows the same would be noticed.
    const std::string before = readFile(dataFiles.myDatesDb);
    click("cmdImport", dir / "contacts.vcf", "cmdImportCancel");
    // Makes sure that the preview did appear; without it the unchanged file would prove nothing.
    EXPECT_FALSE(shownPreview.empty());
    EXPECT_EQ(readFile(dataFiles.myDatesDb), before);
    EXPECT_EQ(boxes(), Row("1", "1", "Новый год"));
}

// A file that cannot be imported: the command line's message, no preview, nothing added.
struct RefusedFile {
    const char* name;
    std::string text;
    std::string message;
};

// Inherits the open form and the two dates, and takes one refused file per run from the list
// below.
class RefusedImportTest : public MyDatesFilesTest,
                          public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedImportTest, ShowsWhyAndAddsNothing) {
    const fs::path file = dir / GetParam().name;
    if (!GetParam().text.empty())
        writeFile(file, GetParam().text);
    const std::string before = readFile(dataFiles.myDatesDb);
    // The add button is named on purpose: had a preview appeared, its dates would have been added
    // and the checks below would fail.
    click("cmdImport", file, "cmdImportAdd");
    EXPECT_TRUE(shownPreview.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"Файл «" + file.string() + "»: " +
                                                   GetParam().message + "\nНичего не изменено.\n"});
    EXPECT_EQ(readFile(dataFiles.myDatesDb), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImportTest,
    ::testing::Values(
        // A good card before a bad one: none of the file is added.
        RefusedFile{"bad-day.vcf",
                    kContacts + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ошибка\r\nBDAY:2001-02-30\r\n"
                                "END:VCARD\r\n",
                    "Строка 18: дата «2001-02-30» в свойстве BDAY: такого дня в календаре нет"},
        RefusedFile{"letter.txt", "Дорогой друг!\n",
                    "Строка 1: файл не похож ни на адресную книгу vCard, ни на календарь "
                    "iCalendar (первая строка должна быть BEGIN:VCARD или BEGIN:VCALENDAR)"},
        RefusedFile{"empty.vcf", "\r\n", "файл пуст"}));

TEST_F(MyDatesFilesTest, ExportedCalendarImportsBackAsTheSameDates) {
    // No preview button is given, as an export asks only for the file to write.
    click("cmdExport", dir / "dates.ics");
    ASSERT_EQ(answers.fileCalls.size(), 1u);
    EXPECT_TRUE(answers.fileCalls[0].choice.save);
    EXPECT_EQ(fs::path(answers.fileCalls[0].choice.startPath).filename(), "Мои даты.ics");
    EXPECT_EQ(messages(), std::vector<std::string>{"Выгружено дат: 2\n"});
    // rfind with position 0 looks at the start alone, so this tests the prefix, including its line
    // ending.
    EXPECT_EQ(readFile(dir / "dates.ics").rfind("BEGIN:VCALENDAR\r\n", 0), 0u);

    // Every exported date is found again, the same to the letter: nothing to add.
    const std::string before = readFile(dataFiles.myDatesDb);
    click("cmdImport", dir / "dates.ics", "cmdImportAdd");
    // The heading for dates to add appears even with a count of 0, while the one for cards without
    // a date is left out.
    EXPECT_EQ(shownPreview,
              "Будет добавлено дат: 0\n"
              "Уже есть, пропущено: 2\n"
              "  01.01  Новый год\n"
              "  12.04  День рождения: Анна Петрова\n");
    // With nothing to add the button is disabled, so click() left the preview through cancel.
    EXPECT_FALSE(previewAddEnabled);
    EXPECT_EQ(readFile(dataFiles.myDatesDb), before);
}

TEST_F(MyDatesFilesTest, ExportToAFolderThatIsNotThereSaysSo) {
    // The parent folder is deliberately not created, so the file cannot be opened for writing. The
    // message names the path twice, once as the subject and once in the reason.
    const fs::path file = dir / "missing" / "dates.ics";
    click("cmdExport", file);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Файл «" + file.string() + "»: не удаётся записать файл «" +
                                       file.string() + "»\nНичего не изменено.\n"});
}

// Without the personal-dates file there is nothing to import into or export from.
class NoMyDatesFileTest : public Form1DialogTest {};

TEST_F(NoMyDatesFileTest, ImportAndExportAreNotOffered) {
    openAnswered();
    EXPECT_FALSE(control<QPushButton>("cmdImport")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdExport")->isEnabled());
    // A disabled button ignores clicks, so the handlers are called directly. They have to check
    // for the missing data themselves and return before a file chooser opens.
    form->cmdImport_Click();
    form->cmdExport_Click();
    EXPECT_TRUE(answers.fileCalls.empty());
}

}  // namespace
}  // namespace zorvel::settingsui::testing
