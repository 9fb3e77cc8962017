/*
 * Prepares outside text for a page, either as element text or as a path inside a file URL. The
 * path is walked one UTF-8 character at a time, and each is copied or percent-encoded whole.
 */
#include "common/html_text.h"

#include "common/cp1251.h"

namespace zorvel {
namespace {

// The length of the UTF-8 sequence starting at pos, or 0 when the bytes there are none.
std::size_t sequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    if (lead < 0x80)
        length = 1;
    else if ((lead >> 5) == 0x6)
        length = 2;
    else if ((lead >> 4) == 0xE)
        length = 3;
    else if ((lead >> 3) == 0x1E)
        length = 4;
    // Checking the end first keeps the loop below from reading past the text. A continuation byte
    // in lead position also gives 0.
    if (length == 0 || pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool breaksAFileUrl(unsigned char c) {
    // "%" is listed so that a file name containing "%20" becomes "%2520" and is not decoded to a
    // blank.
    constexpr std::string_view kSpecial = "\"'<>%#?`";
    return c < 0x20 || c == 0x7F || kSpecial.find(static_cast<char>(c)) != std::string_view::npos;
}

void percentEncode(std::string& out, std::string_view bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        // A plain char may be negative, and shifting it would give a negative index into the
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
}

}  // namespace

std::string escapeHtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass, so inserted ampersands are not escaped again; calling this twice would turn "<"
    // into "&amp;lt;".
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string fileUrlPath(std::string_view utf8Path) {
    std::string out;
    out.reserve(utf8Path.size());
    for (std::size_t pos = 0; pos < utf8Path.size();) {
        const std::size_t length = sequenceLength(utf8Path, pos);
        if (length == 0) {
            percentEncode(out, utf8Path.substr(pos, 1));
            // Moves on by a single byte, so a valid character right after a broken one is still
            // recognized.
            ++pos;
            continue;
        }
        const std::string_view character = utf8Path.substr(pos, length);
        // A real "?" also converts to "?", hence the length test. "é" has no windows-1251 form and
        // becomes "%C3%A9".
        const bool unwritable = length > 1 && utf8ToCp1251(character) == "?";
        if ((length == 1 && breaksAFileUrl(static_cast<unsigned char>(character[0]))) ||
            unwritable) {
            percentEncode(out, character);
        } else {
            out += character;
        }
        pos += length;
    }
    return out;
}

}  // namespace zorvel
