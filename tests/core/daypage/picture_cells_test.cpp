/*
 * Checks the HTML table cell beside the information cell, which CellInternalPicture fills with an
 * image and CellNoPicture with an include file or nothing. A test stores settings as text, calls
 * one or both functions on the fixture's rs, then compares page() and log() with literal text.
 * Both outputs grow during a test, so two calls leave their cells one after the other in call
 * order. The width comes from the screen or a stored resolution, less the information cell's
 * width.
 */
#include "daypage/picture_cells.h"

#include <gtest/gtest.h>

#include <ostream>

#include "cells_fixture.h"
#include "param_name.h"

namespace zorvel {
namespace {

using zorvel::testing::PrintTo;

using testing::CellsTest;
using testing::writeFile;

// The inputs of a page showing this picture.
DayPageInputs showing(const std::string& folder, const std::string& file) {
    // Fields not set here keep their defaults, and tests that don't care about the picture pass {}
    // instead.
    DayPageInputs inputs;
    inputs.pictureDir = folder;
    inputs.pictureFile = file;
    return inputs;
}

// With customSize "1" the information cell's width depends on the screen width; with "0" it is the
// stored width. So 1280 pixels leave 1280 - 330 = 950, while 800 pixels with a stored width of 300
// leave 500.
struct WidthCase {
    long screenPixels;
    const char* customSize;
    const char* width;
    const char* expected;
};

// Readable case names in the test list.
void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.expected;
}

// Serves both TEST_P and TEST_F. GetParam() has a value only in the TEST_P, so the TEST_F bodies
// set what they need themselves.
class PictureCellWidthTest : public CellsTest, public ::testing::WithParamInterface<WidthCase> {};

// Both layouts give the second cell the screen width less the information cell.
TEST_P(PictureCellWidthTest, BothLayoutsTakeTheRestOfTheScreen) {
    const WidthCase& c = GetParam();
    // The platform reports its size in twips, 15 to a pixel, so 800 pixels are passed as 12000.
    platform.screen = ScreenSize{c.screenPixels * 15, 600 * 15};
    set("CustomSize", c.customSize);
    set("Width", c.width);
    CellInternalPicture(rs, showing("/pics/", "sea.jpg"));
    CellNoPicture(rs);
    const std::string w = c.expected;
    EXPECT_EQ(page(), "<td width='" + w + "' valign='middle' align='center'>\n" +
                          "<img src='file:////pics/sea.jpg' alt='Картинка' border='1' "
                          "align='center'>\n"
                          "</td>\n"
                          "<td width='" +
                          w + "' valign='bottom' align='center'>\n</td>\n");
    EXPECT_EQ(log(),
              "Обрабатывается блок CellInternalPicture.\n"
              "Обрабатывается блок CellNoPicture.\n");
}

// A picture's name never leaves its attribute, and the link still names the file.
struct PictureNameCase {
    // Here name is the test's label in the list; the picture is called fileName. The two must not
    // be swapped, as the label also becomes part of the test name and may hold only letters and
    // digits.
    const char* name;
    const char* fileName;
    const char* expectedInLink;
};

void PrintTo(const PictureNameCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureNameTest : public CellsTest, public ::testing::WithParamInterface<PictureNameCase> {};

TEST_P(PictureNameTest, StaysInsideItsAttribute) {
    CellInternalPicture(rs, showing("/pics/", GetParam().fileName));
    // Searches for the whole tag up to its closing bracket, so a quote that ended src early would
    // break the match even if the link text were right.
    EXPECT_NE(page().find(std::string("<img src='file:////pics/") + GetParam().expectedInLink +
                          "' alt='Картинка' border='1' align='center'>\n"),
              std::string::npos)
        << page();
}

// Spaces and Cyrillic letters that windows-1251 can hold stay as they are. Signs with a meaning in
// HTML or a URL become %XX: the apostrophe %27, the percent sign %25. Bytes that are not UTF-8 are
// escaped one by one, and a character without a windows-1251 form is escaped as its UTF-8 bytes,
// three of them for 海.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureNameTest,
    ::testing::Values(PictureNameCase{"Ordinary", "Море и скалы 2.jpg", "Море и скалы 2.jpg"},
                      PictureNameCase{"Apostrophe", "a' onerror='x.jpg", "a%27 onerror=%27x.jpg"},
                      PictureNameCase{"QuoteAndBrackets", "\"<b>.jpg", "%22%3Cb%3E.jpg"},
                      PictureNameCase{"Newline", "a\nb.jpg", "a%0Ab.jpg"},
                      PictureNameCase{"InvalidUtf8", "a\xFF\xC3.jpg", "a%FF%C3.jpg"},
                      PictureNameCase{"NoWindows1251Form", "海.jpg", "%E6%B5%B7.jpg"},
                      PictureNameCase{"UrlSigns", "50% #1?.jpg", "50%25 %231%3F.jpg"}),
    [](const auto& param) { return std::string(param.param.name); });

// The step from 800 to 1024 pixels also changes the information cell from 220 to 280, hence 580
// and 744. The last case fixes that a stored width above the screen's is not clamped: 800 - 1000
// is written as -200.
INSTANTIATE_TEST_SUITE_P(
    Screens, PictureCellWidthTest,
    ::testing::Values(WidthCase{800, "1", "0", "580"}, WidthCase{1024, "1", "0", "744"},
                      WidthCase{1280, "1", "0", "950"}, WidthCase{800, "0", "300", "500"},
                      WidthCase{800, "0", "0", "800"}, WidthCase{800, "0", "1000", "-200"}));

TEST_F(PictureCellWidthTest, FixedResolutionIsUsedWhenAutoResolutionIsOff) {
    set("AutoResolution", "0");
    set("Resolution", "1024");
    CellInternalPicture(rs, {});
    // Forty characters reach just into the align value, enough to cover the width: 1024 - 280 =
    // 744.
    EXPECT_EQ(page().substr(0, 40), "<td width='744' valign='middle' align='c");
}

// An empty name does not drop the image: the tag is still written and its link ends at the
// folder's slash. The width 744 is the one the fixture gives when no size setting is changed.
TEST_F(PictureCellWidthTest, EmptyPictureNameLeavesTheFolderInTheImageLine) {
    CellInternalPicture(rs, showing("/home/u/picts/", ""));
    EXPECT_EQ(page(),
              "<td width='744' valign='middle' align='center'>\n"
              "<img src='file:////home/u/picts/' alt='Картинка' border='1' "
              "align='center'>\n"
              "</td>\n");
}

// A nullptr leaves the setting out of the store, which is a different case from storing a value.
struct AlignCase {
    const char* listTvPlace;  // nullptr: not stored
    const char* vAlign;
    const char* align;
    const char* expectedHead;
};

// Readable case names in the test list.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.expectedHead;
}

