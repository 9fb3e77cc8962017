/*
 * Guards the readers against input they cannot handle and splits accepted text into content lines.
 * checkedText applies the limits in a fixed order: size, byte order mark, control bytes, then
 * UTF-8; readImportFile loads a file and sends it through the same checks. A failure raises
 * ImportError, with a line number when a particular byte is at fault. unfoldLines works on the
 * result and keeps the number of the physical line on which each content line began.
 */
#include "datesio/source_text.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "datesio/imported_date.h"

namespace zorvel::datesio {
namespace {

namespace fs = std::filesystem;

// Length of the UTF-8 sequence at `pos`, 0 when it is not one (overlong forms, surrogates and
// code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    // The caller must pass a position inside the text, as the lead byte is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead. E0 80 80 is refused because 80 <
    // A0 makes it overlong, and ED A0 80 because A0 > 9F makes it a surrogate.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF)
            return 0;
    }
    return length;
}

// Most bytes above 0x7F being Cyrillic letters of windows-1251 (0xC0..0xFF, Ё, ё) says which
// encoding the user exported in, so the message can tell them.
bool looksLikeCp1251(std::string_view text) {
    std::size_t high = 0, letters = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            continue;
        ++high;
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8)
            ++letters;
    }
    // The threshold is 80 percent: 8 letters among 10 high bytes pass (80 >= 80), 7 do not. Text
    // without high bytes would satisfy 0 >= 0, hence the first test.
    return high > 0 && letters * 10 >= high * 8;
}

void requireUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) {
            // The encoding is guessed only after a bad sequence is found, so valid UTF-8 is never
            // judged by its letters.
            if (looksLikeCp1251(text)) {
                throw ImportError(lineOf(text, pos),
                                  "файл записан в кодировке windows-1251; сохраните его в UTF-8 "
                                  "и повторите импорт");
            }
            throw ImportError(lineOf(text, pos), "недопустимая последовательность байтов UTF-8");
        }
        pos += length;
    }
}

void requireText(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') {
            throw ImportError(lineOf(text, pos), "файл не текстовый (управляющий байт " +
                                                     std::to_string(b) +
                                                     "); ожидается vCard или iCalendar");
        }
    }
}

// Tells whether the next physical line belongs to this one. Only the part before the first colon
// is searched, so base64 data ending in "=" does not swallow the line after it.
bool continuesQuotedPrintable(std::string_view logical) {
    if (logical.empty() || logical.back() != '=')
        return false;
    const std::size_t colon = logical.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string head(logical.substr(0, colon));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

}  // namespace

int lineOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string checkedText(std::string text) {
    if (text.size() > kMaxImportBytes) {
        throw ImportError(0, "файл больше " + std::to_string(kMaxImportBytes >> 20) +
                                 " МБ; такой файл не похож на адресную книгу или календарь");
    }
    // The mark would otherwise stand before BEGIN and spoil the comparison of the first line. It
    // holds no newline, so line numbers stay right.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // Runs before the UTF-8 check so that a binary file, or UTF-16 text with its zero bytes, is
    // reported as not being text rather than as badly encoded.
    requireText(text);
    requireUtf8(text);
    return text;
}

std::string readImportFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw ImportError(0, "файл «" + path.string() + "» не найден");
    const std::uintmax_t size = fs::file_size(path, ec);
    // The file is not read; a string one byte over the limit makes checkedText raise its own
    // message about the size.
    if (!ec && size > kMaxImportBytes)
        return checkedText(std::string(kMaxImportBytes + 1, ' '));
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file that shrank after its size was taken gives fewer bytes, and the unused tail is
        // cut off.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A short read sets eof and is accepted; a failed open leaves eof unset and is reported here.
    if (!in && !in.eof())
        throw ImportError(0, "файл «" + path.string() + "» не удаётся прочитать");
    return checkedText(std::move(text));
}

std::vector<ContentLine> unfoldLines(std::string_view text) {
    std::vector<ContentLine> lines;
    int number = 0;
    bool joinNext = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view physical = text.substr(start, end - start);
        if (!physical.empty() && physical.back() == '\r')
            physical.remove_suffix(1);
        // Empty lines are counted although they are dropped, so numbers agree with what an editor
        // shows.
        ++number;
        start = end + 1;
        const bool folded = !physical.empty() && (physical[0] == ' ' || physical[0] == '\t');
        // Exactly one leading blank is removed: "SUMMARY:Ab" followed by " cd" becomes
        // "SUMMARY:Abcd" and keeps the first line's number. With nothing before it to extend, an
        // indented line is stored as it stands.
        if (folded && !lines.empty()) {
            lines.back().text.append(physical.substr(1));
        } else if (joinNext && !lines.empty()) {
            lines.back().text.pop_back();  // the soft line break "="
            lines.back().text.append(physical);
        } else if (!physical.empty()) {
            lines.push_back({std::string(physical), number});
        }
        // Worked out again from the joined text after each physical line, since a continuation may
        // itself end in "=".
        joinNext = !lines.empty() && continuesQuotedPrintable(lines.back().text);
    }
    return lines;
}

}  // namespace zorvel::datesio
