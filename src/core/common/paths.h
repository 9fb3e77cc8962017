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

// True when the text names an existing entry (a folder counts). Never throws.
bool entryExists(const std::filesystem::path& path);

// True when the path names an existing plain file. Never throws.
bool plainFileExists(const std::filesystem::path& path);

// True when the folder holds any entry at all. Never throws.
bool folderHasEntries(const std::filesystem::path& folder);

// Text up to the first "." ("A.B.JPG" gives "A"); the whole text when there is none.
std::string cutBeforeFirstDot(std::string_view text);

// The extension in lower case, with its dot (".jpg"), of the last component.
std::string lowerExtension(std::string_view fileName);

}  // namespace zorvel
