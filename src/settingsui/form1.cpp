#include "settingsui/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QUrl>

#include <array>
#include <filesystem>
#include <optional>

#include "common/errors.h"
#include "common/paths.h"
#include "common/screen_units.h"
#include "common/values.h"
#include "daypage/day_calendar.h"
#include "dialogs/cdlg_ex.h"
#include "run/main_run.h"
#include "run/program_files.h"
#include "run/run_environment.h"
#include "run/run_state.h"
#include "settingsui/check_values.h"
#include "ui_form1.h"
#include "zorvel_version.h"

namespace zorvel::settingsui {
namespace {

namespace fs = std::filesystem;

// The window reads with its own defaults where they differ from the run's.
constexpr SettingReader kWindow = SettingReader::kWindow;

// The screen sizes of Combo1, as stored and as shown.
constexpr std::array<const char*, 7> kResolutionEntries = {
    "640x480", "800x600", "960x720", "1024x768", "1152x864", "1280x1024", "1600x1200"};
// The screen widths of Combo1, as stored.
constexpr std::array<int, 7> kResolutions = {640, 800, 960, 1024, 1152, 1280, 1600};

// The window's outer size in twips (client area and a fixed single border with caption),
// as the position rule of the load measures it.
constexpr long kWidthTwips = 7740 + 60;
constexpr long kHeightTwips = 5400 + 60 + 330;

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString& text) {
    return text.toStdString();
}

// The control's own enabled state, whatever its containers say.
bool ownEnabled(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_Disabled);
}

// "1.1" of the project version; the revision comes from the platform.
std::string majorMinor() {
    const std::string text = ZORVEL_VERSION_TEXT;
    const auto lastDot = text.rfind('.');
    return lastDot == std::string::npos ? text : text.substr(0, lastDot);
}

std::string hostName(const std::string& address) {
    const QString host = QUrl(q(address)).host();
    return host.isEmpty() ? address : s(host);
}

}  // namespace

void Form1::loadCheckSetting(QCheckBox* box, SettingKey key) {
    loadCheck(box, rs_.settings.numberText(key, kWindow));
}

Form1::Form1(RunState& rs, SystemDialogs& dialogs, QWidget* parent)
    : QDialog(parent), rs_(rs), dialogs_(dialogs), ui_(std::make_unique<Ui::Form1>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ui_->File1->setPattern("*.jpg;*.bmp; *.gif; *.jpeg");
    setDesignTexts();
    connectHandlers();
    connectInterlocks();
    fitToText();
}

Form1::~Form1() {
    // The colour window has no parent, so that it can stay beside this one; it goes with it.
    delete colorWindow_.data();
}

void Form1::setDesignTexts() {
    setWindowTitle(q("Zorvel-календарь. Настройка программы." + std::string(11, ' ') +
                     rs_.config.get("ProgramSiteAddress")));
    ui_->Label7->setText(q(rs_.config.get("SupportMailAddress")));
    ui_->Label9->setText(q(rs_.config.get("ProgramSiteAddress")));
    ui_->Label7->installEventFilter(this);
    ui_->Label9->installEventFilter(this);
}

