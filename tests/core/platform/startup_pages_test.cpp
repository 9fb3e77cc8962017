#include "platform/startup_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zorvel::startup {
namespace {

constexpr std::uintptr_t kBase = 0x7f0000000000;

Elf64_Phdr segment(Elf64_Word type, Elf64_Word flags, Elf64_Addr address, Elf64_Xword bytes) {
    Elf64_Phdr header{};
    header.p_type = type;
    header.p_flags = flags;
    header.p_vaddr = address;
    header.p_memsz = bytes;
    header.p_filesz = bytes;
    return header;
}

struct SegmentCase {
    const char* what;  // the case's name
    Elf64_Phdr header;
    std::uintptr_t begin;  // offsets from kBase; begin == end for no pages
    std::uintptr_t end;
};

class WritablePagesTest : public testing::TestWithParam<SegmentCase> {};

// The relocated data of a static-pie starts mid-page and its zeroed tail runs past the file.
TEST_P(WritablePagesTest, CoversTheWholePagesOfWritableSegmentsOnly) {
    const SegmentCase& c = GetParam();
    const PageRange pages = writablePages(c.header, kBase);
    if (c.begin == c.end) {
        EXPECT_TRUE(pages.empty());
        EXPECT_EQ(pages.bytes(), 0U);
        return;
    }
    EXPECT_EQ(pages.begin, kBase + c.begin);
    EXPECT_EQ(pages.end, kBase + c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, WritablePagesTest,
    testing::Values(
        SegmentCase{"RelocatedDataMidPage", segment(PT_LOAD, PF_R | PF_W, 0x652fe0, 0xb1f8),
                    0x652000, 0x65f000},
        SegmentCase{"DataEndingOnAPage", segment(PT_LOAD, PF_R | PF_W, 0x10000, 0x2000), 0x10000,
                    0x12000},
        SegmentCase{"OneByte", segment(PT_LOAD, PF_R | PF_W, 0x10fff, 1), 0x10000, 0x11000},
        SegmentCase{"ZeroedTailPastTheFile",
                    [] {
                        Elf64_Phdr header = segment(PT_LOAD, PF_R | PF_W, 0x65f1d8, 0xe4c8);
                        header.p_filesz = 0x6228;
                        return header;
                    }(),
                    0x65f000, 0x66e000},
        SegmentCase{"Code", segment(PT_LOAD, PF_R | PF_X, 0x364f40, 0x2ed0a0), 0, 0},
        SegmentCase{"ReadOnlyData", segment(PT_LOAD, PF_R, 0, 0x363f0c), 0, 0},
        SegmentCase{"RelroIsNoLoad", segment(PT_GNU_RELRO, PF_R, 0x652fe0, 0xb1f8), 0, 0},
        SegmentCase{"ThreadDataIsNoLoad", segment(PT_TLS, PF_R | PF_W, 0x652fe0, 0x68), 0, 0},
        SegmentCase{"Empty", segment(PT_LOAD, PF_R | PF_W, 0x20000, 0), 0, 0}),
    [](const testing::TestParamInfo<SegmentCase>& param) { return std::string(param.param.what); });

// The gathered code runs from the entry to the marker after it; a link that did not gather
// it leaves the two anywhere, and then nothing is asked for.
TEST(RunCodePagesTest, SpansEntryToMarkerOrNothing) {
    const PageRange gathered = runCodePages(kBase + 0x364f80, kBase + 0x454371);
    EXPECT_EQ(gathered.begin, kBase + 0x364000);
    EXPECT_EQ(gathered.end, kBase + 0x455000);

    // No marker, the marker first, a stretch no run's code spans.
    EXPECT_TRUE(runCodePages(kBase + 0x364f80, kBase + 0x364f80).empty());
    EXPECT_TRUE(runCodePages(kBase + 0x454371, kBase + 0x364f80).empty());
    EXPECT_TRUE(runCodePages(kBase, kBase + (std::uintptr_t{64} << 20)).empty());
}

}  // namespace
}  // namespace zorvel::startup
