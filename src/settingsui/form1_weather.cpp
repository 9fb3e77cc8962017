#include <QComboBox>
#include <QLabel>

#include <string>

#include "common/errors.h"
#include "common/paths.h"
#include "common/program_title.h"
#include "common/values.h"
#include "data/database.h"
#include "run/program_files.h"
#include "run/run_state.h"
#include "settingsui/form1.h"
#include "ui_form1.h"

// The weather region list: filled by the load, stored by SaveSettingsReg, its regional centre
// refreshed by "&Применить".
namespace zorvel::settingsui {
namespace {

constexpr int kStationField = 0;
constexpr int kNameField = 2;
constexpr int kCentreField = 4;

// The order of a sorted list: letter case aside, Ё with Е, and hyphens and apostrophes left
// out, as the system's word sort has it; what is still equal keeps the order of adding.
QString sortKey(const QString& text) {
    QString key = text.toLower();
    key.replace(QChar(0x0451), QChar(0x0435));
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('\''));
    return key;
}

void addSorted(QComboBox& list, const QString& entry) {
    const QString key = sortKey(entry);
    int at = list.count();
    while (at > 0 && QString::compare(sortKey(list.itemText(at - 1)), key) > 0)
        --at;
    list.insertItem(at, entry);
}

// The record of the region now shown in the list; nullptr when none has that name (or there
// is no weather record set). The name is a bound value: no character of it means anything.
data::Recordset* chosenRegion(Ui::Form1& ui) {
    data::Recordset* regions = ui.Data2->recordset.get();
    if (regions == nullptr)
        return nullptr;
    regions->FindFirstEqual(regions->fieldName(kNameField),
                            data::Value(ui.lstWeather->currentText().toStdString()));
    return regions->NoMatch() ? nullptr : regions;
}

void showCentre(Ui::Form1& ui, const data::Recordset* region) {
    const data::Value centre = region ? region->field(kCentreField) : data::Value();
    ui.lblCenter->setText(centre.text().empty()
                              ? QString()
                              : QString::fromStdString("Областной центр - " + centre.text()));
}

// Without a stored position, the region of the stored station code (-1 when none has it).
int defaultPosition(RunState& rs, Ui::Form1& ui, data::Recordset& regions) {
    const std::string code = rs.settings.text(SettingKey::WeatherURL);
    if (regions.RecordCount() == 0)
        return -1;
    for (regions.MoveFirst(); !regions.EOF_(); regions.MoveNext()) {
        if (regions.field(kStationField).text() == code)
            return ui.lstWeather->findText(QString::fromStdString(regions.field(kNameField).text()),
                                           Qt::MatchExactly);
    }
    return -1;
}

void fillList(QComboBox& list, data::Recordset& regions) {
    if (regions.RecordCount() > 0) {
        for (regions.MoveFirst(); !regions.EOF_(); regions.MoveNext())
            addSorted(list, QString::fromStdString(regions.field(kNameField).text()));
    }
    // The toolkit chooses the first entry added; the stored position decides instead.
    list.setCurrentIndex(-1);
}

void setPosition(QComboBox& list, int position) {
    if (position < -1 || position >= list.count())
        throw RuntimeError(err::kInvalidPropertyValue);
    list.setCurrentIndex(position);
}

}  // namespace

void Form1::OpenWeather() {
    try {
        data::DbEngine& engine = preparedEngine();
        // Spelled as the main run opens it.
        std::string path = programFile(programFolder(), kMainDbFile);
        if (!plainFileExists(path)) {
            path.clear();
            rs_.platform.showMessage(MessageBox{"Файл main.dat не найден.", kProgramTitle,
                                                MessageIcon::kNone, MessageButtons::kOk});
        }
        auto workspace = openProgramWorkspace(engine, rs_.config, "main_dat");
        auto database = workspace->OpenDatabase(path);
        auto recordset = database->OpenRecordset("SELECT * FROM [T_Weather]");
        DataControl& data2 = *ui_->Data2;
        data2.recordset = std::move(recordset);
        data2.database = std::move(database);
        data2.workspace = std::move(workspace);

        data::Recordset& regions = *data2.recordset;
        QComboBox& list = *ui_->lstWeather;
        fillList(list, regions);
        const auto stored = rs_.settings.stored(SettingKey::WeatherIndex);
        setPosition(list, stored ? toInt16(*stored) : defaultPosition(rs_, *ui_, regions));
        showCentre(*ui_, chosenRegion(*ui_));
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        rs_.platform.showMessage(MessageBox{e.description() + " - " + std::to_string(e.number()),
                                            "OpenWeather", MessageIcon::kExclamation,
                                            MessageButtons::kOk});
    }
}

// A typed text is no choice from the list, even while the toolkit keeps the old position.
int Form1::weatherListIndex() const {
    const QComboBox& list = *ui_->lstWeather;
    const int position = list.currentIndex();
    return position >= 0 && list.currentText() == list.itemText(position) ? position : -1;
}

// No region of that name: the stored code stays, and the label no longer names a centre.
void Form1::storeWeatherURL() {
    if (const data::Recordset* region = chosenRegion(*ui_))
        rs_.SaveSetting(SettingKey::WeatherURL, region->field(kStationField).text());
    else
        ui_->lblCenter->clear();
}

void Form1::refreshCenterLabel() {
    showCentre(*ui_, chosenRegion(*ui_));
}

}  // namespace zorvel::settingsui
