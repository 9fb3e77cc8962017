#include "settingsui/file_lists.h"

#include <fnmatch.h>

#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/errors.h"
#include "common/paths.h"

namespace zorvel::settingsui {
namespace {

namespace fs = std::filesystem;

std::string withoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool lessNoCase(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                            Qt::CaseInsensitive) < 0;
}

// Mount points a user keeps pictures on; system mounts (/proc, /sys, …) stay out.
std::vector<std::string> volumes() {
    std::vector<std::string> found = {"/"};
    if (const char* home = std::getenv("HOME"); home != nullptr && isFolder(home))
        found.push_back(withoutFinalSlash(home));
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        fields >> device >> mountPoint;
        for (const char* prefix : {"/media/", "/mnt/", "/run/media/"}) {
            if (mountPoint.rfind(prefix, 0) == 0)
                found.push_back(mountPoint);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool under(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    fill();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating_)
            emit driveChanged();
    });
}

void DriveListBox::fill() {
    const QSignalBlocker block(this);
    for (const auto& volume : volumes())
        addItem(QString::fromStdString(volume));
    setCurrentIndex(0);
}

void DriveListBox::setDrive(const std::string& path) {
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const std::string volume = itemText(i).toStdString();
        if (under(absolute, volume) && volume.size() >= bestLength) {
            best = i;
            bestLength = volume.size();
        }
    }
    if (best < 0 || !isFolder(itemText(best).toStdString()))
        throw RuntimeError(err::kDeviceUnavailable);
    setCurrentIndex(best);
}

std::string DriveListBox::drive() const {
    return currentText().toStdString();
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string name = item->text().toStdString();
        const fs::path target =
            name == ".." ? fs::path(path_).parent_path() : fs::path(path_) / name;
        try {
            setPath(target.string());
        } catch (const RuntimeError&) {
            // A folder deleted meanwhile: show what is there now.
            fill();
        }
    });
}

void DirListBox::setPath(const std::string& path) {
    const std::string normal = withoutFinalSlash(fs::path(path).lexically_normal().string());
    if (!isFolder(normal))
        throw RuntimeError(err::kPathNotFound);
    if (normal == path_)
        return;
    path_ = normal;
    fill();
    emit pathChanged();
}

void DirListBox::fill() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.front() != '.' && it->is_directory(typeError))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), lessNoCase);
    QStringList entries;
    if (path_ != "/")
        entries << "..";
    for (const auto& folder : folders)
        entries << QString::fromStdString(folder);
    const QSignalBlocker block(this);
    clear();
    addItems(entries);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit fileClicked();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit fileDoubleClicked(); });
}

void FileListBox::setPattern(const std::string& pattern) {
    patterns_.clear();
    std::istringstream parts(pattern);
    std::string part;
    while (std::getline(parts, part, ';')) {
        const auto first = part.find_first_not_of(' ');
        if (first != std::string::npos)
            patterns_.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
    }
    if (!path_.empty())
        refresh();
}

bool FileListBox::matches(const std::string& name) const {
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const std::string& pattern) {
        return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

void FileListBox::setPath(const std::string& path) {
    const std::string normal = withoutFinalSlash(fs::path(path).lexically_normal().string());
    if (!isFolder(normal))
        throw RuntimeError(err::kPathNotFound);
    if (normal == path_)
        return;
    path_ = normal;
    refresh();
}

void FileListBox::refresh() {
    // Sorted on keys folded once: a folder of tens of thousands of pictures stays quick.
    std::vector<std::pair<QString, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.front() != '.' && matches(name) && it->is_regular_file(typeError))
            found.emplace_back(QString::fromStdString(name).toCaseFolded(), std::move(name));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    names_.clear();
    names_.reserve(found.size());
    for (auto& entry : found)
        names_.push_back(std::move(entry.second));
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(names_.size()));
    for (const auto& name : names_)
        entries << QString::fromStdString(name);
    const QSignalBlocker block(this);
    clear();
    addItems(entries);
    setCurrentRow(-1);
}

void FileListBox::setListIndex(int index) {
    if (index >= listCount())
        throw RuntimeError(err::kInvalidPropertyValue);
    setCurrentRow(index);
}

}  // namespace zorvel::settingsui
