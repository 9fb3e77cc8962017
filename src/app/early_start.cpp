// The entry of the statically linked zorvel on x86-64 Linux, ahead of the C library's own
// (_start). Before anything runs, it asks the system for the pages the next milliseconds
// touch: the writable segments, which the start-up relocates and the C library writes at once,
// and the code a run executes, which the link gathers between zorvel_entry and
// zorvel_run_code_end (src/app/run-order.txt). Faulted in one by one, these were some forty
// page faults, each several times the cost of the page asked for ahead.
//
// Nothing here may need relocating, read thread-local data or call the C library: none of it
// is ready yet. Where the system cannot fill pages ahead (Linux before 5.14), the calls fail
// and the pages come as they are touched.
#include <elf.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include <cstdint>

#include "platform/startup_pages.h"

namespace {

using zorvel::startup::PageRange;

[[gnu::always_inline]] inline void fillAhead(PageRange pages, long advice) {
    if (pages.empty())
        return;
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "0"(static_cast<long>(SYS_madvise)), "D"(pages.begin), "S"(pages.bytes()),
                   "d"(advice)
                 : "rcx", "r11", "memory");
    (void)result;  // only a hint
}

}  // namespace

extern "C" [[gnu::no_stack_protector, gnu::used]] void zorvel_fill_startup_pages(
    const unsigned char* image, std::uintptr_t runCode, std::uintptr_t runCodeEnd) {
    const auto base = reinterpret_cast<std::uintptr_t>(image);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image);
    const auto* segments = reinterpret_cast<const Elf64_Phdr*>(image + header->e_phoff);
    for (unsigned i = 0; i < header->e_phnum; ++i)
        fillAhead(zorvel::startup::writablePages(segments[i], base), MADV_POPULATE_WRITE);
    fillAhead(zorvel::startup::runCodePages(runCode, runCodeEnd), MADV_POPULATE_READ);
}

// The run's code ends at the marker only when the link placed it (lld with the run order);
// otherwise the code range is left empty.
#ifdef ZORVEL_RUN_CODE_GATHERED
#define ZORVEL_RUN_CODE_END "zorvel_run_code_end"
#else
#define ZORVEL_RUN_CODE_END "zorvel_entry"
#endif

// At entry the stack holds the arguments and is 16-byte aligned; %rdx holds the function the
// C library is to call at exit. Both go on to _start as they came.
asm(R"(
    .pushsection .text.zorvel_entry, "ax", @progbits
    .globl zorvel_entry
    .type zorvel_entry, @function
zorvel_entry:
    endbr64
    mov %rdx, %rbx
    lea __ehdr_start(%rip), %rdi
    lea zorvel_entry(%rip), %rsi
    lea )" ZORVEL_RUN_CODE_END R"((%rip), %rdx
    call zorvel_fill_startup_pages
    mov %rbx, %rdx
    jmp _start
    .size zorvel_entry, . - zorvel_entry
    .popsection

    .pushsection .text.zorvel_run_code_end, "ax", @progbits
    .globl zorvel_run_code_end
    .type zorvel_run_code_end, @function
zorvel_run_code_end:
    ud2
    .size zorvel_run_code_end, . - zorvel_run_code_end
    .popsection
)");
