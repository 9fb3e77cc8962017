// Linked into the static zorvel with --wrap=mmap and --wrap=munmap: every mmap and munmap the
// libraries call (libsodium's Argon2id, SQLite's mapped files) comes here first. The C
// library's own mappings (malloc's, the loader's) do not. See MappingLender.
#include <sys/mman.h>

#include <cerrno>

#include "platform/mapping_lender.h"

namespace {
zorvel::MappingLender lender;
}

extern "C" {

void* __real_mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset);
int __real_munmap(void* address, size_t length);

void* __wrap_mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    if (void* lent = lender.lend(address, length, protection, flags, fd, offset))
        return lent;
    return __real_mmap(address, length, protection, flags, fd, offset);
}

int __wrap_munmap(void* address, size_t length) {
    switch (lender.takeBack(address, length)) {
        case zorvel::MappingLender::Return::kTakenBack:
            return 0;
        case zorvel::MappingLender::Return::kPartOfLent:
            errno = EINVAL;
            return -1;
        case zorvel::MappingLender::Return::kNotLent:
            break;
    }
    return __real_munmap(address, length);
}

}  // extern "C"
