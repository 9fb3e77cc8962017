#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zorvel {

// The installation's configuration values, from "config.ini" in the program folder. A missing
// file or key gives the built-in default ("" for the database password: no account then).
// "{AppDir}" in a value is replaced by the program folder, ending in "/".
class Config {
  public:
    Config() = default;
    static Config load(const std::filesystem::path& programFolder);

    std::string get(std::string_view key) const;
    void set(std::string_view key, std::string_view value);

  private:
    std::map<std::string, std::string, std::less<>> values_;
    std::string appDir_;
};

}  // namespace zorvel
