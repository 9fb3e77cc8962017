/*
 * Checks the conversion between UTF-8 and windows-1251, plus Russian case folding, character
 * counting and comparison without regard to case. The small tests and tables compare with bytes
 * written out by hand, while the wide sweeps build their UTF-8 input with cp1251ToUtf8 and so hold
 * the two directions against each other. Table cases go through both utf8ToCp1251 and
 * appendCp1251, which must give the same bytes. Many inputs only shift the same characters by a
 * byte or cut them short, because an encoder that works in blocks can go wrong at the edges.
 */
#include "common/cp1251.h"
#include "param_name.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

TEST(Cp1251, RoundTripsEveryMappedByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        // Byte 0x98 has no character in windows-1251. It decodes to U+FFFD, which has no byte to
        // go back to, so it cannot make the round trip.
        if (byte != 0x98)
            all += static_cast<char>(byte);
    }
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251, EncodesRussianAndPunctuation) {
    // Only ж, д and а lie in the unbroken row from 0xC0 to 0xFF. Ё, the dash, the quotes and № sit
    // at scattered bytes below it.
    EXPECT_EQ(utf8ToCp1251("Ёж — «да» №"), "\xA8\xE6 \x97 \xAB\xE4\xE0\xBB \xB9");
}

TEST(Cp1251, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToCp1251("a\u4e2db"), "a?b");
    // 0xFF can never start a sequence and 0xC3 is a lead with nothing after it, so each counts as
    // broken on its own.
    EXPECT_EQ(utf8ToCp1251("a\xFF\xC3"), "a??");
    EXPECT_EQ(cp1251ToUtf8("\x98"), "\uFFFD");
}

// Plain ASCII is taken eight bytes at a time and Cyrillic letters two bytes at a time: runs
// that end inside a block, letters at a block's edge and sequences cut at the end.
struct EncodeCase {
    const char* name;
    // May be broken UTF-8 on purpose, with a lead byte alone or a sequence cut short.
    std::string utf8;
    std::string cp1251;
};

class Cp1251EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp1251EncodeTest, EncodesLikeCharacterByCharacter) {
    EXPECT_EQ(utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
    // The target starts with text, so an append that cleared or overwrote it would show.
    std::string appended = "<>";
    appendCp1251(appended, GetParam().utf8);
    EXPECT_EQ(appended, "<>" + GetParam().cp1251);
}

// In LetterSplitByTheBlockEdge fifteen digits fill offsets 0 to 14, so the two bytes of я take
// offsets 15 and 16, on both sides of a multiple of eight. A \x escape swallows every hex digit
// that follows, which is why an expected text is split into two literals where a digit comes next.
// The name of each case becomes part of the test name and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Cp1251EncodeTest,
    ::testing::Values(
        EncodeCase{"Empty", "", ""}, EncodeCase{"ShortAscii", "abc", "abc"},
        EncodeCase{"AsciiPastTwoBlocks", "0123456789abcdefXYZ", "0123456789abcdefXYZ"},
        EncodeCase{"LetterAfterABlock", "01234567Жж", "01234567\xC6\xE6"},
        EncodeCase{"LetterInsideABlock", "012Я4567890",
                   "012\xDF"
                   "4567890"},
        EncodeCase{"LettersOutsideTheMainRow", "ёЁђў", "\xB8\xA8\x90\xA2"},
        EncodeCase{"WholeAlphabet", "абвгдежзийклмнопрстуфхцчшщъыьэюяАЯ",
                   "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                   "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"
                   "\xC0\xDF"},
        EncodeCase{"LettersThenOtherCharacters", "дя—ё\xD0", "\xE4\xFF\x97\xB8?"},
        EncodeCase{"LeadWithoutItsSecondByte", "x\xD0y", "x?y"},
        EncodeCase{"LeadCutAtTheEnd", "abcdefgh\xD0", "abcdefgh?"},
        EncodeCase{"UnmappedCyrillic", "\xD0\x80!", "?!"},
        EncodeCase{"ThreeByteCharacters", "\u2116\u20AC\u4e2d", "\xB9\x88?"},
        EncodeCase{"SixteenAscii", "0123456789abcdef", "0123456789abcdef"},
        EncodeCase{"EightLettersFillABlock", "абвгдежз", "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7"},
        EncodeCase{"NineLettersOneLeftOver", "АБВГДЕЖЗИ", "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8"},
        EncodeCase{"LetterSplitByTheBlockEdge", "012345678901234яю", "012345678901234\xFF\xFE"},
        EncodeCase{"WordsWithSpacesAndPunctuation", "Савва, Иван — «да», ёлка Ёж.",
                   "\xD1\xE0\xE2\xE2\xE0, \xC8\xE2\xE0\xED \x97 \xAB\xE4\xE0\xBB, "
                   "\xB8\xEB\xEA\xE0 \xA8\xE6."},
        EncodeCase{"BrokenByteAmongLetters", "абвг\xFFдежзийклмн",
                   "\xE0\xE1\xE2\xE3?\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED"},
        EncodeCase{"LeadCutAfterALongRun", "абвгдежзийклмно\xD0",
                   "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE?"},
        EncodeCase{"ThreeByteCutAtTheEnd", "abcdefghijklmnop\xE2\x80", "abcdefghijklmnop?"},
        EncodeCase{"RowNeighboursWithoutAForm", "\u0400\u045D\u2015\u2012.", "????."},
        EncodeCase{"RowsAndBeyond", "\u0401\u045F\u2013\u203A\u00A0\u2122",
                   "\xA8\x9F\x96\x9B\xA0\x99"}),
    [](const auto& param) { return std::string(param.param.name); });

