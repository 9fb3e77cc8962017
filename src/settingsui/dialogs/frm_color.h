#pragma once

#include <memory>

#include <QWidget>

class QCloseEvent;
class QLineEdit;
class QPushButton;

namespace zorvel {
class Settings;
}

namespace zorvel::settingsui {

class CdlgEx;
class SystemDialogs;

// The colour window: pick a colour and read it as an HTML colour text to copy into a style
// sheet. A separate top-level window that may stay open beside the settings window; it keeps
// its place through frmColorLeft/frmColorTop (twips).
class frmColor : public QWidget {
  public:
    // settingsWindow lends its icon; it is not made the parent, so the window closes on its own.
    frmColor(Settings& settings, SystemDialogs& dialogs, QWidget* settingsWindow = nullptr);
    ~frmColor() override;

    // Takes the settings window's icon and moves to the stored place. Raises a run-time error
    // (13) for a stored position that is no number, for the caller's handler to log.
    void Form_Load();

    // Stores the place; a failed write raises in the caller. close() calls it.
    void Form_Unload();

    // Shows the colour chooser and paints the window and txtColor with the colour it leaves.
    void cmdColorSelect_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    Settings& settings_;
    SystemDialogs& dialogs_;
    QWidget* settingsWindow_;
    std::unique_ptr<CdlgEx> ColorWindowDialog;
    QPushButton* cmdColorSelect_ = nullptr;
    QLineEdit* txtColor_ = nullptr;
};

}  // namespace zorvel::settingsui