void Form1::connectHandlers() {
    connect(ui_->SaveSettings, &QPushButton::clicked, this, [this] { SaveSettings_Click(); });
    connect(ui_->Применить, &QPushButton::clicked, this, [this] { Применить_Click(); });
    connect(ui_->Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });

    connect(ui_->Drive1, &DriveListBox::driveChanged, this, [this] { Drive1_Change(); });
    connect(ui_->Dir1, &DirListBox::pathChanged, this, [this] { Dir1_Change(); });
    connect(ui_->File1, &FileListBox::fileClicked, this, [this] { File1_Click(); });
    connect(ui_->File1, &FileListBox::fileDoubleClicked, this, [this] { File1_DblClick(); });

    connect(ui_->cmdColor, &QPushButton::clicked, this, [this] { cmdColor_Click(); });
    connect(ui_->cmdTexture, &QPushButton::clicked, this, [this] { cmdTexture_Click(); });
    connect(ui_->chkListTV, &QCheckBox::stateChanged, this, [this] { chkListTV_Click(); });
    connect(ui_->cmdSelectListTVfile, &QPushButton::clicked, this,
            [this] { cmdSelectListTVfile_Click(); });

    connect(ui_->cmdAddNew, &QPushButton::clicked, this, [this] { cmdAddNew_Click(); });
    connect(ui_->cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(ui_->cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(ui_->cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(ui_->cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(ui_->Data1, &DataControl::reposition, this, [this] { Data1_Reposition(); });
    connect(ui_->Data1, &DataControl::moveFailed, this,
            [this](int number, const QString& text) { Data1_MoveFailed(number, s(text)); });
}

// ---- Loading ----

void Form1::Form_Load() {
    try {
        loadSteps();
    } catch (const std::exception& caught) {
        logError(caught, "Form_Load");
    }
    // The loaded texts (version, resolutions, regions) may need more room than the drawn ones.
    fitToText();
}

// Each step that changes a control runs its handler at once, so the order is the meaning.
void Form1::loadSteps() {
    OpenLogFile();
    OpenMyDate();
    OpenWeather();
    ui_->lblVersion->setText(q("Zorvel -- " + rs_.config.get("EditionTitle") + ", версия № " +
                               majorMinor() + "." +
                               std::to_string(rs_.platform.versionRevision())));
    ReadSettings();
    loadCheckSetting(ui_->chkMonthOnScreen, SettingKey::MonthOnScreen);
    placeWindow();
    loadCheckSetting(ui_->chkPictOnly, SettingKey::PictureOnly);
    loadPeriodOption();
    if (rs_.settings.isOn(SettingKey::Left, kWindow))
        ui_->Option6->setChecked(true);
    else
        ui_->Option7->setChecked(true);
    loadCheckSetting(ui_->chkCenterWallpaper, SettingKey::CenterWallpaper);
    loadCheckSetting(ui_->LogoCheck, SettingKey::Logo);
    loadCheckSetting(ui_->chkListTV, SettingKey::ListTV);
    const bool tvPlaces = !rs_.settings.is(SettingKey::ListTV, 0, kWindow);
    ui_->optTVCenter->setEnabled(tvPlaces);
    ui_->optTVDate->setEnabled(tvPlaces);
    if (rs_.settings.is(SettingKey::ListTVPlace, 0, kWindow))
        ui_->optTVCenter->setChecked(true);
    else
        ui_->optTVDate->setChecked(true);
    loadBackground();
    loadCheckSetting(ui_->Check1, SettingKey::StartupShowIE);
    loadCheckSetting(ui_->Check2, SettingKey::AllwaysShow);
    loadCheckSetting(ui_->chkFontSize, SettingKey::UserFontSize);
    loadCheckSetting(ui_->chkSafeMode, SettingKey::WithoutInfo);
    loadDesktopPicture();
    loadCheckSetting(ui_->chkResize, SettingKey::Resize);
    loadResolutions();
    loadCheckSetting(ui_->chkAutoResolution, SettingKey::AutoResolution);
    chkAutoResolution_Click();
    loadCheckSetting(ui_->chkLinksBottom, SettingKey::LinksBottom);
    if (rs_.settings.isOn(SettingKey::ClockOnScreen, kWindow)) {
        setCheckValue(ui_->chkClock, 1);
        setCheckValue(ui_->chkLinksBottom, 1);
    } else {
        setCheckValue(ui_->chkClock, 0);
    }
    ui_->txtReminder->setText(q(rs_.settings.numberText(SettingKey::Reminder, kWindow)));
    if (storedFullScreen_)
        ui_->optFullScreen->setChecked(true);
    if (storedInternal_)
        ui_->optInternal->setChecked(true);
    if (storedNoPicture_)
        ui_->optNoPicture->setChecked(true);
    loadPictureFolder();
    loadPreview();
}

void Form1::ReadSettings() {
    try {
        readSettingsSteps();
    } catch (const std::exception& caught) {
        logError(caught, "ReadSettings");
    }
}

void Form1::readSettingsSteps() {
    loadCheckSetting(ui_->chkChangeSize, SettingKey::CustomSize);
    storedResolution_ = rs_.settings.number(SettingKey::Resolution, kWindow);
    storedInternal_ = rs_.settings.isOn(SettingKey::InternalPicture, kWindow);
    storedFullScreen_ = rs_.settings.isOn(SettingKey::FullScreenPicture, kWindow);
    storedNoPicture_ = rs_.settings.isOn(SettingKey::NoPicture, kWindow);
    storedPeriod_ = rs_.settings.numberText(SettingKey::Period, kWindow);
    ui_->chkNoRandom->setEnabled(equalsNumber(storedPeriod_, 1));
    loadCheckSetting(ui_->chkNoRandom, SettingKey::NoRandom);
    ui_->txtWidth->setText(q(rs_.settings.numberText(SettingKey::Width, kWindow)));
    storedPictureDir_ = rs_.settings.text(SettingKey::PictureDirectory, kWindow);
    storedPictureFile_ = rs_.settings.text(SettingKey::PictureFileName, kWindow);
}

// A window may stand out up to 1000 twips beyond the right or bottom edge and stay there.
void Form1::placeWindow() {
    const ScreenSize screen = rs_.platform.screenSize();
    const double left = rs_.settings.number(SettingKey::frmLeft, kWindow);
    const double x = left + kWidthTwips - 1000 > static_cast<double>(screen.widthTwips) ? 0 : left;
    move(pixelsFromTwips(x), pos().y());
    const double top = rs_.settings.number(SettingKey::frmTop, kWindow);
    const double y = top + kHeightTwips - 1000 > static_cast<double>(screen.heightTwips) ? 0 : top;
    move(pos().x(), pixelsFromTwips(y));
}

void Form1::loadPeriodOption() {
    // Empty when the reading stopped early: the own-number option then.
    const std::optional<double> period = numberIn(storedPeriod_);
    if (period == 1.0) {
        ui_->Option1->setChecked(true);
    } else if (period == 7.0) {
        ui_->Option2->setChecked(true);
    } else if (period == 30.0) {
        ui_->Option3->setChecked(true);
    } else if (period == 0.0) {
        ui_->Option5->setChecked(true);
    } else {
        ui_->Option4->setChecked(true);
        ui_->NumDays->setText(q(storedPeriod_));
    }
}

void Form1::loadBackground() {
    const double background = rs_.settings.number(SettingKey::BackGround, kWindow);
    if (background == 0) {
        ui_->Option8->setChecked(true);
    } else if (background == 1) {
        ui_->Option9->setChecked(true);
    } else if (background == 2) {
        ui_->Option10->setChecked(true);
    } else if (background == 3) {
        ui_->optTexture->setChecked(true);
        // What a cancelled texture choice gives back.
        BackDialog().InitDir = rs_.settings.text(SettingKey::BackGroundTextureFile, kWindow);
    }
}

void Form1::loadResolutions() {
    for (const char* entry : kResolutionEntries)
        ui_->Combo1->addItem(entry);
    // The toolkit chooses the first entry added; this list starts without a choice.
    ui_->Combo1->setCurrentIndex(-1);
    selectStoredResolution();
}

void Form1::selectStoredResolution() {
    for (std::size_t i = 0; i < kResolutions.size(); ++i) {
        if (storedResolution_ == kResolutions[i])
            ui_->Combo1->setCurrentIndex(static_cast<int>(i));
    }
}

void Form1::loadPictureFolder() {
    if (!storedPictureDir_.empty() && isFolder(storedPictureDir_)) {
        ui_->Drive1->setDrive(storedPictureDir_);
        ui_->Dir1->setPath(storedPictureDir_);
        ui_->File1->setPath(storedPictureDir_);
        return;
    }
    const std::string picts = programFolder() + "/picts";
    const bool nothingStored = storedPictureDir_.empty();
    ui_->Drive1->setDrive(programFolder());
    ui_->Dir1->setPath(picts);
    ui_->File1->setPath(picts);
    ui_->File1->refresh();
    if (nothingStored) {
        storedPictureDir_ = picts;
        if (ui_->File1->listCount() > 0)
            ui_->File1->setListIndex(0);
    }
}

void Form1::loadPreview() {
    if (storedPictureFile_.empty())
        return;
    showPicture(storedPictureDir_ + "/" + storedPictureFile_);
    const int count = ui_->File1->listCount();
    for (int i = 0; i < count; ++i) {
        if (ui_->File1->fileName(i) == storedPictureFile_) {
            ui_->File1->setListIndex(i);
            return;
        }
    }
}

// ---- Storing ----

void Form1::SaveSettingsReg() {
    try {
        saveSteps();
    } catch (const std::exception& caught) {
        logError(caught, "SaveSettingsReg");
    }
}

void Form1::saveSteps() {
    auto save = [this](SettingKey key, const std::string& value) { rs_.SaveSetting(key, value); };
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };

    save(SettingKey::MonthOnScreen, checkText(ui_->chkMonthOnScreen));
    const bool fullScreen = ui_->optFullScreen->isChecked();
    save(SettingKey::FullScreenPicture, flag(fullScreen));
    save(SettingKey::InternalPicture, flag(!fullScreen && ui_->optInternal->isChecked()));
    save(SettingKey::NoPicture, flag(ui_->optNoPicture->isChecked()));
    save(SettingKey::StartupShowIE, checkText(ui_->Check1));
    save(SettingKey::AllwaysShow, checkText(ui_->Check2));
    save(SettingKey::AutoResolution, checkText(ui_->chkAutoResolution));
    save(SettingKey::ListTV, checkText(ui_->chkListTV));
    if (ui_->optTVCenter->isChecked() || ui_->optTVDate->isChecked())
        save(SettingKey::ListTVPlace, flag(ui_->optTVDate->isChecked()));

    const int resolution = ui_->Combo1->currentIndex();
    if (resolution >= 0 && resolution < static_cast<int>(kResolutions.size())) {
        save(SettingKey::Resolution,
             std::to_string(kResolutions[static_cast<std::size_t>(resolution)]));
    } else {
        const double width =
            static_cast<double>(rs_.platform.screenSize().widthTwips) / kTwipsPerPixel;
        save(SettingKey::Resolution, formatSingle(static_cast<float>(width)));
    }

    if (ui_->Option1->isChecked())
        storedPeriod_ = "1";
    else if (ui_->Option2->isChecked())
        storedPeriod_ = "7";
    else if (ui_->Option3->isChecked())
        storedPeriod_ = "30";
    else if (ui_->Option4->isChecked())
        storedPeriod_ = s(ui_->NumDays->text());
    else if (ui_->Option5->isChecked())
        storedPeriod_ = "0";
    save(SettingKey::Period, storedPeriod_);
    if (ownEnabled(ui_->chkNoRandom))
        save(SettingKey::NoRandom, checkText(ui_->chkNoRandom));

    if (ui_->Option6->isChecked())
        save(SettingKey::Left, "1");
    else if (ui_->Option7->isChecked())
        save(SettingKey::Left, "0");
    save(SettingKey::Logo, checkText(ui_->LogoCheck));
    const std::array<const QRadioButton*, 4> backgrounds = {ui_->Option8, ui_->Option9,
                                                            ui_->Option10, ui_->optTexture};
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        if (backgrounds[i]->isChecked())
            save(SettingKey::BackGround, std::to_string(i));
    }
    if (!chosenBackColor_.empty())
        save(SettingKey::BackColor, chosenBackColor_);
    if (!chosenTextureFile_.empty())
        save(SettingKey::BackGroundTextureFile, chosenTextureFile_);
    save(SettingKey::UserFontSize, checkText(ui_->chkFontSize));
    save(SettingKey::Resize, checkText(ui_->chkResize));

    FileListBox& files = *ui_->File1;
    const int chosen = files.listIndex();
    save(SettingKey::PictureFileName, chosen >= 0             ? files.fileName(chosen)
                                      : files.listCount() > 0 ? files.fileName(0)
                                                              : std::string());
    save(SettingKey::PictureDirectory, ui_->Dir1->path());

    save(SettingKey::WithoutInfo, checkText(ui_->chkSafeMode));
    save(SettingKey::Reminder, s(ui_->txtReminder->text()));
    save(SettingKey::LinksBottom, checkText(ui_->chkLinksBottom));
    save(SettingKey::CenterWallpaper, checkText(ui_->chkCenterWallpaper));
    save(SettingKey::ClockOnScreen, checkText(ui_->chkClock));
    save(SettingKey::PictureOnly, checkText(ui_->chkPictOnly));
    save(SettingKey::CustomSize, checkText(ui_->chkChangeSize));

    // Wider than 500 is refused without a word; narrower than 50 means "automatic".
    const std::string width = s(ui_->txtWidth->text());
    const double widthValue = toNumber(width);
    if (widthValue < 501)
        save(SettingKey::Width, widthValue > 49 ? width : "0");

    save(SettingKey::frmLeft, twipsText(pos().x()));
    save(SettingKey::frmTop, twipsText(pos().y()));
    save(SettingKey::WeatherIndex, std::to_string(weatherListIndex()));
    storeWeatherURL();
    saveDesktopPicture();
}

// ---- Buttons and closing ----

void Form1::SaveSettings_Click() {
    if (!readyToStore())
        return;
    SaveSettingsReg();
    close();
}

void Form1::Cancel_Click() {
    close();
}

void Form1::Применить_Click() {
    if (!readyToStore())
        return;
    try {
        SaveSettingsReg();
        refreshCenterLabel();
        runApplySequence();
    } catch (const std::exception& caught) {
        logError(caught, "Применить_Click");
    }
}

void Form1::runApplySequence() {
    OpenAll(rs_);
    DayCalendar(rs_);
    CloseAll(rs_);
    // CloseAll closed the window's log too; its number may be handed out again.
    if (!rs_.files.isOpen(rs_.FormLogFile))
        rs_.FormLogFile = 0;
}

void Form1::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    rs_.files.closeAll();
    rs_.FormLogFile = 0;
    closeColorWindow();
    QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    Form_Unload();
    event->accept();
}

