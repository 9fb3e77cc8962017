#include "platform/mapping_lender.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/posix_memory.h"

namespace zorvel {
namespace {

// Argon2id's memory for the strongest hash a workgroup file is expected to hold; a larger
// request is left to the system rather than growing the heap for good.
constexpr std::size_t kLargestLent = 4 * 1024 * 1024;

bool isLendable(void* address, std::size_t length, int protection, int flags, int fd,
                off_t offset) {
    return address == nullptr && length > 0 && length <= kLargestLent &&
           protection == (PROT_READ | PROT_WRITE) &&
           flags == (MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE) && fd == -1 && offset == 0;
}

}  // namespace

void* MappingLender::lend(void* address, std::size_t length, int protection, int flags, int fd,
                          off_t offset) {
    if (lent_ != nullptr || !isLendable(address, length, protection, flags, fd, offset))
        return nullptr;
    const auto pageSize = static_cast<std::size_t>(::getpagesize());
    const std::size_t wholePages = (length + pageSize - 1) / pageSize * pageSize;
    void* memory = std::aligned_alloc(pageSize, wholePages);
    if (memory == nullptr)
        return nullptr;
    // As the mapping would have been.
    fillPages(memory, wholePages);
    lent_ = memory;
    length_ = length;
    return memory;
}

MappingLender::Return MappingLender::takeBack(void* address, std::size_t length) {
    if (lent_ == nullptr)
        return Return::kNotLent;
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    const auto lentBegin = reinterpret_cast<std::uintptr_t>(lent_);
    if (address == lent_ && length == length_) {
        std::free(lent_);
        lent_ = nullptr;
        length_ = 0;
        return Return::kTakenBack;
    }
    const bool overlaps = begin < lentBegin + length_ && lentBegin < begin + length;
    return overlaps ? Return::kPartOfLent : Return::kNotLent;
}

}  // namespace zorvel
