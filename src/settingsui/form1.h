#pragma once

#include <QDialog>
#include <QPointer>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "run/settings_keys.h"

class QCheckBox;
class QLineEdit;

namespace Ui {
class Form1;
}

namespace zorvel {
struct RunState;
namespace data {
class DbEngine;
}  // namespace data
}  // namespace zorvel

namespace zorvel::settingsui {

class CdlgEx;
class SystemDialogs;

// The settings window. Its procedures carry the names the rest of the program knows them by;
// each handler catches its own failures and writes one line to the window's log.
// Construct, then Form_Load() before the window is first shown.
class Form1 : public QDialog {
  public:
    Form1(RunState& rs, SystemDialogs& dialogs, QWidget* parent = nullptr);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    void Form_Load();
    // Stores what the window shows; "&ОК" and "&Применить" do it once their checks pass.
    void SaveSettingsReg();

    // Handlers the tests also raise where no control can: on an empty picture list, and with
    // the import and export buttons off.
    void File1_Click();
    void cmdImport_Click();
    void cmdExport_Click();

    // The two dialog objects, each made on its first use.
    CdlgEx& BackDialog();
    CdlgEx& ListTVDialog();

    // What the window keeps besides its controls, as the tests read it.
    const std::string& storedPictureDir() const { return storedPictureDir_; }
    const std::string& storedPictureFile() const { return storedPictureFile_; }
    const std::string& chosenBackColor() const { return chosenBackColor_; }
    const std::string& chosenTextureFile() const { return chosenTextureFile_; }
    // The colour window, while it is open.
    QWidget* colorWindow() const { return colorWindow_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectHandlers();
    void connectInterlocks();
    void setDesignTexts();
    // Grows the window and its controls until every text shows whole (form1_fit.cpp).
    void fitToText();

    // Loading and storing (form1.cpp).
    void ReadSettings();
    void OpenLogFile();
    void loadSteps();
    void readSettingsSteps();
    void loadCheckSetting(QCheckBox* box, SettingKey key);
    void saveSteps();
    void placeWindow();
    void loadPeriodOption();
    void loadBackground();
    void loadResolutions();
    // Chooses the entry of Combo1 that is the stored size; leaves the choice for any other.
    void selectStoredResolution();
    void loadPictureFolder();
    void loadPreview();

    // The buttons, closing and the about links (form1.cpp).
    void SaveSettings_Click();
    void Cancel_Click();
    void Применить_Click();
    void Form_Unload();
    void Label7_Click();
    void Label9_Click();
    void openAboutLink(const std::string& address, const std::string& failureLine);

    // Option interlocks (form1_interlocks.cpp).
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option8_Click();
    void Option9_Click();
    void Option10_Click();
    void optTexture_Click();
    void optFullScreen_Click();
    void optInternal_Click();
    void optNoPicture_Click();
    void chkPictOnly_Click();
    void chkClock_Click();
    void chkLinksBottom_Click();
    void Check2_Click();
    void chkChangeSize_Click();
    void chkAutoResolution_Click();
    void chkSafeMode_Click();

    // My dates editor (form1_mydates.cpp).
    void OpenMyDate();
    void cmdAddNew_Click();
    void cmdDel_Click();
    void cmdSave_Click();
    void Data1_Reposition();
    // A move of the navigator whose write the engine refused: a message; the record stays.
    void Data1_MoveFailed(int number, const std::string& description);
    // Steps 1 and 2 of both openings: the run's engine (made on first use) with the workgroup
    // file and the account of the configuration.
    data::DbEngine& preparedEngine();
    // Shared by the import and the export.
    bool saveMyDateEdits();
    void myDatesMessage(const std::string& text, MessageIcon icon);

    // Weather region list (form1_weather.cpp).
    void OpenWeather();
    // The list position as stored: -1 once typing has left the chosen entry's text.
    int weatherListIndex() const;
    // The last write of SaveSettingsReg: WeatherURL of the chosen region.
    void storeWeatherURL();
    // Step 2 of "&Применить": lblCenter for the region now in the list.
    void refreshCenterLabel();

    // Picture lists and preview (form1_pictures.cpp).
    void Drive1_Change();
    void Dir1_Change();
    void File1_DblClick();
    void showColorWindow();

    // Background colour and texture (form1_colors.cpp).
    void cmdColor_Click();
    void cmdTexture_Click();
    // Closes the colour window, if it is open; part of unloading.
    void closeColorWindow();

    // TV listing file choice (form1_listtv.cpp).
    void chkListTV_Click();
    void cmdSelectListTVfile_Click();

    // The desktop picture option (form1_desktop.cpp).
    void loadDesktopPicture();
    void saveDesktopPicture();
    void refreshDesktopPictureNote();

    // Checks before "&ОК" and "&Применить" store anything (form1_store_checks.cpp): false, with
    // a message, when nothing may be stored.
    bool readyToStore();
    bool numericFieldsHoldNumbers();
    void showField(QLineEdit* field);

    // Shared by the handlers.
    // One line in "logform.txt"; reopens the log for appending when "&Применить" closed it.
    void formLog(std::string_view line);
    // "Ошибка № n: description (procedure)." in the window's log.
    void logError(const std::exception& caught, std::string_view procedure);
    // OpenAll, DayCalendar and CloseAll of the main run, in this process.
    void runApplySequence();
    // Shows the picture file in Image1; raises err::kFileNotFound for a missing and
    // err::kInvalidPicture for an unreadable one.
    void showPicture(const std::string& path);
    // The program folder, without a final separator.
    std::string programFolder() const;

    RunState& rs_;
    SystemDialogs& dialogs_;
    std::unique_ptr<Ui::Form1> ui_;
    std::unique_ptr<CdlgEx> backDialog_;
    std::unique_ptr<CdlgEx> listTVDialog_;
    bool unloaded_ = false;
    // Values kept between the handlers, as read when the window opened.
    double storedResolution_ = 0;
    bool storedInternal_ = false;
    bool storedFullScreen_ = false;
    bool storedNoPicture_ = false;
    std::string storedPeriod_;
    std::string storedPictureDir_;
    std::string storedPictureFile_;
    std::string chosenBackColor_;
    std::string chosenTextureFile_;
    // The colour window, while it is open.
    QPointer<QWidget> colorWindow_;
};

}  // namespace zorvel::settingsui
