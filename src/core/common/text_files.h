#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// Text files opened by number, as the procedures write their pages and logs: windows-1251,
// CR LF, the lowest free number for each new file.
namespace zorvel {

enum class LineEnd { kEnd, kOpen };

class TextFiles {
  public:
    TextFiles() = default;
    ~TextFiles();
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;

    // Creates or empties the file; raises the file error of the system (76, 70, 75, …).
    int openForOutput(const std::filesystem::path& path);
    int openForAppend(const std::filesystem::path& path);

    // Appends the UTF-8 text as windows-1251 and normally ends the line; 52 for a number that
    // is not open. Data is buffered: flush() makes it visible to other processes.
    void print(int number, std::string_view text, LineEnd end = LineEnd::kEnd);

    void flush(int number);
    void close(int number);
    void closeAll();

    bool isOpen(int number) const { return files_.count(number) != 0; }
    int nextFreeNumber() const;

  private:
    int open(const std::filesystem::path& path, const char* mode);
    std::FILE* handle(int number) const;

    std::map<int, std::FILE*> files_;
};

}  // namespace zorvel
