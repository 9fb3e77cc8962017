#include "dialogs/html_color.h"

#include <gtest/gtest.h>

namespace zorvel::settingsui {
namespace {

TEST(HtmlColorText, TurnsBbggrrIntoRedGreenBlue) {
    struct Case {
        std::uint32_t colour;
        const char* text;
    };
    const Case cases[] = {
        {0x000000FF, "#FF0000"},                           // red 255 alone
        {0x00FF0000, "#0000FF"},                           // blue 255 alone
        {0x000080FF, "#FF8000"},                           // red 255, green 128, blue 0
        {0x00000000, "#000000"},                           // padded with zeros on the left
        {0x00010203, "#030201"},                           // leading zero digit of blue kept
        {0x00FFFFFF, "#FFFFFF"}, {0x00ABCDEF, "#EFCDAB"},  // upper-case digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlColorText(c.colour), c.text) << std::hex << c.colour;
}

}  // namespace
}  // namespace zorvel::settingsui
