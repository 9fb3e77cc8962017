#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A record of the data files that passed the full check at open, each under the stamp the file
// system gave it then. A file whose stamp is unchanged has not been written, replaced or
// truncated since, so its next open may skip the check that reads every page.
namespace zorvel::data {

// Device, inode, size, modification and status-change times; nullopt when the file is missing.
std::optional<std::string> fileStamp(const std::filesystem::path& path);
// The same from the file's status, taken already.
std::string fileStamp(const struct ::stat& status);

// True when the record holds `stamp` for `path`; false for a missing or unreadable record.
bool recordedAsChecked(const std::filesystem::path& record, const std::filesystem::path& path,
                       const std::string& stamp);
// The same against the record's text, read already (empty for a missing record).
bool recordTextHolds(std::string_view recordText, const std::filesystem::path& path,
                     const std::string& stamp);

// Notes `stamp` for `path`, replacing the record whole. A record that cannot be written only
// costs the next open its check, so failures are ignored.
void recordChecked(const std::filesystem::path& record, const std::filesystem::path& path,
                   const std::string& stamp) noexcept;

}  // namespace zorvel::data
