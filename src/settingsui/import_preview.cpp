/*
 * Shows the text of a planned import in a modal window and returns the user's answer; it writes
 * nothing itself, and the caller adds the dates only on true.
 */
#include "settingsui/import_preview.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvel::settingsui {

// Blocks until the window closes; Escape or the title bar's close button counts as a refusal. The
// dialog is on the stack and owns its widgets, so they go with it on return.
bool confirmImport(QWidget* owner, const std::string& preview, bool anythingToAdd) {
    QDialog dialog(owner);
    dialog.setObjectName("ImportPreview");
    dialog.setWindowTitle("Импорт личных дат");
    auto* layout = new QVBoxLayout(&dialog);

    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName("txtImportPreview");
    text->setReadOnly(true);
    // A wrapped line would break the columns; a long one scrolls sideways instead.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The dates stand in a column: a fixed-width font keeps it straight.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(QString::fromStdString(preview));
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* add = buttons->addButton("Добавить", QDialogButtonBox::AcceptRole);
    add->setObjectName("cmdImportAdd");
    // With nothing to add, the preview can still be read but not accepted.
    add->setEnabled(anythingToAdd);
    QPushButton* cancel = buttons->addButton("Отмена", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cmdImportCancel");
    // Enter never adds by mistake: adding is a deliberate click.
    cancel->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // The larger of each dimension wins: a hint of 400 by 500 opens at 520 by 500.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(520, 360)));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace zorvel::settingsui