void Form1::reject() {
    Cancel_Click();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui_->Label7)
            Label7_Click();
        else if (watched == ui_->Label9)
            Label9_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void Form1::Label7_Click() {
    const std::string mail = rs_.config.get("SupportMailAddress");
    openAboutLink("mailto:" + mail + "?subject=" + rs_.config.get("SupportMailSubject"),
                  "Выполнялась команда открытия mailto:" + mail);
}

void Form1::Label9_Click() {
    openAboutLink(rs_.config.get("ProgramPageAddress"),
                  "Выполнялась команда открытия " + hostName(rs_.config.get("ProgramSiteAddress")));
}

// The address is the opener's one argument: no shell ever sees it.
void Form1::openAboutLink(const std::string& address, const std::string& failureLine) {
    try {
        rs_.platform.startProgram(rs_.platform.documentOpener(), {address});
    } catch (const std::exception&) {
        formLog(failureLine);
    }
}

// ---- The window's log and shared helpers ----

void Form1::OpenLogFile() {
    // Each opening of the window tells its bad settings again in its new log.
    rs_.settings.forgetWarnings();
    try {
        rs_.FormLogFile = 0;
        rs_.FormLogFile = rs_.files.openForOutput(programFile(programFolder(), kFormLogFile));
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        rs_.platform.showMessage(MessageBox{std::to_string(e.number()) + "." + e.description(),
                                            "Ошибка.Zorvel.Настройка", MessageIcon::kCritical,
                                            MessageButtons::kOk});
    }
}