class NoPictureAlignTest : public CellsTest, public ::testing::WithParamInterface<AlignCase> {};

// Including is switched off first, since with it on the alignments are not looked up and the cell
// gets empty attributes.
TEST_P(NoPictureAlignTest, AlignmentsComeFromTheStoreOrTheTvPlace) {
    const AlignCase& c = GetParam();
    set("bolInclude", "False");
    if (c.listTvPlace != nullptr)
        set("ListTVPlace", c.listTvPlace);
    if (c.vAlign != nullptr)
        set("VAlign", c.vAlign);
    if (c.align != nullptr)
        set("Align", c.align);
    CellNoPicture(rs);
    EXPECT_EQ(page(), std::string(c.expectedHead) + "\n</td>\n");
}

// A stored VAlign wins over the TV place: with place "1" and "baseline" the cell says baseline.
// Without VAlign, place "1" gives middle and an absent place gives bottom. Align falls back to
// center on its own.
INSTANTIATE_TEST_SUITE_P(
    Settings, NoPictureAlignTest,
    ::testing::Values(
        AlignCase{nullptr, nullptr, nullptr, "<td width='744' valign='bottom' align='center'>"},
        AlignCase{"1", nullptr, nullptr, "<td width='744' valign='middle' align='center'>"},
        AlignCase{"0", "top", nullptr, "<td width='744' valign='top' align='center'>"},
        AlignCase{"1", "baseline", "left", "<td width='744' valign='baseline' align='left'>"}));

