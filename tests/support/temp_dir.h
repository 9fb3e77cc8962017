#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorvel::testing {

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Whole-file helpers for fixtures and assertions.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view content);
// A windows-1251 file with CR LF line ends, read back as UTF-8 with "\n" line ends.
std::string readCp1251Lines(const std::filesystem::path& path);

}  // namespace zorvel::testing
