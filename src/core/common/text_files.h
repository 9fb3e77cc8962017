#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/safe_files.h"

// Text files opened by number, as the procedures write their pages and logs: windows-1251,
// CR LF, the lowest free number for each new file.
namespace zorvel {

enum class LineEnd { kEnd, kOpen };

// How a file written under a temporary name replaces its target when it is closed.
enum class Replace {
    kAlways,        // whatever was written: a log
    kWhenComplete,  // a page cut short never replaces a complete page
};

class TextFiles {
  public:
    TextFiles() = default;
    ~TextFiles();
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;

    // Creates or empties the file; raises the file error of the system (76, 70, 75, …).
    int openForOutput(const std::filesystem::path& path);
    int openForAppend(const std::filesystem::path& path);
    // Writes beside the target and moves the text over it only at close, so the target is
    // never seen half-written; the same errors as openForOutput. For pages and the log, which
    // every run writes again: the close hands the text to the system without waiting for
    // the disk (Flush::kToSystem).
    int openReplacing(const std::filesystem::path& path, Replace when);

    // Appends the UTF-8 text as windows-1251 and normally ends the line; 52 for a number that
    // is not open. Data is buffered: flush() makes it visible to other processes (a
    // replacing file only at close).
    void print(int number, std::string_view text, LineEnd end = LineEnd::kEnd);
    // The parts one after another as one text, converted straight into the output: spares
    // the caller a joined copy.
    void printParts(int number, std::initializer_list<std::string_view> parts,
                    LineEnd end = LineEnd::kEnd);

    // True when what was written so far ends as a complete page.
    bool writtenCompletePage(int number) const;

    void flush(int number);
    // False when a replacing page cut short was dropped to keep the complete page in place.
    bool close(int number);
    // Closes every file; a file that fails does not keep the others open.
    void closeAll();

    bool isOpen(int number) const { return files_.count(number) != 0; }
    int nextFreeNumber() const;

  private:
    struct OpenFile {
        std::FILE* file = nullptr;
        // Set for a replacing file.
        std::optional<TemporaryFile> temporary;
        Replace when = Replace::kAlways;
        // The last bytes handed to the stream, enough to see how the text ends.
        std::string tail;
        // Lines gathered here and handed to the (unbuffered) stream a block at a time: one
        // write instead of a stream call per line.
        std::unique_ptr<char[]> pending;
        std::size_t pendingSize = 0;
    };

    int open(const std::filesystem::path& path, const char* mode);
    int add(OpenFile file);
    OpenFile& entry(int number);
    static bool finish(OpenFile& file);
    // Hands the gathered lines to the stream; the error number of a failed write, else 0.
    static int writePending(OpenFile& file);

    std::map<int, OpenFile> files_;
    // A line longer than a whole block, converted apart; kept to spare an allocation.
    std::string bytes_;
};

}  // namespace zorvel