TEST_F(NoPictureAlignTest, IncludeFileFillsTheCellWithoutReadingTheAlignments) {
    // The file holds windows-1251 bytes and no line end after "three". The page gets one all the
    // same, so the closing tag starts on its own line; page() shows the text as UTF-8 with plain
    // LF.
    writeFile(dir / "app/extra.htm", "<b>one</b>\r\n\xEF\xF0\xE8\xE2\xE5\xF2\r\nthree");
    set("bolInclude", "True");
    set("IncludeFileName", "extra.htm");
    set("ListTVPlace", "not a number");  // would end the cell if it were read
    set("VAlign", "top");
    CellNoPicture(rs);
    EXPECT_EQ(page(),
              "<td width='744' valign='' align=''>\n"
              "<b>one</b>\nпривет\nthree\n"
              "</td>\n");
}

// The flag is accepted as a number as well as a word, -1 counting as true. No file name is stored,
// so the default one is looked for and not found: error 53 goes to the log, and the cell is still
// opened and closed.
TEST_F(NoPictureAlignTest, NumericIncludeFlagAndDefaultNameWithAMissingFile) {
    set("bolInclude", "-1");
    CellNoPicture(rs);
    EXPECT_EQ(page(), "<td width='744' valign='' align=''>\n</td>\n");
    EXPECT_EQ(log(),
              "Обрабатывается блок CellNoPicture.\n"
              "=================Special Edition Section=================\n"
              "Ошибка № 53: Файл не найден (блок SpecialEdition).\n");
}

// ---- Settings that hold no number: read as their default, told once ----

struct BadSettingCase {
    // Here customSize selects which settings matter: Width is read with "0", whereas the
    // Resolution cases need "1". The fallback must equal the default built into the code, because
    // the warning quotes it.
    const char* key;
    const char* value;
    const char* customSize;
    const char* fallback;
};

// Readable case names in the test list.
void PrintTo(const BadSettingCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

class PictureCellBadSettingTest : public CellsTest,
                                  public ::testing::WithParamInterface<BadSettingCase> {};

// Runs the two cells first with the default stored openly, then with the bad value, and expects
// the same HTML twice.
TEST_P(PictureCellBadSettingTest, WritesTheCellsAsWithTheDefault) {
    const BadSettingCase& c = GetParam();
    set("CustomSize", c.customSize);
    set("AutoResolution", "0");
    set(c.key, c.fallback);
    CellInternalPicture(rs, {});
    CellNoPicture(rs);
    // Copied before the second run, because page() then returns both runs joined.
    const std::string withDefault = page();
    set(c.key, c.value);
    CellInternalPicture(rs, {});
    CellNoPicture(rs);
    EXPECT_EQ(page(), withDefault + withDefault);
    const std::string line = "Неверное значение настройки " + std::string(c.key) +
                             ", взято значение по умолчанию: " + c.fallback + "\n";
    const std::string text = log();
    // Finds the warning once and then searches again from the next character. Two cells are
    // written with the bad value, so a setting read by both must not be reported a second time.
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "told twice\n" << text;
    // A bad setting must give a warning alone, not a numbered error that would cut a cell short.
    EXPECT_EQ(text.find("Ошибка №"), std::string::npos) << text;
}

// Two kinds of bad value are covered: text that is no number, and 99999, a number too large to be
// accepted. Both resolutions fall back to 800.
INSTANTIATE_TEST_SUITE_P(Settings, PictureCellBadSettingTest,
                         ::testing::Values(BadSettingCase{"Resolution", "wide", "1", "800"},
                                           BadSettingCase{"Resolution", "99999", "1", "800"},
                                           BadSettingCase{"Width", "abc", "0", "0"},
                                           BadSettingCase{"bolInclude", "yes", "1", "False"}));

}  // namespace
}  // namespace zorvel
