#include "run/ini_file.h"

#include <cstdio>
#include <utility>

#include "common/cp1251.h"

namespace zorvel {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at pos, 0 when it is not one.
std::size_t validSequence(std::string_view s, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (pos + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

}  // namespace

IniFile IniFile::parse(std::string_view content) {
    IniFile file;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view raw = content.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        pos = end + 1;
        Line line{std::string(raw), {}, {}};
        const std::string_view stripped = trim(raw);
        const std::size_t eq = raw.find('=');
        if (!stripped.empty() && stripped.front() != '#' && stripped.front() != ';' &&
            eq != std::string_view::npos && !trim(raw.substr(0, eq)).empty()) {
            line.key = std::string(trim(raw.substr(0, eq)));
            line.value = unescape(raw.substr(eq + 1));
        }
        file.append(std::move(line));
    }
    return file;
}

void IniFile::append(Line line) {
    if (!line.key.empty())
        firstLine_.try_emplace(toLowerRu(line.key), lines_.size());
    lines_.push_back(std::move(line));
}

const IniFile::Line* IniFile::find(std::string_view key) const {
    const auto found = firstLine_.find(toLowerRu(trim(key)));
    return found == firstLine_.end() ? nullptr : &lines_[found->second];
}

IniFile::Line* IniFile::find(std::string_view key) {
    return const_cast<Line*>(std::as_const(*this).find(key));
}

std::optional<std::string> IniFile::get(std::string_view key) const {
    if (const Line* line = find(key))
        return line->value;
    return std::nullopt;
}

void IniFile::set(std::string_view key, std::string_view value) {
    if (Line* line = find(key)) {
        line->value = std::string(value);
        line->raw = line->key + "=" + escape(value);
        return;
    }
    const std::string name(trim(key));
    append(Line{name + "=" + escape(value), name, std::string(value)});
}

std::string IniFile::serialize() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line.raw;
        out += '\n';
    }
    return out;
}

std::string IniFile::escape(std::string_view value) {
    std::string out;
    std::size_t pos = 0;
    while (pos < value.size()) {
        const auto c = static_cast<unsigned char>(value[pos]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else if (c >= 0x80) {
            const std::size_t length = validSequence(value, pos);
            if (length == 0) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                out += buffer;
            } else {
                out.append(value.substr(pos, length));
                pos += length;
                continue;
            }
        } else if ((c == ' ' || c == '\t') && (pos == 0 || pos + 1 == value.size())) {
            // Blanks at either end would be lost to the trimming of hand-edited lines.
            out += c == ' ' ? "\\x20" : "\\x09";
        } else {
            out += static_cast<char>(c);
        }
        ++pos;
    }
    return out;
}

std::string IniFile::unescape(std::string_view text) {
    text = trim(text);
    std::string out;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '\\' || pos + 1 >= text.size()) {
            out += text[pos];
            continue;
        }
        const char next = text[pos + 1];
        if (next == '\\') {
            out += '\\';
            ++pos;
        } else if (next == 'r') {
            out += '\r';
            ++pos;
        } else if (next == 'n') {
            out += '\n';
            ++pos;
        } else if (next == 'x' && pos + 3 < text.size() && hexDigit(text[pos + 2]) >= 0 &&
                   hexDigit(text[pos + 3]) >= 0) {
            out += static_cast<char>(hexDigit(text[pos + 2]) * 16 + hexDigit(text[pos + 3]));
            pos += 3;
        } else {
            out += '\\';
        }
    }
    return out;
}

}  // namespace zorvel
