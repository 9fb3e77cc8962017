#include "common/cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes of the rows that hold nearly every character of a page outside ASCII: the
// Cyrillic block (ё, Ё and the letters of other languages) and the general punctuation
// (dashes, quotes, …); '?' where a row has no windows-1251 form.
template <char32_t kFirst, std::size_t kSize>
constexpr std::array<char, kSize> kRow = [] {
    std::array<char, kSize> row{};
    row.fill('?');
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] >= kFirst && kHighHalf[i] < kFirst + kSize)
            row[kHighHalf[i] - kFirst] = static_cast<char>(0x80 + i);
    }
    return row;
}();

char encodeCodePoint(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp - 0x0400 < 0x60)
        return kRow<0x0400, 0x60>[cp - 0x0400];
    if (cp - 0x2010 < 0x30)
        return kRow<0x2010, 0x30>[cp - 0x2010];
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

// Decodes one code point at `in` and advances it; kInvalid for a malformed sequence, which
// leaves `in` on the first byte that does not belong to it.
char32_t nextCodePoint(const char*& in, const char* end) {
    const auto lead = static_cast<unsigned char>(*in++);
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
        if (in == end)
            return kInvalid;
        const auto c = static_cast<unsigned char>(*in);
        if ((c & 0xC0) != 0x80)
            return kInvalid;
        cp = (cp << 6) | (c & 0x3F);
        ++in;
    }
    return cp;
}

char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const char* in = s.data() + pos;
    const char32_t cp = nextCodePoint(in, s.data() + s.size());
    pos = static_cast<std::size_t>(in - s.data());
    return cp;
}

// The encoder reads and stores sixteen bytes at a time; the input is never read past its end
// (its last bytes are taken through a padded copy), the output may be written ahead within
// kCp1251Slack.
constexpr std::size_t kVector = 16;
static_assert(kCp1251Slack >= kVector);

#if defined(__SSE2__)

// Stores the sixteen bytes at `from` and returns how many of them, from the first, are ASCII.
std::size_t copyAscii(const char* from, char* to) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    return high == 0 ? kVector : static_cast<std::size_t>(std::countr_zero(high));
}

// Takes the sixteen bytes at `from` as eight pairs and converts the Russian letters among the
// first of them: А…п are D0 90…BF, р…я are D1 80…8F. Stores eight bytes and returns how many
// pairs, from the first, were letters.
std::size_t convertLetters(const char* from, char* to) {
    const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // Little-endian lanes: the lead byte is the low half, the second byte the high half.
    const __m128i second = _mm_srli_epi16(pairs, 8);
    // 0x40 more for a D1 lead joins the two rows into one range 90…CF, which +0x30 maps onto
    // C0…FF (а…я follow А…Я in windows-1251).
    const __m128i key =
        _mm_add_epi16(second, _mm_slli_epi16(_mm_and_si128(pairs, _mm_set1_epi16(1)), 6));
    // A D0 or D1 lead followed by a continuation byte (80…BF); the range of the key then
    // leaves only the letters.
    const __m128i russianLead =
        _mm_cmpeq_epi16(_mm_and_si128(pairs, _mm_set1_epi16(static_cast<short>(0xC0FE))),
                        _mm_set1_epi16(static_cast<short>(0x80D0)));
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(key, _mm_set1_epi16(0x8F)),
                                          _mm_cmplt_epi16(key, _mm_set1_epi16(0xD0)));
    const __m128i bytes = _mm_packus_epi16(_mm_add_epi16(key, _mm_set1_epi16(0x30)), key);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
    // Two mask bits per pair.
    const auto letters =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(russianLead, inRange)));
    return static_cast<std::size_t>(std::countr_one(letters)) / 2;
}

#else

std::size_t copyAscii(const char* from, char* to) {
    std::memcpy(to, from, kVector);
    for (std::size_t i = 0; i < kVector; i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, from + i, sizeof word);
        const std::uint64_t high = word & 0x8080808080808080U;
        if (high == 0)
            continue;
        if constexpr (std::endian::native == std::endian::big)
            return i + static_cast<std::size_t>(std::countl_zero(high)) / 8;
        return i + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
    return kVector;
}

std::size_t convertLetters(const char* from, char* to) {
    std::size_t count = 0;
    for (; count < kVector / 2; ++count) {
        const unsigned code =
            (static_cast<unsigned>(static_cast<unsigned char>(from[2 * count])) << 8) |
            static_cast<unsigned char>(from[2 * count + 1]);
        // Counted from А (D0 90): А…п lie at 00…2F, р…я (D1 80…8F) at F0…FF.
        const unsigned fromA = code - 0xD090U;
        if (fromA < 0x30U)
            to[count] = static_cast<char>(fromA + 0xC0U);
        else if (fromA - 0xF0U < 0x10U)
            to[count] = static_cast<char>(fromA);
        else
            break;
    }
    return count;
}

#endif

// Copies the last bytes of a text, fewer than sixteen, to the front of a zeroed block, by
// overlapping stores rather than a call to copy a few bytes.
void copyRest(const char* from, std::size_t size, char* to) {
    if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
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
    const char* end = in + utf8.size();
    // Sixteen bytes can be read at every position before `stop`: the last bytes of the text
    // are then taken from a copy padded with zeros, which are never taken for a character of
    // the text as the copy ends where the text does.
    const char* stop = utf8.size() >= kVector ? end - kVector + 1 : in;
    std::array<char, 2 * kVector> padded{};
    for (bool last = false;; last = true) {
        while (in < stop) {
            // Plain ASCII and runs of Russian letters make up nearly all of a page.
            if (static_cast<unsigned char>(*in) < 0x80) {
                const std::size_t ascii =
                    std::min(copyAscii(in, to), static_cast<std::size_t>(end - in));
                to += ascii;
                in += ascii;
                continue;
            }
            const std::size_t letters = convertLetters(in, to);
            if (letters != 0) {
                to += letters;
                in += 2 * letters;
                continue;
            }
            const char32_t cp = nextCodePoint(in, end);
            *to++ = cp == kInvalid ? '?' : encodeCodePoint(cp);
        }
        if (in == end || last)
            break;
        const auto rest = static_cast<std::size_t>(end - in);
        copyRest(in, rest, padded.data());
        in = padded.data();
        end = stop = in + rest;
    }
    return static_cast<std::size_t>(to - out);
}

void appendCp1251(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size() + kCp1251Slack);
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
