#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/errors.h"
#include "common/program_title.h"
#include "data/database.h"
#include "datesio/dates_command.h"
#include "datesio/personal_dates.h"
#include "dialogs/system_dialogs.h"
#include "run/program_files.h"
#include "run/run_state.h"
#include "settingsui/form1.h"
#include "settingsui/import_preview.h"
#include "ui_form1.h"

// The my-dates editor of the tab "Мои даты": opened by the load, driven by Data1 and three
// buttons. Every write is committed by the record set before the handler returns.
namespace zorvel::settingsui {
namespace {

constexpr const char* kImportFilters =
    "Адресные книги и календари (*.vcf *.ics);;Адресные книги vCard (*.vcf);;"
    "Календари iCalendar (*.ics);;Все файлы (*)";
constexpr const char* kExportFilters = "Календари iCalendar (*.ics);;Все файлы (*)";
constexpr const char* kExportName = "Мои даты.ics";

std::string homeFolder() {
    return QDir::homePath().toStdString();
}

void bindBoxes(Ui::Form1& ui) {
    DataControl& data1 = *ui.Data1;
    QLineEdit* day = ui.txtDay;
    QLineEdit* month = ui.txtMonth;
    QPlainTextEdit* description = ui.txtDayDescription;
    data1.bind(
        "День", [day] { return day->text(); }, [day](const QString& v) { day->setText(v); });
    data1.bind(
        "Месяц", [month] { return month->text(); },
        [month](const QString& v) { month->setText(v); });
    data1.bind(
        "Описание", [description] { return description->toPlainText(); },
        [description](const QString& v) { description->setPlainText(v); });
}

}  // namespace

data::DbEngine& Form1::preparedEngine() {
    if (!rs_.DBEngine)
        rs_.DBEngine = rs_.engineFactory();
    useProgramAccount(*rs_.DBEngine, programFile(programFolder(), kWorkgroupFile), rs_.config);
    return *rs_.DBEngine;
}

void Form1::OpenMyDate() {
    // Without the file there is nothing to import into or export from.
    ui_->cmdImport->setEnabled(false);
    ui_->cmdExport->setEnabled(false);
    try {
        data::DbEngine& engine = preparedEngine();
        // The main run's "mydates.mdb": the same file whatever the letter case of its name.
        const auto found = findProgramFile(programFolder(), kMyDatesDbFile);
        const std::string path = found ? found->string() : "";
        auto workspace = openProgramWorkspace(engine, rs_.config, "gplay");
        auto database = workspace->OpenDatabase(path);
        auto recordset = database->OpenRecordset("SELECT * FROM [Т_МоиДаты]");
        // Data1 keeps the record set, and what it came from, until the window closes.
        DataControl& data1 = *ui_->Data1;
        bindBoxes(*ui_);
        data1.recordset = std::move(recordset);
        data1.database = std::move(database);
        data1.workspace = std::move(workspace);
        data1.showRecord();
        ui_->cmdImport->setEnabled(true);
        ui_->cmdExport->setEnabled(true);
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        rs_.platform.showMessage(MessageBox{e.description() + " - " + std::to_string(e.number()),
                                            "OpenMyDate", MessageIcon::kExclamation,
                                            MessageButtons::kOk});
    }
}

// With no record to write to, the buttons have nothing to do and say nothing.
// A refused write of the edits before the new record, or a refused delete, is the data
// control's own failure: its message, as for a move, and the boxes stay as they were.
void Form1::cmdAddNew_Click() {
    try {
        ui_->Data1->addNew();
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        Data1_MoveFailed(e.number(), e.description());
    }
}

void Form1::cmdDel_Click() {
    try {
        ui_->Data1->deleteRecord();
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        Data1_MoveFailed(e.number(), e.description());
    }
}

void Form1::cmdSave_Click() {
    try {
        if (!ui_->txtDay->text().isEmpty() && ui_->Data1->hasRecord())
            ui_->Data1->updateRecord();
    } catch (const std::exception& caught) {
        logError(caught, "Сохранить =Мою дату=");
    }
}

// The edits of the shown record are written first, as a move of the navigator does, so that
// the import sees them among the existing dates and the export writes them.
bool Form1::saveMyDateEdits() {
    try {
        ui_->Data1->saveOrDropEdits();
        return true;
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        Data1_MoveFailed(e.number(), e.description());
        return false;
    }
}

void Form1::myDatesMessage(const std::string& text, MessageIcon icon) {
    rs_.platform.showMessage(MessageBox{text, kProgramTitle, icon, MessageButtons::kOk});
}

// The file's dates are shown before anything is written; "Добавить" appends them in one
// transaction through the window's own connection, and the navigator shows the first of them.
void Form1::cmdImport_Click() {
    DataControl& data1 = *ui_->Data1;
    if (!data1.database || !saveMyDateEdits())
        return;
    const auto file = dialogs_.chooseFile(
        this, FileChoice{false, "Импорт личных дат", homeFolder(), kImportFilters});
    if (!file)
        return;
    try {
        const datesio::ImportPlan plan = datesio::planImport(
            datesio::readDatesFile(*file), datesio::readPersonalDates(*data1.database));
        if (!confirmImport(this, datesio::previewText(plan), !plan.toAdd.empty()))
            return;
        const long firstAdded = data1.recordset->RecordCount();
        datesio::addPersonalDates(*data1.database, plan.toAdd);
        data1.reread(firstAdded);
    } catch (const std::exception& caught) {
        myDatesMessage(datesio::failureText(*file, caught), MessageIcon::kExclamation);
    }
}

void Form1::cmdExport_Click() {
    DataControl& data1 = *ui_->Data1;
    if (!data1.database || !saveMyDateEdits())
        return;
    const auto file = dialogs_.chooseFile(
        this,
        FileChoice{true, "Экспорт личных дат", homeFolder() + "/" + kExportName, kExportFilters});
    if (!file)
        return;
    try {
        const std::vector<datesio::PersonalDate> dates =
            datesio::readPersonalDates(*data1.database);
        std::vector<datesio::PersonalDate> left;
        datesio::writeExportFile(*file, datesio::calendarOf(dates, datesio::utcNow(), left));
        myDatesMessage(datesio::exportReport(dates.size() - left.size(), left),
                       MessageIcon::kInformation);
    } catch (const std::exception& caught) {
        myDatesMessage(datesio::failureText(*file, caught), MessageIcon::kExclamation);
    }
}

void Form1::Data1_Reposition() {}

void Form1::Data1_MoveFailed(int number, const std::string& description) {
    rs_.platform.showMessage(MessageBox{description + " - " + std::to_string(number), kProgramTitle,
                                        MessageIcon::kExclamation, MessageButtons::kOk});
}

}  // namespace zorvel::settingsui
