#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "run/ini_file.h"
#include "run/settings_keys.h"

struct stat;

namespace zorvel {

class Platform;

// The settings file is not read when it is no regular file (a pipe would block, a device
// could be touched by opening it), larger than this, or unreadable; nor is it replaced then,
// so that a file the user put there is never lost to defaults.
inline constexpr std::int64_t kMaxSettingsFileSize = 1024 * 1024;

// Raised by every read and write of a refused settings file; the description names the file
// and the reason.
class SettingsFileRefused : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

// The per-user store of application "TAV", section "T4K\1.01\Main": one INI file. Every write
// replaces the file atomically under a lock, so a concurrent reader sees the old or the new
// content and two writers of different keys both keep their value. The file is parsed once and
// kept; a read parses it again only when another writer has replaced or changed it since.
class SettingsStore {
  public:
    explicit SettingsStore(std::filesystem::path file);

    // The stored value, or nothing for a missing key (or a missing file); raises
    // SettingsFileRefused when the file cannot be read.
    std::optional<std::string> read(std::string_view key) const;

    using Entry = std::pair<std::string_view, std::string_view>;

    // Stores the value; raises a run-time error when it cannot be written, SettingsFileRefused
    // when the file as it is could not be read.
    void save(std::string_view key, std::string_view value) { saveAll({{key, value}}); }
    // Stores every value in one replacement of the file: a run killed meanwhile leaves all of
    // them or none.
    void saveAll(const std::vector<Entry>& entries);

    const std::filesystem::path& file() const { return file_; }

    // Why the file as it is now is neither read nor written, when it is not.
    const std::optional<SettingsFileRefused>& refusal() const { return current().refusal; }

    // While one lives, reads take the kept parse without looking at the file again, as a run's
    // page steps do for dozens of keys within milliseconds; a write still starts from the file
    // as it is. Holds may nest.
    class SteadyReads {
      public:
        explicit SteadyReads(const SettingsStore& store) : store_(store) { ++store_.steadyHolds_; }
        ~SteadyReads() { --store_.steadyHolds_; }
        SteadyReads(const SteadyReads&) = delete;
        SteadyReads& operator=(const SteadyReads&) = delete;

      private:
        const SettingsStore& store_;
    };

  private:
    // What tells one version of the file from another; a missing file has its own.
    struct Version {
        bool exists = false;
        int statError = 0;  // why the file's status could not be had
        std::uint32_t mode = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Version&) const = default;
    };
    static Version versionOf(const struct ::stat& status);
    struct Parsed {
        Version version;
        IniFile ini;
        std::optional<SettingsFileRefused> refusal;
    };

    // The file as it is now: the kept parse (or refusal) while the file is unchanged, or while
    // reads are held steady.
    const Parsed& current() const;
    // The file as it is now, held steady or not.
    const Parsed& fresh() const;
    // The file's status now, without opening it.
    Version versionNow() const;
    Parsed load(const Version& seen) const;
    Parsed refused(const Version& seen, int number, const std::string& reason) const;
    Version writeReplacing(const std::string& content) const;

    std::filesystem::path file_;
    mutable std::optional<Parsed> parsed_;
    mutable int steadyHolds_ = 0;
};

// The readers of the store. Each key is read through the table of settings_keys.h, with its
// default and its form; numbers and flags come converted. A refused settings file yields every
// default and leaves the file as it is: one message box says so (and the log, where one is
// open), not one per key. A numeric key whose stored text is no number (or does not fit)
// is read as its default, and the first such read of the key in a run says so in one line.
class Settings {
  public:
    Settings(SettingsStore& store, Platform& platform) : store_(store), platform_(platform) {}

    // The stored text, or the key's default when it is missing.
    std::string text(SettingKey key, SettingReader reader = SettingReader::kRun);
    // The stored text, or nothing when it is missing.
    std::optional<std::string> stored(SettingKey key);

    // The value as a number ("01" is 1).
    double number(SettingKey key, SettingReader reader = SettingReader::kRun);
    // As a 16-bit integer.
    std::int16_t int16(SettingKey key, SettingReader reader = SettingReader::kRun);
    // A flag or choice compared with a number.
    bool is(SettingKey key, double value, SettingReader reader = SettingReader::kRun) {
        return number(key, reader) == value;
    }
    bool isOn(SettingKey key, SettingReader reader = SettingReader::kRun) {
        return is(key, 1, reader);
    }
    // "True"/"False" or a number, non-zero being true.
    bool truth(SettingKey key);
    // The stored text of a numeric key, for logs and pages that print it as stored; the
    // default when it is no number.
    std::string numberText(SettingKey key, SettingReader reader = SettingReader::kRun);

    void save(SettingKey key, std::string_view value) { saveNamed({{settingName(key), value}}); }
    // Values that belong together, stored in one write.
    void saveAll(const std::vector<std::pair<SettingKey, std::string_view>>& entries) {
        std::vector<SettingsStore::Entry> named;
        named.reserve(entries.size());
        for (const auto& [key, value] : entries)
            named.emplace_back(settingName(key), value);
        saveNamed(named);
    }

    // The free form of the readers, for a key outside the table.
    std::string GetParam(std::string_view key, std::string_view defaultValue);
    void save(std::string_view key, std::string_view value) { saveNamed({{key, value}}); }

    SettingsStore& store() { return store_; }

    // Where the line about a value read as its default goes; a new run may say it again.
    void setWarningSink(std::function<void(std::string_view)> sink) { warn_ = std::move(sink); }
    void forgetWarnings() {
        warned_.clear();
        loggedRefusal_.clear();
    }

    // The line about a bad value of the key.
    static std::string badValueLine(SettingKey key, SettingReader reader);

    // The message about a refused settings file.
    static std::string refusalText(const SettingsFileRefused& refusal);

  private:
    std::string fallBack(SettingKey key, SettingReader reader);
    void saveNamed(const std::vector<SettingsStore::Entry>& entries);
    void tellRefusal(const SettingsFileRefused& refusal);

    SettingsStore& store_;
    Platform& platform_;
    std::function<void(std::string_view)> warn_;
    std::set<SettingKey> warned_;
    std::string toldRefusal_;
    std::string loggedRefusal_;
};

}  // namespace zorvel
