/*
 * A dialog that picks a folder, or also a file, from a tree below one root, with a list of
 * shortcut places beside it. The constructor fixes the root, builds model, tree and buttons, then
 * fills the places, which depend on the root. Place clicks and the opening position both go
 * through selectPath, which refuses what lies outside the root or is filtered out; selectedPath
 * reads the choice back, with the root standing for no selection.
 */
#include "dialogs/folder_chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace zorvel::settingsui {

QString FolderChooser::defaultRoot() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

namespace {

// A place is offered when it exists and lies in the tree.
bool isUnder(const QString& path, const QString& root) {
    // The slash keeps "/home/anna" from counting as inside "/home/ann"; a root of "/" already ends
    // in one.
    const QString under = root.endsWith('/') ? root : root + '/';
    return path == root || path.startsWith(under);
}

// Volumes a user mounts (removable discs, network shares) where the desktops mount them:
// /mnt/NAME, /media/NAME, /media/USER/NAME, /run/media/USER/NAME; not the system's own file
// systems nor what is mounted deeper inside them.
bool isUserVolume(const QStorageInfo& volume) {
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QString root = volume.rootPath();
    // Counts path parts: "/media/ann/STICK" has 3 and passes, "/mnt/nas/backup" also has 3 but
    // does not, as /mnt takes exactly 2.
    const qsizetype depth = root.split('/', Qt::SkipEmptyParts).size();
    return (root.startsWith("/mnt/") && depth == 2) ||
           (root.startsWith("/media/") && (depth == 2 || depth == 3)) ||
           (root.startsWith("/run/media/") && depth == 4);
}

}  // namespace

FolderChooser::FolderChooser(QWidget* owner, const QString& prompt, const QString& rootFolder,
                             bool showFiles, const QString& startPath)
    : QDialog(owner) {
    setObjectName("FolderChooser");
    setWindowTitle(QStringLiteral("Обзор"));
    // A root that is empty or no folder falls back to the whole file system.
    const bool rooted = !rootFolder.isEmpty() && QFileInfo(rootFolder).isDir();
    root_ =
        rooted ? QDir::cleanPath(QFileInfo(rootFolder).absoluteFilePath()) : QStringLiteral("/");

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
    // Column 0 is the name; size, type and date are hidden.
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

    places_ = new QListWidget(this);
    places_->setObjectName("lstPlaces");
    addPlaces();
    connect(places_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString place = item->data(Qt::UserRole).toString();
        selectPath(place);
        // selectPath opens only the folders above the place, so the place itself is expanded
        // separately.
        tree_->expand(model_->index(place));
    });

    auto* panes = new QHBoxLayout;
    panes->addWidget(places_);
    panes->addWidget(tree_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);
    resize(560, 440);
    // With a given root nothing is selected here, and selectedPath answers with the root.
    // Otherwise the tree opens at the start path, which needs the model and tree built above.
    if (!rooted)
        selectPath(startFolder(startPath));
}

// The entry to open at: the start path itself, or the nearest folder above it that exists (a
// file when files are hidden gives its folder); the desktop when there is none.
QString FolderChooser::startFolder(const QString& startPath) const {
    if (startPath.isEmpty())
        return defaultRoot();
    QFileInfo info(QDir::cleanPath(QFileInfo(startPath).absoluteFilePath()));
    const bool filesShown = (model_->filter() & QDir::Files) != 0;
    // Climbs one folder at a time: with "/home/ann" present and "old" gone, "/home/ann/old/x" ends
    // at "/home/ann". It stops just below "/", so a path whose whole branch is absent fails the
    // exists test and gets the default.
    while (!(info.isDir() || (info.isFile() && filesShown)) && info.absolutePath() != "/")
        info = QFileInfo(info.absolutePath());
    const QString found = info.absoluteFilePath();
    return info.exists() && found != "/" ? found : defaultRoot();
}

QStringList FolderChooser::places() const {
    QStringList found;
    for (int i = 0; i < places_->count(); ++i)
        found.append(places_->item(i)->data(Qt::UserRole).toString());
    return found;
}

void FolderChooser::addPlaces() {
    const auto add = [this](const QString& name, const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // places() reads the list filled so far, so the first name given to a path wins: a desktop
        // that is the home folder itself gets no second entry.
        if (path.isEmpty() || !QFileInfo(clean).isDir() || !isUnder(clean, root_) ||
            places().contains(clean))
            return;
        auto* item = new QListWidgetItem(name, places_);
        item->setData(Qt::UserRole, clean);
        item->setToolTip(clean);
    };
    add(QStringLiteral("Домашняя папка"), QDir::homePath());
    add(QStringLiteral("Рабочий стол"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    add(QStringLiteral("Изображения"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (isUserVolume(volume))
            add(volume.name().isEmpty() ? QDir(volume.rootPath()).dirName() : volume.name(),
                volume.rootPath());
    }
    // Passes the isUnder test only when the tree's root is "/" itself.
    add(QStringLiteral("Файловая система"), QStringLiteral("/"));
    places_->setMaximumWidth(places_->sizeHintForColumn(0) + 24);
}

// Returns false and leaves the selection alone when the path does not exist, lies outside the root
// or is a file while files are hidden.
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
    // Opens each folder above the entry first, so that the entry is visible and can be scrolled
    // to.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    return true;
}

QString FolderChooser::selectedPath() const {
    const QModelIndex index = tree_->currentIndex();
    // Qt can hold a current index that is not selected, for instance after the tree merely takes
    // focus; that is no choice by the user, so the root is returned.
    if (!index.isValid() || !tree_->selectionModel()->isSelected(index))
        return root_;
    return model_->filePath(index);
}

}  // namespace zorvel::settingsui
