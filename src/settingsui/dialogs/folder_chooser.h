#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QTreeView;

namespace zorvel::settingsui {

// A folder (and optionally file) chooser: the prompt above a tree of the file system below one
// root folder, with OK and Cancel, and beside it the places to jump to (home, desktop, pictures,
// mounted volumes, the whole file system). OK takes the selected entry, or the root when nothing
// is selected, as the system browser it stands in for does.
class FolderChooser : public QDialog {
  public:
    // An empty or missing rootFolder roots the tree at "/", the whole file system, opened at
    // startPath when it exists (else at the nearest folder above it that does), else at
    // defaultRoot().
    FolderChooser(QWidget* owner, const QString& prompt, const QString& rootFolder, bool showFiles,
                  const QString& startPath = QString());

    // The user's desktop folder when it exists, otherwise the home folder.
    static QString defaultRoot();

    // The places offered beside the tree: home, desktop and pictures folders that exist, the
    // mounted volumes below /media, /mnt and /run/media, and "/"; each that lies in the tree.
    QStringList places() const;

    QString rootPath() const { return root_; }

    // Selects the entry at path, opening the tree down to it; false when the tree does not
    // show it (outside the root, missing, or a file while files are hidden).
    bool selectPath(const QString& path);

    // The full path of the selected entry, or the root when nothing is selected.
    QString selectedPath() const;

  private:
    QString startFolder(const QString& startPath) const;
    void addPlaces();

    QString root_;
    QListWidget* places_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
};

}  // namespace zorvel::settingsui