// Every character at every distance from the start, so each meets both edges of a block and the
// end of the text: the text is every windows-1251 byte in UTF-8, in two orders.
TEST(Cp1251, EncodesEveryCharacterAtEveryOffset) {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            bytes += static_cast<char>(byte);
    }
    // The rising order ends in Cyrillic letters of two UTF-8 bytes each, the reversed one in plain
    // ASCII, so the cuts below try both kinds at the end of the text.
    const std::string reversed(bytes.rbegin(), bytes.rend());
    for (const std::string& order : {bytes, reversed}) {
        for (std::size_t offset = 0; offset < 40; ++offset) {
            const std::string padding(offset, '-');
            for (std::size_t cut = 0; cut < 40; ++cut) {
                // A cut of 0 takes the empty tail and checks the padding alone. The order holds
                // 254 bytes, so a cut below 40 stays inside it.
                const std::string text = order.substr(order.size() - cut);
                // The padding is ASCII and thus the same in both encodings, so it moves the text
                // by exactly one byte per step.
                ASSERT_EQ(utf8ToCp1251(padding + cp1251ToUtf8(text)), padding + text)
                    << "offset " << offset << ", last " << cut;
            }
            ASSERT_EQ(utf8ToCp1251(padding + cp1251ToUtf8(order)), padding + order)
                << "offset " << offset;
        }
    }
}

// A sequence broken or cut is one '?' for its lead, wherever it falls.
TEST(Cp1251, BrokenSequencesAtEveryOffset) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
        const std::string padding(offset, 'x');
        EXPECT_EQ(utf8ToCp1251(padding + "\xD0"), padding + "?") << offset;
        // The z is no continuation byte, so only the lead is lost: z is kept and the next pair
        // still decodes to А, 0xC0.
        EXPECT_EQ(utf8ToCp1251(padding + "\xD1z\xD0\x90"), padding + "?z\xC0") << offset;
        // E2 80 lacks its third byte. Both bytes together cost one question mark, and я after them
        // is read from its own lead.
        EXPECT_EQ(utf8ToCp1251(padding + "\xE2\x80я"), padding + "?\xFF") << offset;
        // 0x90 is a continuation byte with no lead before it and gets a mark of its own.
        EXPECT_EQ(utf8ToCp1251(padding + "\x90\xD0\x90"), padding + "?\xC0") << offset;
    }
}

TEST(Cp1251, UpperAndLowerCaseFollowRussianRules) {
    EXPECT_EQ(toUpperRu("ёлка, январь abc"), "ЁЛКА, ЯНВАРЬ ABC");
    EXPECT_EQ(toLowerRu("ЁЛКА Рисунок"), "ёлка рисунок");
    // Characters are counted, not bytes: the text takes 2 + 2 + 1 = 5 bytes.
    EXPECT_EQ(utf8Length("ёж1"), 3u);
}

// The comparison answers as toLowerRu on both sides would, plain ASCII taken without building
// either text.
struct CaseCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

class EqualsIgnoringCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(EqualsIgnoringCaseTest, AgreesWithLowerCaseCopies) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(equalsIgnoringCaseRu(c.a, c.b), c.equal);
    // The answer must not depend on the order of the two sides.
    EXPECT_EQ(equalsIgnoringCaseRu(c.b, c.a), c.equal);
    EXPECT_EQ(toLowerRu(c.a) == toLowerRu(c.b), c.equal);
}

// The characters [ and { differ only in bit 0x20, just as A and a do, so folding by that bit alone
// would wrongly call them equal. The last case compares a Latin letter with the Cyrillic one that
// looks the same.
INSTANTIATE_TEST_SUITE_P(
    Names, EqualsIgnoringCaseTest,
    ::testing::Values(CaseCase{"SameAscii", "MyLinks.TXT", "mylinks.txt", true},
                      CaseCase{"LettersOnlyFold", "a[b", "A{B", false},
                      CaseCase{"LongerText", "web", "webs", false}, CaseCase{"Empty", "", "", true},
                      CaseCase{"Cyrillic", "Рисунок Ёлки", "рисунок ёлки", true},
                      CaseCase{"CyrillicDiffers", "Рисунок", "Рисунки", false},
                      CaseCase{"AsciiAgainstCyrillic", "a", "а", false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zorvel
