#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

class Platform;

// The per-user store of application "TAV", section "T4K\1.01\Main": one INI file. Every write
// replaces the file atomically under a lock, so a concurrent reader sees the old or the new
// content and two writers of different keys both keep their value.
class SettingsStore {
  public:
    explicit SettingsStore(std::filesystem::path file);

    // The stored value, or nothing for a missing key; raises a run-time error when the store
    // cannot be read.
    std::optional<std::string> read(std::string_view key) const;

    // Stores the value; raises a run-time error when it cannot be written.
    void save(std::string_view key, std::string_view value);

    const std::filesystem::path& file() const { return file_; }

  private:
    std::string readContent() const;

    std::filesystem::path file_;
};

// GetParam: the stored text of key, or the default when it is missing. A store that fails shows
// its message box and yields an empty text.
class Settings {
  public:
    Settings(SettingsStore& store, Platform& platform) : store_(store), platform_(platform) {}

    std::string GetParam(std::string_view key, std::string_view defaultValue);
    void save(std::string_view key, std::string_view value) { store_.save(key, value); }

    SettingsStore& store() { return store_; }

  private:
    SettingsStore& store_;
    Platform& platform_;
};

}  // namespace zorvel
