/*
 * Turns UTF-8 text into a single line that fits a record and can be converted to windows-1251. One
 * pass decodes each character, holds blanks back until something follows them, swaps characters
 * the code page lacks and counts characters rather than bytes. The first piece that would pass the
 * limit triggers the cut and ends the pass. The input has to be valid UTF-8, since the decoder
 * does not check continuation bytes.
 */
#include "datesio/descriptions.h"

#include "common/cp1251.h"

namespace zorvel::datesio {
namespace {

// Base letters of U+0100..U+017F, one per code point.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOo"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Base letters of U+00C0..U+00FF; "*" marks the two signs kept apart below.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo*ouuuuyty";

// A replacement for a code point windows-1251 lacks: the base letter of a Latin letter with
// marks, the usual spelling of a ligature, or "?".
std::string replacementFor(char32_t cp) {
    // These cases come before the tables because they need two letters or stand for a sign, which
    // a table of single letters cannot give.
    switch (cp) {
        case 0xC6:
            return "AE";
        case 0xE6:
            return "ae";
        case 0xDE:
            return "Th";
        case 0xFE:
            return "th";
        case 0xDF:
            return "ss";
        case 0xD7:
            return "x";
        case 0xF7:
            return "/";
        case 0x152:
            return "OE";
        case 0x153:
            return "oe";
        case 0x132:
            return "IJ";
        case 0x133:
            return "ij";
        default:
            break;
    }
    if (cp >= 0xC0 && cp <= 0xFF)
        return std::string(1, kLatin1Letters[cp - 0xC0]);
    if (cp >= 0x100 && cp <= 0x17F)
        return std::string(1, kLatinExtendedA[cp - 0x100]);
    return "?";
}

char32_t decodeAt(std::string_view s, std::size_t pos, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence running past the end is passed over as one byte, so the caller's loop still moves
    // forward.
    if (pos + length > s.size()) {
        length = 1;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte and each further byte adds six: C3 A9 gives
    // 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    return cp;
}

bool isBlank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0xA0 || cp < 0x20;
}

// Drops whole characters from the end until one more fits within the limit.
void cutForEllipsis(std::string& text, std::size_t characters) {
    while (characters >= kMaxDescriptionChars && !text.empty()) {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty())
            text.pop_back();
        --characters;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

}  // namespace

StorableText storableDescription(std::string_view utf8) {
    StorableText result;
    std::size_t characters = 0;
    bool pendingBlank = false;
    for (std::size_t pos = 0, length = 0; pos < utf8.size(); pos += length) {
        const char32_t cp = decodeAt(utf8, pos, length);
        if (isBlank(cp)) {
            // Leading blanks do not set the flag, and trailing ones are never written because no
            // piece follows them.
            pendingBlank = characters > 0;
            continue;
        }
        std::string piece(utf8.substr(pos, length));
        // An answer of "?" is taken as "no mapping"; the test for 0x80 keeps a real question mark
        // from counting as replaced.
        if (cp >= 0x80 && utf8ToCp1251(piece) == "?") {
            piece = replacementFor(cp);
            result.replaced = true;
        }
        const std::size_t added = utf8Length(piece) + (pendingBlank ? 1 : 0);
        if (characters + added > kMaxDescriptionChars) {
            // With 255 characters held, one more would make 256, so the text drops to 254 and the
            // ellipsis brings it back to 255.
            cutForEllipsis(result.text, characters);
            result.text += "…";
            result.shortened = true;
            return result;
        }
        if (pendingBlank)
            result.text += ' ';
        result.text += piece;
        characters += added;
        pendingBlank = false;
    }
    return result;
}

}  // namespace zorvel::datesio
