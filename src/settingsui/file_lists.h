#pragma once

#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

// The drive, folder and file lists of the picture tab. Setting a value from code raises the same
// signal as the user's choice, and a set that changes nothing raises nothing.
namespace zorvel::settingsui {

// The mounted volumes: the root, the home folder and removable media.
class DriveListBox : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The volume holding the path becomes the chosen one; raises err::kDeviceUnavailable when it
    // cannot be read.
    void setDrive(const std::string& path);
    // The chosen volume's folder ("/", "/home/anna", "/media/anna/USB").
    std::string drive() const;

  signals:
    void driveChanged();

  private:
    void fill();
    bool updating_ = false;
};

// The folders of one folder: ".." first (except at the root), then the subfolders by name.
class DirListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit DirListBox(QWidget* parent = nullptr);

    // Raises 76 when the path is no folder; the path is kept without a final "/".
    void setPath(const std::string& path);
    const std::string& path() const { return path_; }

  signals:
    void pathChanged();

  private:
    void fill();
    std::string path_;
};

// The files of one folder whose names match the pattern, sorted by name.
class FileListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Patterns separated by ";" ("*.jpg;*.bmp; *.gif"), matched without regard to letter case.
    void setPattern(const std::string& pattern);
    // Lists the folder; a path equal to the shown one re-reads nothing. Raises 76 when the
    // path is no folder.
    void setPath(const std::string& path);
    const std::string& path() const { return path_; }
    // Reads the folder again.
    void refresh();

    int listCount() const { return static_cast<int>(names_.size()); }
    const std::string& fileName(int index) const {
        return names_.at(static_cast<std::size_t>(index));
    }
    // The chosen entry, -1 for none; choosing one raises fileClicked.
    int listIndex() const { return currentRow(); }
    void setListIndex(int index);

  signals:
    void fileClicked();
    void fileDoubleClicked();

  private:
    bool matches(const std::string& name) const;

    std::string path_;
    std::vector<std::string> patterns_;
    std::vector<std::string> names_;
};

}  // namespace zorvel::settingsui

// The form's generated code names the classes without their namespace.
using zorvel::settingsui::DirListBox;
using zorvel::settingsui::DriveListBox;
using zorvel::settingsui::FileListBox;
