#include "common/cp1251.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

TEST(Cp1251, RoundTripsEveryMappedByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            all += static_cast<char>(byte);
    }
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251, EncodesRussianAndPunctuation) {
    EXPECT_EQ(utf8ToCp1251("Ёж — «да» №"), "\xA8\xE6 \x97 \xAB\xE4\xE0\xBB \xB9");
}

TEST(Cp1251, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToCp1251("a\u4e2db"), "a?b");
    EXPECT_EQ(utf8ToCp1251("a\xFF\xC3"), "a??");
    EXPECT_EQ(cp1251ToUtf8("\x98"), "\uFFFD");
}

TEST(Cp1251, UpperAndLowerCaseFollowRussianRules) {
    EXPECT_EQ(toUpperRu("ёлка, январь abc"), "ЁЛКА, ЯНВАРЬ ABC");
    EXPECT_EQ(toLowerRu("ЁЛКА Рисунок"), "ёлка рисунок");
    EXPECT_EQ(utf8Length("ёж1"), 3u);
}

}  // namespace
}  // namespace zorvel
