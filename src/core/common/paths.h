#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// Resolves relative ("web/wallpaper") below base, each component matched without regard to
// letter case (Cyrillic included), as a case-insensitive file system would.
std::optional<std::filesystem::path> findCaseInsensitive(const std::filesystem::path& base,
                                                         std::string_view relative);

// The folder's text with one final "/" ("" gives "/"): a folder as paths and logs show it.
std::string withFinalSeparator(std::string folder);

// True when the path names an existing plain file. Never throws.
bool plainFileExists(const std::filesystem::path& path);

// True when the path names an existing folder; false for an empty path. Never throws.
bool isFolder(const std::filesystem::path& path);

// Text up to the first "." ("A.B.JPG" gives "A"); the whole text when there is none.
std::string cutBeforeFirstDot(std::string_view text);

}  // namespace zorvel