void Form1::formLog(std::string_view line) {
    try {
        if (rs_.FormLogFile == 0 || !rs_.files.isOpen(rs_.FormLogFile))
            rs_.FormLogFile = rs_.files.openForAppend(programFile(programFolder(), kFormLogFile));
        rs_.files.print(rs_.FormLogFile, line);
        rs_.files.flush(rs_.FormLogFile);
    } catch (const std::exception&) {
        // A log that cannot be written loses the line, never the window.
        rs_.FormLogFile = 0;
    }
}

void Form1::logError(const std::exception& caught, std::string_view procedure) {
    const RuntimeError e = toRuntimeError(caught);
    formLog("Ошибка № " + std::to_string(e.number()) + ": " + e.description() + " (" +
            std::string(procedure) + ").");
}

void Form1::showPicture(const std::string& path) {
    if (!plainFileExists(path))
        throw RuntimeError(err::kFileNotFound);
    QImageReader reader(q(path));
    // The preview stretches the picture anyway: decoding at its size keeps big files quick.
    reader.setScaledSize(ui_->Image1->contentsRect().size());
    const QImage image = reader.read();
    if (image.isNull())
        throw RuntimeError(err::kInvalidPicture);
    ui_->Image1->setPixmap(QPixmap::fromImage(image));
}

std::string Form1::programFolder() const {
    return rs_.platform.programFolder().string();
}

CdlgEx& Form1::BackDialog() {
    if (!backDialog_)
        backDialog_ = std::make_unique<CdlgEx>(rs_.settings, dialogs_);
    return *backDialog_;
}

CdlgEx& Form1::ListTVDialog() {
    if (!listTVDialog_)
        listTVDialog_ = std::make_unique<CdlgEx>(rs_.settings, dialogs_);
    return *listTVDialog_;
}

}  // namespace zorvel::settingsui
