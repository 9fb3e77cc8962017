#pragma once

#include <elf.h>

#include <cstdint>

// The pages a program linked whole touches before its main function: the data its start-up
// relocates and the C library's first writes, and the gathered code of a run. Asked for with
// one call per range at the program's entry, they cost a fraction of a page fault each.
// Header-only and free of anything that needs relocating: the entry runs before the C library
// has relocated the program or set up its thread.
namespace zorvel::startup {

inline constexpr std::uintptr_t kPageSize = 4096;

struct PageRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    constexpr bool empty() const { return end <= begin; }
    constexpr std::uintptr_t bytes() const { return empty() ? 0 : end - begin; }
};

// The whole pages holding [first, last).
constexpr PageRange wholePages(std::uintptr_t first, std::uintptr_t last) {
    if (last <= first)
        return {};
    return {first & ~(kPageSize - 1), (last + kPageSize - 1) & ~(kPageSize - 1)};
}

// The pages of a segment the program writes (its data, the pointers its start relocates, its
// zeroed variables), for a program loaded at `base`; empty for any other segment.
constexpr PageRange writablePages(const Elf64_Phdr& segment, std::uintptr_t base) {
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0)
        return {};
    const std::uintptr_t start = base + segment.p_vaddr;
    return wholePages(start, start + segment.p_memsz);
}

// The gathered code of a run, from the entry to the marker the link places after it; empty
// when the two do not bound a plausible stretch of code (a link that did not gather it).
constexpr PageRange runCodePages(std::uintptr_t entry, std::uintptr_t end) {
    constexpr std::uintptr_t kLargestRunCode = std::uintptr_t{16} << 20;
    if (end <= entry || end - entry > kLargestRunCode)
        return {};
    return wholePages(entry, end);
}

}  // namespace zorvel::startup
