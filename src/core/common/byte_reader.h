#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorvel {

// Reads a file byte by byte through a fixed buffer: one system call per buffer, not per byte,
// so a caller's memory stays bounded by what it keeps of a line, whatever the file size.
class ByteReader {
  public:
    static constexpr int kEnd = -1;

    // Opens for reading; raises err::kFileNotFound for a missing file in an existing folder,
    // kPathNotFound for a missing folder, kPathFileAccess for a folder or anything else that is
    // no plain file (a pipe, a device), kPermissionDenied when access is denied.
    explicit ByteReader(const std::filesystem::path& path);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // The next byte (0..255), or kEnd at the end of the file; raises err::kIoError on a read
    // error.
    int get() { return pos_ < size_ ? static_cast<unsigned char>(buffer_[pos_++]) : refill(); }

    // The bytes not yet taken, refilling the buffer when it is empty; all of them count as
    // taken. Empty only at the end of the file. Lets a scanner look for line ends in bulk.
    std::string_view chunk();

    // One line up to CR, or CR LF, neither part of the line; the last line may end without
    // either. False only at the end of the file with nothing read.
    bool readLine(std::string& line);

    // True when the file belongs to the user the program runs as.
    bool ownedByUser() const { return ownedByUser_; }

  private:
    int refill();

    int fd_ = -1;
    // Left uninitialised: only the bytes read are ever looked at, and clearing 64 KiB costs
    // more than reading a small file.
    std::array<char, 64 * 1024> buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
    bool ownedByUser_ = false;
};

}  // namespace zorvel
