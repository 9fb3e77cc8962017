#include "daypage/tv_listing.h"

#include <functional>

#include "common/byte_reader.h"
#include "common/cp1251.h"
#include "common/errors.h"
#include "common/html_text.h"
#include "common/paths.h"
#include "common/values.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// The genre labels " х/ф ", " м/ф ", " т/ф " in windows-1251: the listing is processed in its
// own bytes so that character positions are byte positions.
constexpr std::string_view kFeatureFilm = " \xF5/\xF4 ";
constexpr std::string_view kCartoon = " \xEC/\xF4 ";
constexpr std::string_view kTvFilm = " \xF2/\xF4 ";

std::string_view genreLabel(std::string_view code) {
    if (code == "01")
        return kFeatureFilm;
    if (code == "09")
        return kCartoon;
    if (code == "02")
        return kTvFilm;
    return " ";
}

// Mid$ with 1-based positions: empty beyond the end.
std::string_view mid(std::string_view text, std::size_t position, std::size_t length) {
    if (position > text.size())
        return {};
    return text.substr(position - 1, length);
}

std::string_view midToEnd(std::string_view text, std::size_t position) {
    return mid(text, position, std::string_view::npos);
}

// A text the number conversions accept; truth words do not count as numbers here.
bool isNumeric(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        if (c != ' ' && c != '\t')
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "true")
        return false;
    try {
        toNumber(text);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

bool hasEnded(std::string_view endText, const DateTime& now) {
    const auto end = parseTime(endText);
    if (!end)
        throw RuntimeError(err::kTypeMismatch);
    // Programmes ending at 04:00 or earlier end after midnight and are never dropped.
    if (!(TimeOfDay{4, 0, 0} < *end))
        return false;
    const int minutesPast = (now.time.hour * 60 + now.time.minute) - (end->hour * 60 + end->minute);
    return minutesPast > 0;
}

std::string titleOf(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open != std::string_view::npos && open + 1 < line.size()) {
        // The character after the opening quote belongs to the title even when it is a quote.
        const std::size_t close = line.find('"', open + 2);
        std::string title(line.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
        if (!title.empty())
            return title;
    }
    const std::string_view rest = midToEnd(line, 17);
    return std::string(rest.substr(0, rest.find(':')));
}

// FormatTVLine on windows-1251 texts.
std::string formatProgramme(std::string_view line, std::string_view genre, const DateTime& now) {
    // The listing is outside text: whatever it holds shows as text, never as markup.
    const std::string start = escapeHtmlText(mid(line, 6, 5));
    if (hasEnded(mid(line, 12, 5), now))
        return {};
    std::string title = escapeHtmlText(titleOf(line));
    const bool high = toNumber(line.substr(0, 2)) >= 3;
    if (high)
        title = "<u>" + title + "</u>";
    const std::string shownStart = high ? "<b>" + start + "</b>" : start;
    if (genre.size() > 1) {
        return shownStart + std::string(genre) + "&quot" + (high ? "<u>" + title + "</u>" : title) +
               "&quot";
    }
    return shownStart + std::string(genre) + (high ? "<u>" + title + "</u>" : title);
}

// The listing reader, fed byte by byte or in pieces; its output goes to the sink as UTF-8 page
// text, one programme at a time.
class ListingReader {
  public:
    using Sink = std::function<void(const std::string& text)>;

    ListingReader(const DateTime& now, Sink sink) : now_(now), sink_(std::move(sink)) {}

    void feed(char c) {
        if (c == '\r') {
            if (!collected_.empty()) {
                current_.swap(collected_);
                collected_.clear();
            }
        } else if (c == '\n') {
            act(current_);
            current_.clear();
            collected_.clear();
        } else {
            collected_ += c;
        }
    }

    // The same as feeding each byte, with the text between line ends taken in one piece.
    void feed(std::string_view bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            // A plain loop: find_first_of calls memchr on the set for every byte.
            std::size_t end = pos;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            collected_.append(bytes.substr(pos, end - pos));
            if (end == bytes.size())
                break;
            feed(bytes[end]);
            pos = end + 1;
        }
    }

  private:
    void act(std::string_view line) {
        if (const auto date = parseDate(line)) {
            inToday_ = *date == now_.date;
            return;
        }
        if (!inToday_)
            return;
        if (isNumeric(line.substr(0, 4))) {
            programme(line);
        } else if (!line.empty() && line.front() != ';') {
            channel_ = escapeHtmlText(line);
            channelPending_ = true;
        }
    }

    void programme(std::string_view line) {
        if (line.substr(0, 2) == "00")
            return;
        const std::string text = formatProgramme(line, genreLabel(mid(line, 3, 2)), now_);
        if (text.empty())
            return;
        if (channelPending_) {
            sink_("<strong>" + cp1251ToUtf8(channel_) + "</strong>: " + cp1251ToUtf8(text) + ". ");
            channelPending_ = false;
        } else {
            sink_(cp1251ToUtf8(text) + ". ");
        }
    }

    DateTime now_;
    Sink sink_;
    std::string collected_;
    std::string current_;
    std::string channel_;
    bool inToday_ = false;
    bool channelPending_ = false;
};

// "~" at the start of the path stands for the home folder.
std::filesystem::path listingPath(RunState& rs) {
    std::string path = rs.settings.text(SettingKey::ListTVPath);
    if (path == "~" || path.starts_with("~/"))
        path = rs.platform.environment("HOME") + path.substr(1);
    return path;
}

void writeListing(RunState& rs, int pageFile, const std::filesystem::path& path) {
    ByteReader reader(path);
    rs.files.print(pageFile, "<p class='TODAYTEXT'><a href='" + rs.config.get("NavigatePrefix") +
                                 rs.config.get("TVGuideAddress") +
                                 "' class='TodayText' style='text-decoration: none'>");
    ListingReader listing(rs.platform.now(), [&rs, pageFile](const std::string& text) {
        rs.files.print(pageFile, text, LineEnd::kOpen);
    });
    try {
        for (std::string_view chunk = reader.chunk(); !chunk.empty(); chunk = reader.chunk())
            listing.feed(chunk);
    } catch (const std::exception&) {
        // A bad line ends the listing, but the paragraph opened above is still closed.
        rs.files.print(pageFile, "</p>");
        throw;
    }
    rs.files.print(pageFile, "</p>");
}

}  // namespace

std::string FormatTVLine(const std::string& line, const std::string& genre, const DateTime& now) {
    return cp1251ToUtf8(formatProgramme(utf8ToCp1251(line), utf8ToCp1251(genre), now));
}

std::string TVListingFromBytes(std::string_view bytes, const DateTime& now) {
    std::string text;
    ListingReader listing(now, [&text](const std::string& piece) { text += piece; });
    listing.feed(bytes);
    return text;
}

void TakeListTV(RunState& rs, int pageFile) {
    try {
        if (rs.settings.is(SettingKey::ListTV, 0))
            return;
        const std::filesystem::path path = listingPath(rs);
        if (!plainFileExists(path)) {
            rs.log("Не найден файл ListTV.dat. Выберите месторасположение файла с телепрограммой");
            return;
        }
        writeListing(rs, pageFile, path);
    } catch (const std::exception& caught) {
        const RuntimeError error = toRuntimeError(caught);
        rs.log("Ошибка при считывании телепрограммы: " + std::to_string(error.number()) + " -- " +
               error.description());
    }
}

}  // namespace zorvel
