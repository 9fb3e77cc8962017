#include "platform/posix_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zorvel {
namespace {

// What a rebuilding run of an ordinary calendar reaches (a second run of the day, two thirds).
constexpr std::size_t kRunHeapBytes = 192 * 1024;
// Well inside the 128 KiB the system maps below a new program's arguments.
constexpr std::size_t kRunStackBytes = 96 * 1024;

void populate(std::uintptr_t begin, std::uintptr_t end) {
    if (end > begin)
        fillPages(reinterpret_cast<void*>(begin), end - begin);
}

void prefaultHeap(std::uintptr_t pageSize) {
#ifdef __GLIBC__
    // From the heap rather than a mapping of its own, and kept there once freed, so that the
    // run's own allocations land in the filled pages.
    ::mallopt(M_MMAP_THRESHOLD, 2 * kRunHeapBytes);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kRunHeapBytes);
    void* block = std::malloc(kRunHeapBytes);
    if (block == nullptr)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    populate((start + pageSize - 1) & ~(pageSize - 1), (start + kRunHeapBytes) & ~(pageSize - 1));
    std::free(block);
#else
    (void)pageSize;
#endif
}

void prefaultStack(std::uintptr_t pageSize) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uintptr_t top = here & ~(pageSize - 1);
    populate(top - kRunStackBytes, top);
}

}  // namespace

void fillPages(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Linux 5.14 and later; an older kernel refuses it, and nothing else changes.
    ::madvise(start, bytes, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

void prefaultRunMemory() {
    const auto pageSize = static_cast<std::uintptr_t>(::getpagesize());
    prefaultHeap(pageSize);
    prefaultStack(pageSize);
}

}  // namespace zorvel
