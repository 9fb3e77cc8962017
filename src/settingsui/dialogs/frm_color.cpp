#include "dialogs/frm_color.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/screen_units.h"
#include "common/values.h"
#include "dialogs/cdlg_ex.h"
#include "dialogs/html_color.h"
#include "dialogs/system_dialogs.h"
#include "run/settings_store.h"

namespace zorvel::settingsui {

frmColor::frmColor(Settings& settings, SystemDialogs& dialogs, QWidget* settingsWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      dialogs_(dialogs),
      settingsWindow_(settingsWindow) {
    setObjectName("frmColor");
    setWindowTitle(QStringLiteral("Выбор цвета"));
    setAutoFillBackground(true);

    cmdColorSelect_ = new QPushButton(QStringLiteral("Выбор цвета"), this);
    cmdColorSelect_->setObjectName("cmdColorSelect");
    txtColor_ = new QLineEdit(this);
    txtColor_->setObjectName("txtColor");
    // Read-only but selectable, so the text can be copied; the button face marks it as output.
    txtColor_->setReadOnly(true);
    QPalette textPalette = txtColor_->palette();
    textPalette.setColor(QPalette::Base, textPalette.color(QPalette::Button));
    txtColor_->setPalette(textPalette);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cmdColorSelect_);
    layout->addWidget(txtColor_);
    // A fixed single border: the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdColorSelect_, &QPushButton::clicked, this, [this] {
        // The window has no error handling of its own: a failed dialog leaves it as it was.
        try {
            cmdColorSelect_Click();
        } catch (const std::exception&) {
        }
    });
}

frmColor::~frmColor() = default;

void frmColor::Form_Load() {
    if (settingsWindow_ != nullptr)
        setWindowIcon(settingsWindow_->windowIcon());
    const int top = pixelsFromTwips(toNumber(settings_.text(SettingKey::frmColorTop)));
    const int left = pixelsFromTwips(toNumber(settings_.text(SettingKey::frmColorLeft)));
    move(left, top);
}

void frmColor::Form_Unload() {
    settings_.save(SettingKey::frmColorTop, twipsText(y()));
    settings_.save(SettingKey::frmColorLeft, twipsText(x()));
}

void frmColor::cmdColorSelect_Click() {
    if (!ColorWindowDialog)
        ColorWindowDialog = std::make_unique<CdlgEx>(settings_, dialogs_);
    ColorWindowDialog->hOwner = this;
    ColorWindowDialog->ShowColor();
    // No test for 0: a cancelled first choice shows black and #000000.
    const auto colour = static_cast<std::uint32_t>(ColorWindowDialog->RGBResult);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, colorFromRgbValue(colour));
    setPalette(windowPalette);
    txtColor_->setText(QString::fromStdString(htmlColorText(colour)));
}

void frmColor::closeEvent(QCloseEvent* event) {
    // Closing must not fail for the user; a place that cannot be stored is simply not kept.
    try {
        Form_Unload();
    } catch (const std::exception&) {
    }
    QWidget::closeEvent(event);
}

}  // namespace zorvel::settingsui
