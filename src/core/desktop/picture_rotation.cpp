#include "desktop/picture_rotation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/errors.h"
#include "common/values.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Dot files are what the hidden attribute is elsewhere.
bool isOrdinaryFile(const fs::directory_entry& entry, const std::string& name) {
    if (name.empty() || name.front() == '.')
        return false;
    std::error_code ec;
    return entry.is_regular_file(ec);
}

// Letter case is ignored and ".jpeg" counts: camera files are "DSC0001.JPG", and the settings
// window offers ".jpeg" pictures too. Extensions are ASCII, so no code page is involved.
bool isPictureName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot > 5)
        return false;
    std::string extension(name.substr(dot));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" ||
           extension == ".gif";
}

std::string pictureFolder(RunState& rs) {
    std::string folder = rs.settings.text(SettingKey::PictureDirectory);
    if (folder.empty())
        folder = rs.AppDir + "picts";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// The name at `position` were the names sorted; only the one choice is placed, not the whole
// folder sorted.
const std::string& sortedAt(std::vector<std::string>& names, std::size_t position) {
    const auto at = names.begin() + static_cast<std::ptrdiff_t>(position);
    std::nth_element(names.begin(), at, names.end());
    return *at;
}

// The walk shows the last picture first and the first one last, then starts again.
std::string walkChoice(RunState& rs, std::vector<std::string>& pictures) {
    const long long shown = toInt32(rs.settings.numberText(SettingKey::NumPic));
    const long long position = static_cast<long long>(pictures.size()) - 1 - shown;
    if (position < 1) {
        rs.SaveSetting(SettingKey::NumPic, "0");
        return pictures.empty() ? std::string()
                                : *std::min_element(pictures.begin(), pictures.end());
    }
    rs.SaveSetting(SettingKey::NumPic, std::to_string(shown + 1));
    return sortedAt(pictures, static_cast<std::size_t>(position));
}

std::string randomChoice(RunState& rs, std::vector<std::string>& pictures) {
    if (pictures.empty())
        return {};
    const int k = RndPicture(rs, static_cast<int>(pictures.size()));
    if (k < 1 || static_cast<std::size_t>(k) > pictures.size())
        return {};
    return sortedAt(pictures, static_cast<std::size_t>(k - 1));
}

// A plain file by the folder's own note of the entry's type; only links (followed) and file
// systems that note no type cost a look at the file itself.
bool isRegularEntry(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat info {};
    return ::stat((folder + entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The pictures among the ordinary files of a folder, in the folder's own order; `anyFile`
// tells whether it holds an ordinary file at all. A missing folder holds none.
std::vector<std::string> pictureNames(const std::string& folder, bool& anyFile) {
    anyFile = false;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR)
            return names;
        throw errorFromErrno(errno);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.' || !isRegularEntry(folder, *entry))
            continue;
        anyFile = true;
        if (isPictureName(name))
            names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throw errorFromErrno(error);
    return names;
}

}  // namespace

std::vector<std::string> ordinaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return names;
    if (ec)
        throw errorFromErrno(ec.value());
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::string name = it->path().filename().native();
        if (isOrdinaryFile(*it, name))
            names.push_back(std::move(name));
    }
    if (ec)
        throw errorFromErrno(ec.value());
    std::sort(names.begin(), names.end());
    return names;
}

bool hasOrdinaryFile(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isOrdinaryFile(*it, it->path().filename().native()))
            return true;
    }
    return false;
}

std::string GetPictsFromList(RunState& rs) {
    std::string chosen;
    try {
        const std::string folder = pictureFolder(rs);
        rs.log("PicturePath=" + folder);
        rs.log("FullScreenPicture=" + rs.settings.text(SettingKey::FullScreenPicture));
        rs.log("InternalPicture=" + rs.settings.text(SettingKey::InternalPicture));
        bool anyFile = false;
        std::vector<std::string> pictures = pictureNames(folder, anyFile);
        if (!anyFile) {
            rs.log("В выбранном каталоге нет картинок. Отключите показ картинок в настройках.");
            return chosen;
        }
        rs.log("Получения картинки из каталога: " + folder);
        chosen = rs.settings.isOn(SettingKey::NoRandom) ? walkChoice(rs, pictures)
                                                        : randomChoice(rs, pictures);
        rs.log("Всего картинок - " + std::to_string(pictures.size()) +
               ". Считана картинка с именем: " + chosen);
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "GetPictsFromList"));
    }
    return chosen;
}

int RndPicture(RunState& rs, int count) {
    try {
        // Double precision: a single-precision product can round up to count itself and
        // pick a position past the end of a large folder.
        const double r = rs.platform.random();
        return static_cast<int>(std::floor(count * r + 1));
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "RndPicture"));
        return 0;
    }
}

}  // namespace zorvel
