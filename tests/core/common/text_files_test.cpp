#include "common/text_files.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cp1251.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

using testing::readFile;

// Lines are gathered before they reach the file: lines of every length, some longer than
// what is gathered at once, come out whole and in order, and the page check sees the last
// of them before anything is flushed.
TEST(TextFiles, LinesOfEveryLengthComeOutInOrder) {
    testing::TempDir dir;
    TextFiles files;
    const int number = files.openReplacing(dir / "page.htm", Replace::kWhenComplete);
    std::string expected;
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 300u, 4077u, 4078u, 4095u, 4096u, 9000u}) {
        for (int copy = 0; copy < 3; ++copy) {
            std::string line;
            for (std::size_t i = 0; i < length; ++i)
                line += (i + copy) % 7 == 0 ? "ж" : "a";
            const bool open = length % 2 == 1;
            files.printParts(number, {"<", line, ">"}, open ? LineEnd::kOpen : LineEnd::kEnd);
            expected += "<" + utf8ToCp1251(line) + ">" + (open ? "" : "\r\n");
        }
    }
    EXPECT_FALSE(files.writtenCompletePage(number));
    files.print(number, "</html>");
    EXPECT_TRUE(files.writtenCompletePage(number));
    EXPECT_TRUE(files.close(number));
    EXPECT_EQ(readFile(dir / "page.htm"), expected + "</html>\r\n");
}

// The page check looks at the end of what was written, whether it was already handed on or
// is still gathered: a short end after a long line, and a complete end followed by more.
TEST(TextFiles, PageCheckSeesTheEndAcrossWhatWasHandedOn) {
    testing::TempDir dir;
    TextFiles files;
    const int number = files.openReplacing(dir / "page.htm", Replace::kWhenComplete);
    files.print(number, std::string(5000, 'x') + "</html");
    files.print(number, ">", LineEnd::kEnd);
    EXPECT_FALSE(files.writtenCompletePage(number));
    files.print(number, std::string(5000, 'y') + "</html>");
    EXPECT_TRUE(files.writtenCompletePage(number));
    files.print(number, "<!-- mark -->");
    EXPECT_TRUE(files.writtenCompletePage(number));
    files.print(number, "more");
    EXPECT_FALSE(files.writtenCompletePage(number));
    EXPECT_TRUE(files.close(number));
}

TEST(TextFiles, FlushMakesTheLinesVisible) {
    testing::TempDir dir;
    TextFiles files;
    const int number = files.openForOutput(dir / "log.txt");
    files.print(number, "Начало");
    files.flush(number);
    EXPECT_EQ(readFile(dir / "log.txt"), "\xCD\xE0\xF7\xE0\xEB\xEE\r\n");
    files.print(number, "end", LineEnd::kOpen);
    files.closeAll();
    EXPECT_EQ(readFile(dir / "log.txt"), "\xCD\xE0\xF7\xE0\xEB\xEE\r\nend");
}

}  // namespace
}  // namespace zorvel
