#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"

// The program folder's files: their names, their paths and the opening of its databases, one
// way for the run, the settings window and the dates command.
namespace zorvel {

class Config;

inline constexpr std::string_view kMainDbFile = "main.dat";        // calendar, weather regions
inline constexpr std::string_view kMyDatesDbFile = "mydates.mdb";  // the user's own dates
inline constexpr std::string_view kWorkgroupFile = "sgroup.adm";   // the databases' accounts
inline constexpr std::string_view kConfigFile = "config.ini";      // the installation's values
inline constexpr std::string_view kRunLogFile = "log.txt";
inline constexpr std::string_view kFormLogFile = "logform.txt";  // the settings window's log
inline constexpr std::string_view kLockFile = "zorvel.lock";     // one run at a time

// `name` in `folder`, joined by one "/" whether or not the folder ends in one.
std::string programFile(const std::filesystem::path& folder, std::string_view name);

// The plain file `name` in `folder` whatever the letter case of its name; nullopt when none.
std::optional<std::filesystem::path> findProgramFile(const std::filesystem::path& folder,
                                                     std::string_view name);

// Points the engine at the workgroup file with the configured account as its default;
// `stepDone` hears 0, 1 and 2 as the file, the user and the password are set.
void useProgramAccount(data::DbEngine& engine, const std::string& workgroupFile,
                       const Config& config, const std::function<void(int)>& stepDone = {});

// A workspace of its own under the configured account, beside the engine's default one.
std::unique_ptr<data::Workspace> openProgramWorkspace(data::DbEngine& engine, const Config& config,
                                                      const std::string& name);

}  // namespace zorvel
