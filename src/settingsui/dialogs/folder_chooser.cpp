#include "dialogs/folder_chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace zorvel::settingsui {

QString FolderChooser::defaultRoot() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

FolderChooser::FolderChooser(QWidget* owner, const QString& prompt, const QString& rootFolder,
                             bool showFiles)
    : QDialog(owner) {
    setObjectName("FolderChooser");
    setWindowTitle(QStringLiteral("Обзор"));
    root_ = !rootFolder.isEmpty() && QFileInfo(rootFolder).isDir()
                ? QDir::cleanPath(QFileInfo(rootFolder).absoluteFilePath())
                : defaultRoot();

    auto* label = new QLabel(prompt, this);
    label->setObjectName("lblPrompt");
    label->setWordWrap(true);

    model_ = new QFileSystemModel(this);
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden;
    if (showFiles)
        filters |= QDir::Files;
    model_->setFilter(filters);
    // Hidden, not greyed out: entries the filter rejects must not be choosable.
    model_->setNameFilterDisables(false);
    model_->setRootPath(root_);

    tree_ = new QTreeView(this);
    tree_->setObjectName("treeEntries");
    tree_->setModel(model_);
    tree_->setRootIndex(model_->index(root_));
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // No Qt translation is loaded: the window speaks Russian like the rest of the program.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->setObjectName("buttonBox");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click opens a folder; on a file it chooses it.
        if (!model_->isDir(index))
            accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
    resize(360, 420);
}

bool FolderChooser::selectPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString wanted = QDir::cleanPath(info.absoluteFilePath());
    const QString under = root_.endsWith('/') ? root_ : root_ + '/';
    if (wanted != root_ && !wanted.startsWith(under))
        return false;
    if (info.isFile() && !(model_->filter() & QDir::Files))
        return false;
    const QModelIndex index = model_->index(wanted);
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    return true;
}

QString FolderChooser::selectedPath() const {
    const QModelIndex index = tree_->currentIndex();
    if (!index.isValid() || !tree_->selectionModel()->isSelected(index))
        return root_;
    return model_->filePath(index);
}

}  // namespace zorvel::settingsui
