#pragma once

#include <sys/types.h>

#include <cstddef>

namespace zorvel {

// Serves a library's request for a private anonymous mapping filled ahead (MAP_POPULATE) with
// heap memory instead, one at a time. A run's account check maps Argon2id's memory and unmaps
// it again: fresh pages besides the heap the run fills anyway, and a fresh page costs more
// than the work done in it. Lent from the heap, the same pages serve the run's later
// allocations. Any other request is left to the system. One thread only.
class MappingLender {
  public:
    enum class Return { kNotLent, kTakenBack, kPartOfLent };

    // The memory for the request, page-aligned and filled, or nullptr when it is not one to
    // serve (then the caller maps it as usual).
    void* lend(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
    // Frees the lent memory when it is handed back whole; kPartOfLent for a range that only
    // touches it, which must not reach the system (it would unmap the heap).
    Return takeBack(void* address, std::size_t length);

  private:
    void* lent_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace zorvel
