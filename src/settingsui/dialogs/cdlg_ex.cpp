#include "dialogs/cdlg_ex.h"

#include <algorithm>
#include <cstring>

#include "common/errors.h"
#include "dialogs/system_dialogs.h"
#include "run/settings_store.h"

namespace zorvel::settingsui {
namespace {

constexpr std::size_t kCustomColorBytes = 64;
constexpr std::int32_t kStartFromInitial = 0x1;       // CC_RGBINIT
constexpr std::int32_t kBrowseMask = 0x7001;          // computers, printers, files, fs only
constexpr std::int32_t kBrowseIncludeFiles = 0x4000;  // BIF_BROWSEINCLUDEFILES

// The stored text is the table's bytes as they are; a short text keeps white for the colours
// it does not reach.
CustomColorTable tableFromBytes(const std::string& bytes) {
    unsigned char raw[kCustomColorBytes];
    std::memset(raw, 0xFF, sizeof raw);
    std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    CustomColorTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const unsigned char* colour = raw + i * 4;
        table[i] = static_cast<std::uint32_t>(colour[0]) |
                   (static_cast<std::uint32_t>(colour[1]) << 8) |
                   (static_cast<std::uint32_t>(colour[2]) << 16) |
                   (static_cast<std::uint32_t>(colour[3]) << 24);
    }
    return table;
}

std::string bytesFromTable(const CustomColorTable& table) {
    std::string bytes;
    bytes.reserve(kCustomColorBytes);
    for (const std::uint32_t colour : table) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((colour >> shift) & 0xFF);
    }
    return bytes;
}

}  // namespace

void CdlgEx::ShowColor() {
    // 64 raw bytes, R, G, B, 0 per colour; nothing stored yet gives sixteen white ones.
    CustomColorTable custom = tableFromBytes(settings_.text(SettingKey::CustomColors));
    const bool startFromInitial = ((flags & 0xF) & kStartFromInitial) != 0;
    const auto chosen = dialogs_.chooseColor(hOwner, static_cast<std::uint32_t>(RGBResult),
                                             startFromInitial, custom);
    ApiResult = chosen ? 1 : 0;
    if (!chosen) {
        if (CancelError)
            throw RuntimeError(kDialogCancelled);
        return;
    }
    settings_.save(SettingKey::CustomColors, bytesFromTable(custom));
    RGBResult = static_cast<std::int32_t>(*chosen);
}

void CdlgEx::ShowFolder(const std::string& TopFolder) {
    const std::int32_t masked = flags & kBrowseMask;
    // Below 0x1000 no extra kind of entry was asked for: file-system folders only.
    const std::int32_t browseFlags = masked > 4095 ? masked : 1;
    // The browser opens at the current value, so a choice starts from what is chosen now.
    const auto chosen = dialogs_.chooseFolder(hOwner, DialogPrompt, TopFolder,
                                              (browseFlags & kBrowseIncludeFiles) != 0, InitDir);
    if (chosen)
        InitDir = *chosen;
}

}  // namespace zorvel::settingsui
