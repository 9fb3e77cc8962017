#include "settingsui/form1.h"

#include <QCheckBox>
#include <QRadioButton>

#include <filesystem>

#include "common/cp1251.h"
#include "common/errors.h"
#include "common/program_title.h"
#include "dialogs/cdlg_ex.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "settingsui/check_values.h"
#include "ui_form1.h"

// The TV listing check box and the choice of the folder that holds the listing file.
namespace zorvel::settingsui {
namespace {

namespace fs = std::filesystem;

// Files shown and choosable, file-system entries only.
constexpr std::int32_t kBrowseFilesToo = 16385;

// "~" at the start stands for the home folder, as the page writer reads it too.
std::string expandHome(RunState& rs, std::string path) {
    if (path == "~" || path.starts_with("~/"))
        path = rs.platform.environment("HOME") + path.substr(1);
    return path;
}

std::string storedListingFile(RunState& rs) {
    return expandHome(rs, rs.settings.text(SettingKey::ListTVPath));
}

// True for an existing plain file. A name no file can have (a NUL inside, too long) is a bad
// file name (err::kBadFileNameOrNumber), not a missing file.
bool listingFileExists(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw RuntimeError(err::kBadFileNameOrNumber);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec == std::errc::filename_too_long)
        throw RuntimeError(err::kBadFileNameOrNumber);
    return fs::is_regular_file(status);
}

void showNotFound(RunState& rs, const std::string& path) {
    rs.platform.showMessage(MessageBox{"Файл listTV.dat не найден: " + path, kProgramTitle,
                                       MessageIcon::kNone, MessageButtons::kOk});
}

}  // namespace

void Form1::chkListTV_Click() {
    const bool on = checkValue(ui_->chkListTV) != 0;
    ui_->optTVDate->setEnabled(on);
    ui_->optTVCenter->setEnabled(on);
    if (!on)
        return;
    const std::string path = storedListingFile(rs_);
    try {
        if (!listingFileExists(path))
            cmdSelectListTVfile_Click();
    } catch (const std::exception&) {
        // Only a name no file can have gets here: say so, as the choice itself would.
        showNotFound(rs_, path);
    }
}

void Form1::cmdSelectListTVfile_Click() {
    std::string path = storedListingFile(rs_);
    try {
        if (listingFileExists(path)) {
            const MessageResult answer = rs_.platform.showMessage(
                MessageBox{"Использовать текущий файл: " + path + "?", "Внимание!",
                           MessageIcon::kQuestion, MessageButtons::kYesNo});
            if (answer == MessageResult::kYes)
                return;
        } else {
            rs_.platform.showMessage(MessageBox{
                "Не найден файл ListTV.dat. Выберите месторасположение файла с телепрограммой.",
                "Внимание!", MessageIcon::kQuestion, MessageButtons::kOk});
        }
        CdlgEx& dialog = ListTVDialog();
        dialog.hOwner = this;
        dialog.DialogPrompt = "Выберите местораспложение файла listTV.dat.";
        dialog.flags = kBrowseFilesToo;
        dialog.InitDir = expandHome(rs_, rs_.settings.stored(SettingKey::ListTVPath)
                                             .value_or(std::string(kListTVFolderDefault)));
        dialog.Filter = "*.dat";
        dialog.ShowFolder("");
        path = dialog.InitDir;
        // The file itself was picked, or a cancel left the stored file's path: nothing to do.
        if (toLowerRu(path).find("listtv.dat") != std::string::npos)
            return;
        // A folder path ending in a separator keeps it: the doubled one does no harm.
        const std::string listing = path + "/listtv.dat";
        if (listingFileExists(listing))
            rs_.SaveSetting(SettingKey::ListTVPath, listing);
        else
            showNotFound(rs_, path);
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        if (e.number() == err::kBadFileNameOrNumber)
            showNotFound(rs_, path);
        else
            formLog(std::to_string(e.number()) + ": " + e.description() + ". cmdSelectListTVFile");
    }
}

}  // namespace zorvel::settingsui
