#pragma once

#include <filesystem>
#include <string_view>

// Files replaced whole: written under a temporary name beside the target and renamed over it
// only when complete, so a run that stops half-way (killed, disk full) never leaves a cut
// file in place of a good one. The rename replaces a symbolic link at the target instead of
// writing through it.
namespace zorvel {

// A temporary file created beside its target, open for writing.
struct TemporaryFile {
    int fd = -1;
    std::filesystem::path path;
    std::filesystem::path target;
};

// Creates the temporary file beside the target; leftovers of runs that were killed are
// removed first. Raises the file error of the system (76 for a missing folder, 70, 75 …).
TemporaryFile createBeside(const std::filesystem::path& target);

// How far the data must have gone before the rename.
enum class Flush {
    // On the disk (fsync): after a power loss the target is the old file or the new one.
    kToDisk,
    // Handed to the system only, for files every run writes again and checks for being
    // whole: a killed run still leaves the old file whole; a power loss may cost the newest
    // file, which the next run writes again.
    kToSystem,
};

// Gives the file the mode of the file it replaces and renames it over the target, after
// flushing it as asked; on any failure the temporary file is removed and the error raised.
void moveIntoPlace(TemporaryFile& file, Flush flush = Flush::kToDisk);

// When the target is a plain file of this user, with no other name, that already holds exactly
// the bytes written: gives it a new modification time, removes the temporary file and returns
// true. Otherwise does nothing and returns false. Writing the same page again then costs no
// rename, which some file systems (ext4) follow with an immediate start of the writing to disk.
bool keepUnchangedTarget(TemporaryFile& file);

// Closes and removes the temporary file; the target stays as it was.
void discard(TemporaryFile& file) noexcept;

// True when the text ends as a whole page does: "</html>" and a line end, perhaps followed
// by one comment line.
bool endsAsCompletePage(std::string_view text);

// True when a plain file (not followed through a link) at the path ends as a whole page.
bool isCompletePage(const std::filesystem::path& path);

// Copies a file over the target through a temporary file beside it; a plain file at the
// target that already holds the same bytes is left as it is.
void copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zorvel
