#include "common/cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zorvel {
namespace {

// Code points of the bytes 0x80..0xFF; 0 marks the unused 0x98.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

struct HighByte {
    char32_t codePoint;
    unsigned char byte;
};

// The high half sorted by code point, for a binary search instead of a scan of 128.
constexpr std::array<HighByte, 127> kByCodePoint = [] {
    std::array<HighByte, 127> sorted{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] != 0)
            sorted[count++] = HighByte{kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const HighByte& a, const HighByte& b) { return a.codePoint < b.codePoint; });
    return sorted;
}();

char encodeCodePoint(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    const auto found = std::lower_bound(
        kByCodePoint.begin(), kByCodePoint.end(), cp,
        [](const HighByte& entry, char32_t wanted) { return entry.codePoint < wanted; });
    return found != kByCodePoint.end() && found->codePoint == cp ? static_cast<char>(found->byte)
                                                                 : '?';
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at pos and advances pos; kInvalid for a malformed sequence.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return kInvalid;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size())
            return kInvalid;
        const auto c = static_cast<unsigned char>(s[pos]);
        if ((c & 0xC0) != 0x80)
            return kInvalid;
        cp = (cp << 6) | (c & 0x3F);
        ++pos;
    }
    return cp;
}

constexpr std::size_t kBlock = sizeof(std::uint64_t);

// Stores the eight bytes at `from` and returns how many of them, from the first, are ASCII
// (all eight when the block is plain).
std::size_t copyAsciiBlock(const char* from, char* to) {
    std::uint64_t word = 0;
    std::memcpy(&word, from, kBlock);
    std::memcpy(to, &word, kBlock);
    const std::uint64_t high = word & 0x8080808080808080U;
    if (high == 0)
        return kBlock;
    // The first byte in memory is the lowest one on a little-endian machine.
    if constexpr (std::endian::native == std::endian::big)
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    return static_cast<std::size_t>(std::countr_zero(high)) / 8;
}

// A run of letters: А…п are D0 90…BF, р…я are D1 80…8F. Returns where the run ends; the
// positions are kept in locals, which a store of a char could otherwise alias.
const char* copyRussianLetters(const char* in, const char* end, char** out) {
    char* to = *out;
    while (end - in >= 2) {
        const unsigned code = (static_cast<unsigned>(static_cast<unsigned char>(in[0])) << 8) |
                              static_cast<unsigned char>(in[1]);
        // Counted from А (D0 90): А…п lie at 00…2F, р…я (D1 80…8F) at F0…FF.
        const unsigned fromA = code - 0xD090U;
        if (fromA < 0x30U)
            *to++ = static_cast<char>(fromA + 0xC0U);
        else if (fromA - 0xF0U < 0x10U)
            *to++ = static_cast<char>(fromA);
        else
            break;
        in += 2;
    }
    *out = to;
    return in;
}

template <typename Map>
std::string mapCodePoints(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII keeps to ASCII under both case maps: no decoding, no encoding.
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out += static_cast<char>(map(byte));
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = nextCodePoint(utf8, pos);
        if (cp == kInvalid) {
            out.append(utf8.substr(start, pos - start));
        } else {
            appendUtf8(out, map(cp));
        }
    }
    return out;
}

}  // namespace

std::size_t encodeCp1251(std::string_view utf8, char* out) {
    char* to = out;
    const char* in = utf8.data();
    const char* const end = in + utf8.size();
    while (in != end) {
        // Plain ASCII, eight bytes at a time, and runs of Russian letters make up nearly all
        // of a page.
        if (end - in >= static_cast<std::ptrdiff_t>(kBlock)) {
            const std::size_t ascii = copyAsciiBlock(in, to);
            to += ascii;
            in += ascii;
            if (ascii == kBlock)
                continue;
        } else if (static_cast<unsigned char>(*in) < 0x80) {
            *to++ = *in++;
            continue;
        }
        in = copyRussianLetters(in, end, &to);
        if (in == end || static_cast<unsigned char>(*in) < 0x80)
            continue;
        std::size_t pos = static_cast<std::size_t>(in - utf8.data());
        const char32_t cp = nextCodePoint(utf8, pos);
        in = utf8.data() + pos;
        *to++ = cp == kInvalid ? '?' : encodeCodePoint(cp);
    }
    return static_cast<std::size_t>(to - out);
}

void appendCp1251(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    out.resize(start + encodeCp1251(utf8, out.data() + start));
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendCp1251(out, utf8);
    return out;
}

std::string cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            const char32_t cp = kHighHalf[byte - 0x80];
            appendUtf8(out, cp == 0 ? 0xFFFD : cp);
        }
    }
    return out;
}

std::string toUpperRu(std::string_view utf8) {
    return mapCodePoints(utf8, [](char32_t cp) -> char32_t {
        if (cp >= 'a' && cp <= 'z')
            return cp - 32;
        if (cp >= 0x0430 && cp <= 0x044F)
            return cp - 0x20;
        if (cp >= 0x0450 && cp <= 0x045F)
            return cp - 0x50;  // ё, ў, ї, …
        return cp;
    });
}

std::string toLowerRu(std::string_view utf8) {
    return mapCodePoints(utf8, [](char32_t cp) -> char32_t {
        if (cp >= 'A' && cp <= 'Z')
            return cp + 32;
        if (cp >= 0x0410 && cp <= 0x042F)
            return cp + 0x20;
        if (cp >= 0x0400 && cp <= 0x040F)
            return cp + 0x50;
        return cp;
    });
}

bool equalsIgnoringCaseRu(std::string_view a, std::string_view b) {
    const auto isAscii = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (!isAscii(a) || !isAscii(b))
        return toLowerRu(a) == toLowerRu(b);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}  // namespace zorvel
