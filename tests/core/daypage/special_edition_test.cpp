#include "daypage/special_edition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "cells_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::CellsTest;
using testing::writeFile;

constexpr const char* kStart = "=================Special Edition Section=================\n";
constexpr const char* kEnd = "=================END OF Special Edition Section=================\n";

struct IncludeCase {
    const char* name;
    std::string_view content;
    std::string_view pageBytes;
};

// Readable case names in the test list.
void PrintTo(const IncludeCase& c, std::ostream* os) {
    *os << c.name;
}

class SpecialEditionTest : public CellsTest, public ::testing::WithParamInterface<IncludeCase> {};

// Every line is copied byte for byte and ended by CR LF; the log brackets the copy.
TEST_P(SpecialEditionTest, CopiesEachLineWithCrLf) {
    writeFile(dir / "app/include.htm", GetParam().content);
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), GetParam().pageBytes);
    EXPECT_EQ(log(), std::string(kStart) + "Include Specified File\n" + kEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialEditionTest,
    ::testing::Values(IncludeCase{"ThreeLines", "<p>\r\n\xC4\xE5\xED\xFC\r\n</p>\r\n",
                                  "<p>\r\n\xC4\xE5\xED\xFC\r\n</p>\r\n"},
                      IncludeCase{"Empty", "", ""},
                      IncludeCase{"LastLineWithoutEnd", "a\r\nb", "a\r\nb\r\n"},
                      IncludeCase{"CrAloneEndsALine", "a\rb\r", "a\r\nb\r\n"},
                      IncludeCase{"EmptyLinesKept", "\r\n\r\nx\r\n", "\r\n\r\nx\r\n"},
                      // An LF alone does not end a line: it stays inside the copied text.
                      IncludeCase{"LfStaysInTheLine", "a\nb\r\n", "a\nb\r\n"},
                      IncludeCase{"NulBytes", std::string_view("a\0b\r\n", 5),
                                  std::string_view("a\0b\r\n", 5)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SpecialEditionTest, LongLineAcrossManyBuffersIsCopiedWhole) {
    const std::string line(200'000, 'x');
    writeFile(dir / "app/include.htm", line + "\r\nend");
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), line + "\r\nend\r\n");
}

// The file is read in 64 KiB pieces; a CR LF split between two of them is one line end.
TEST_F(SpecialEditionTest, CrLfSplitAcrossTheBufferEdge) {
    const std::string first(65535, 'a');
    writeFile(dir / "app/include.htm", first + "\r\nb\r\n");
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), first + "\r\nb\r\n");
}

TEST_F(SpecialEditionTest, MissingFileLogsOnlyTheStartAndTheError) {
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), "");
    EXPECT_EQ(log(), std::string(kStart) + "Ошибка № 53: Файл не найден (блок SpecialEdition).\n");
}

TEST_F(SpecialEditionTest, MissingFolderAndFolderInsteadOfFile) {
    SpecialEdition(rs, "nowhere/include.htm");
    std::filesystem::create_directories(dir / "app/folder.htm");
    SpecialEdition(rs, "folder.htm");
    EXPECT_EQ(log(), std::string(kStart) + "Ошибка № 76: Путь не найден (блок SpecialEdition).\n" +
                         kStart +
                         "Ошибка № 75: Ошибка доступа к пути или файлу (блок SpecialEdition).\n");
}

// A pipe put in the include file's place is refused at once instead of waiting for a writer.
TEST_F(SpecialEditionTest, PipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dir / "app/include.htm").c_str(), 0600), 0);
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), "");
    EXPECT_EQ(log(), std::string(kStart) +
                         "Ошибка № 75: Ошибка доступа к пути или файлу (блок SpecialEdition).\n");
}

// Another user's file, planted by name or behind a link, is never copied into the page.
TEST_F(SpecialEditionTest, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    writeFile(dir / "private.txt", "secret\r\n");
    ASSERT_EQ(::chown((dir / "private.txt").c_str(), 65534, 65534), 0);
    std::filesystem::create_symlink(dir / "private.txt", dir / "app/include.htm");
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), "");
    EXPECT_EQ(log(),
              std::string(kStart) + "Ошибка № 70: Отказано в доступе (блок SpecialEdition).\n");
}

TEST_F(SpecialEditionTest, NameInAnotherLetterCaseIsFound) {
    writeFile(dir / "app/Include.HTM", "x\r\n");
    SpecialEdition(rs, "include.htm");
    EXPECT_EQ(pageBytes(), "x\r\n");
}

}  // namespace
}  // namespace zorvel
