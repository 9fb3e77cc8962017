#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small files read and written whole with plain system calls. The run needs nothing more, and
// the stream library would cost every run its start-up and a few hundred KiB of code in memory.
namespace zorvel {

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// The last `size` bytes of the file (all of a shorter one); nothing when it cannot be opened or
// read, or is not a regular file (a link is not followed).
std::optional<std::string> readFileTail(const std::filesystem::path& path, std::size_t size);

// Reads the open file from `offset` until the buffer is full or the file ends, counting the
// bytes in `got`; false on a read error.
bool readFullAt(int fd, std::int64_t offset, std::span<char> buffer, std::size_t& got);

// Creates or empties the file and writes the text (mode 0666 less the umask); false when any
// step fails.
bool writeWholeFile(const std::filesystem::path& path, std::string_view text);

// The pieces of the text between separators, as std::getline gives them: a separator at the
// very end opens no further, empty piece; an empty text has none.
std::vector<std::string_view> splitPieces(std::string_view text, char separator = '\n');

}  // namespace zorvel
