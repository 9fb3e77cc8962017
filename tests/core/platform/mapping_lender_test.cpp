#include "platform/mapping_lender.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace zorvel {
namespace {

constexpr std::size_t kArgonBytes = 256 * 1024;
constexpr int kReadWrite = PROT_READ | PROT_WRITE;
constexpr int kArgonFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;

using Return = MappingLender::Return;

// What libsodium's Argon2id asks for is lent: whole writable pages, handed back once.
TEST(MappingLenderTest, LendsArgonMemoryAndTakesItBackWhole) {
    MappingLender lender;
    void* memory = lender.lend(nullptr, kArgonBytes, kReadWrite, kArgonFlags, -1, 0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % ::getpagesize(), 0U);
    std::memset(memory, 0xA5, kArgonBytes);
    EXPECT_EQ(lender.takeBack(memory, kArgonBytes), Return::kTakenBack);
    // Taken back for good: the same pointer again is the system's business.
    EXPECT_EQ(lender.takeBack(memory, kArgonBytes), Return::kNotLent);
}

struct Request {
    const char* what;
    void* address;
    std::size_t length;
    int protection;
    int flags;
    int fd;
    off_t offset;
};

class MappingLenderRefusalTest : public testing::TestWithParam<Request> {};

// Every other mapping goes to the system as asked.
TEST_P(MappingLenderRefusalTest, LeavesOtherMappingsToTheSystem) {
    const Request& request = GetParam();
    MappingLender lender;
    EXPECT_EQ(lender.lend(request.address, request.length, request.protection, request.flags,
                          request.fd, request.offset),
              nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MappingLenderRefusalTest,
    testing::Values(
        // libsodium's guarded allocations change their pages' protection later.
        Request{"NotFilledAhead", nullptr, kArgonBytes, kReadWrite, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                0},
        // SQLite's view of a database file.
        Request{"FileMapping", nullptr, kArgonBytes, PROT_READ, MAP_SHARED | MAP_POPULATE, 3, 0},
        Request{"Shared", nullptr, kArgonBytes, kReadWrite,
                MAP_SHARED | MAP_ANONYMOUS | MAP_POPULATE, -1, 0},
        Request{"ReadOnly", nullptr, kArgonBytes, PROT_READ, kArgonFlags, -1, 0},
        Request{"AtAnAddress", reinterpret_cast<void*>(0x10000000), kArgonBytes, kReadWrite,
                kArgonFlags | MAP_FIXED, -1, 0},
        Request{"Empty", nullptr, 0, kReadWrite, kArgonFlags, -1, 0},
        Request{"Huge", nullptr, 64 * 1024 * 1024, kReadWrite, kArgonFlags, -1, 0}),
    [](const testing::TestParamInfo<Request>& param) { return std::string(param.param.what); });

// One loan at a time; a second request meanwhile is mapped by the system.
TEST(MappingLenderTest, LendsOnlyOneAtATime) {
    MappingLender lender;
    void* first = lender.lend(nullptr, kArgonBytes, kReadWrite, kArgonFlags, -1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lender.lend(nullptr, kArgonBytes, kReadWrite, kArgonFlags, -1, 0), nullptr);
    EXPECT_EQ(lender.takeBack(first, kArgonBytes), Return::kTakenBack);
    void* again = lender.lend(nullptr, kArgonBytes, kReadWrite, kArgonFlags, -1, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(lender.takeBack(again, kArgonBytes), Return::kTakenBack);
}

// An unmapping that only touches the loan must never reach the system, which would unmap
// part of the heap; one elsewhere is the system's.
TEST(MappingLenderTest, PartOfTheLoanIsRefusedAndOtherRangesPassOn) {
    MappingLender lender;
    auto* memory =
        static_cast<char*>(lender.lend(nullptr, kArgonBytes, kReadWrite, kArgonFlags, -1, 0));
    ASSERT_NE(memory, nullptr);
    const std::size_t page = ::getpagesize();
    EXPECT_EQ(lender.takeBack(memory, page), Return::kPartOfLent);
    EXPECT_EQ(lender.takeBack(memory + page, kArgonBytes - page), Return::kPartOfLent);
    EXPECT_EQ(lender.takeBack(memory - page, 2 * page), Return::kPartOfLent);
    EXPECT_EQ(lender.takeBack(memory + kArgonBytes, page), Return::kNotLent);
    EXPECT_EQ(lender.takeBack(memory - page, page), Return::kNotLent);
    EXPECT_EQ(lender.takeBack(memory, kArgonBytes), Return::kTakenBack);
}

}  // namespace
}  // namespace zorvel
