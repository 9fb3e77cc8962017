#include <array>
#include <functional>

#include "settingsui/check_values.h"
#include "settingsui/form1.h"
#include "ui_form1.h"

// How the options switch one another on and off. Handlers hang on the "changed" signals, so a
// value set by code runs its handler at once and a set that changes nothing raises nothing;
// a handler that changes another control raises that control's handler in turn.
namespace zorvel::settingsui {
namespace {

void onSelected(QRadioButton* option, QObject* context, std::function<void()> handler) {
    QObject::connect(option, &QRadioButton::toggled, context, [handler](bool selected) {
        if (selected)
            handler();
    });
}

void onStateChanged(QCheckBox* box, QObject* context, std::function<void()> handler) {
    QObject::connect(box, &QCheckBox::stateChanged, context, [box, handler](int state) {
        // The grey state is for stored values only; once left, clicks cycle on and off.
        if (state != Qt::PartiallyChecked)
            box->setTristate(false);
        handler();
    });
}

}  // namespace

void Form1::connectInterlocks() {
    Ui::Form1& f = *ui_;
    onSelected(f.Option1, this, [this] { Option1_Click(); });
    onSelected(f.Option2, this, [this] { Option2_Click(); });
    onSelected(f.Option3, this, [this] { Option3_Click(); });
    onSelected(f.Option4, this, [this] { Option4_Click(); });
    onSelected(f.Option5, this, [this] { Option5_Click(); });
    onSelected(f.Option8, this, [this] { Option8_Click(); });
    onSelected(f.Option9, this, [this] { Option9_Click(); });
    onSelected(f.Option10, this, [this] { Option10_Click(); });
    onSelected(f.optTexture, this, [this] { optTexture_Click(); });
    onSelected(f.optFullScreen, this, [this] { optFullScreen_Click(); });
    onSelected(f.optInternal, this, [this] { optInternal_Click(); });
    onSelected(f.optNoPicture, this, [this] { optNoPicture_Click(); });
    onStateChanged(f.chkPictOnly, this, [this] { chkPictOnly_Click(); });
    onStateChanged(f.chkClock, this, [this] { chkClock_Click(); });
    onStateChanged(f.chkLinksBottom, this, [this] { chkLinksBottom_Click(); });
    onStateChanged(f.Check2, this, [this] { Check2_Click(); });
    onStateChanged(f.chkChangeSize, this, [this] { chkChangeSize_Click(); });
    onStateChanged(f.chkAutoResolution, this, [this] { chkAutoResolution_Click(); });
    onStateChanged(f.chkSafeMode, this, [this] { chkSafeMode_Click(); });
    // The remaining loaded boxes have no handler, but leave the grey state the same way.
    for (QCheckBox* box : {f.Check1, f.chkFontSize, f.chkResize, f.LogoCheck, f.chkCenterWallpaper,
                           f.chkNoRandom, f.chkMonthOnScreen}) {
        onStateChanged(box, this, [] {});
    }
}

// Periods that change the picture by themselves: the file list has no say, repeats may be
// avoided.
void Form1::Option1_Click() {
    ui_->File1->setEnabled(false);
    ui_->chkNoRandom->setEnabled(true);
}

void Form1::Option2_Click() {
    Option1_Click();
}

void Form1::Option3_Click() {
    Option1_Click();
}

void Form1::Option4_Click() {
    Option1_Click();
}

// "Выбранная": the picture is the one chosen in the file list.
void Form1::Option5_Click() {
    ui_->File1->setEnabled(true);
    ui_->chkNoRandom->setEnabled(false);
}

void Form1::Option8_Click() {
    ui_->cmdColor->setEnabled(false);
    ui_->cmdTexture->setEnabled(false);
}

void Form1::Option9_Click() {
    Option8_Click();
}

void Form1::Option10_Click() {
    ui_->cmdColor->setEnabled(true);
}

void Form1::optTexture_Click() {
    ui_->cmdTexture->setEnabled(true);
}

// A full-screen picture is the background, so the background options make no sense with it.
void Form1::optFullScreen_Click() {
    for (QRadioButton* option : {ui_->Option8, ui_->Option9, ui_->Option10, ui_->optTexture})
        option->setEnabled(false);
    ui_->chkCenterWallpaper->setEnabled(true);
    ui_->chkPictOnly->setEnabled(true);
}

void Form1::optInternal_Click() {
    for (QRadioButton* option : {ui_->Option8, ui_->Option9, ui_->Option10, ui_->optTexture})
        option->setEnabled(true);
    ui_->chkCenterWallpaper->setEnabled(false);
    ui_->chkPictOnly->setEnabled(false);
    setCheckValue(ui_->chkPictOnly, 0);
}

void Form1::optNoPicture_Click() {
    optInternal_Click();
}

void Form1::chkPictOnly_Click() {
    const bool pictureOnly = checkValue(ui_->chkPictOnly) == 1;
    for (QCheckBox* box : {ui_->chkLinksBottom, ui_->chkSafeMode, ui_->chkFontSize})
        box->setEnabled(!pictureOnly);
}

void Form1::chkClock_Click() {
    if (checkValue(ui_->chkClock) == 1)
        setCheckValue(ui_->chkLinksBottom, 1);
}

// The clock needs the links at the bottom; taking them away takes the clock too.
void Form1::chkLinksBottom_Click() {
    if (checkValue(ui_->chkLinksBottom) == 0)
        setCheckValue(ui_->chkClock, 0);
}

// Showing at every start includes the first start of the day.
void Form1::Check2_Click() {
    if (checkValue(ui_->Check2) == 1) {
        setCheckValue(ui_->Check1, 1);
        ui_->Check1->setEnabled(false);
    } else {
        ui_->Check1->setEnabled(true);
    }
}

void Form1::chkChangeSize_Click() {
    const bool custom = checkValue(ui_->chkChangeSize) == 0;
    const std::array<QWidget*, 10> sizeControls = {
        ui_->txtWidth, ui_->txtHeight, ui_->txtLeft, ui_->txtTop, ui_->txtFDateSize,
        ui_->lblWidth, ui_->lblHeight, ui_->lblLeft, ui_->lblTop, ui_->Label18};
    for (QWidget* control : sizeControls)
        control->setEnabled(custom);
}

// Without "Авто" the size list is back at the size stored when the window opened.
void Form1::chkAutoResolution_Click() {
    if (checkValue(ui_->chkAutoResolution) == 1) {
        ui_->Combo1->setEnabled(false);
        return;
    }
    ui_->Combo1->setEnabled(true);
    selectStoredResolution();
}

void Form1::chkSafeMode_Click() {}

}  // namespace zorvel::settingsui
