#include "daypage/link_bars.h"

#include <functional>

#include "common/byte_reader.h"
#include "common/cp1251.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/values.h"
#include "daypage/screen_metrics.h"
#include "daypage/tv_listing.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// The reader of "mylinks.txt", fed one byte at a time. A link is complete at the LF that
// follows its title's CR; anything else keeps the collected text, which is why an LF-only file
// yields no link and a cut line runs on into the next one.
class LinksReader {
  public:
    using Sink = std::function<void(const std::string& pageLine)>;

    explicit LinksReader(Sink sink) : sink_(std::move(sink)) {}

    void feed(char c) {
        if (inComment_) {
            inComment_ = c != '\n';
            return;
        }
        switch (c) {
            case '\t':
                takeAddress();
                break;
            case ' ':
                blank();
                break;
            case '\r':
                takeTitle();
                break;
            case '\n':
                lineEnd();
                break;
            case '#':
                inComment_ = true;
                break;
            default:
                token_ += c;
        }
    }

  private:
    void takeAddress() {
        if (expectAddress_ && !token_.empty()) {
            address_.swap(token_);
            token_.clear();
            expectAddress_ = false;
        }
    }

    void takeTitle() {
        if (!token_.empty()) {
            title_.swap(token_);
            token_.clear();
        }
    }

    void blank() {
        if (token_.empty())
            return;
        if (expectAddress_)
            takeAddress();
        else
            token_ += ' ';
    }

    void lineEnd() {
        if (address_.empty() || title_.empty())
            return;
        sink_((firstLink_ ? "" : "<br>") + std::string("<a href='") + cp1251ToUtf8(address_) +
              "' class='MyLinks'>" + toUpperRu(cp1251ToUtf8(title_)) + "</a>");
        firstLink_ = false;
        address_.clear();
        title_.clear();
        expectAddress_ = true;
    }

    Sink sink_;
    std::string token_;
    std::string address_;
    std::string title_;
    bool firstLink_ = true;
    bool expectAddress_ = true;
    bool inComment_ = false;
};

void writeBarLinks(RunState& rs) {
    const std::string content = rs.ContentBase;
    const std::string gap = "&nbsp;&nbsp;&nbsp;&nbsp;";
    rs.page("<a href='" + content + "searchall.htm' class='links'>ПОИСК В СЕТИ</a>" + gap);
    rs.page("<a href='" + content + "pagerfrm.htm' class='links'>ПЕЙДЖЕРГЕЙТ</a>" + gap);
    rs.page("<a href='" + content + "bestpage.htm' class='links'>ССЫЛКА ДНЯ</a>" + gap);
    rs.page("<a href='" + content + "goroscope.htm' class='links'>ГОРОСКОП</a>" + gap);
    rs.page("<a href='" + rs.config.get("NavigatePrefix") + rs.config.get("WeatherStationBase") +
            rs.settings.text(SettingKey::WeatherURL) + ".html' class='links'>ПОГОДА</a>" + gap);
    rs.page("<a href='" + content + "kitchenfrm.htm' class='links'>КУХНЯ</a>" + gap);
    rs.page("<a href='file:///" + rs.AppDir + "mylinks.htm' class='links'>МОИ ССЫЛКИ</a>" + gap);
    rs.page("<a href='mailto:' class='links'>СОЗДАТЬ СООБЩЕНИЕ</a>");
}

// The links file of the folder; on a case-sensitive file system any letter case is accepted,
// as on the system the file names come from.
std::filesystem::path linksFile(const std::string& folder) {
    const std::filesystem::path exact = folder + "mylinks.txt";
    if (plainFileExists(exact))
        return exact;
    if (auto found = findCaseInsensitive(folder, "mylinks.txt"))
        return *found;
    return exact;
}

}  // namespace

void DownLinks(RunState& rs) {
    try {
        rs.log("Вывод ссылок внизу экрана");
        // Worked out first so that a bad resolution setting fails before the font setting.
        ScreenWidth(rs);
        const bool fontWrapping = rs.settings.is(SettingKey::UserFontSize, 0);
        const int fontSize = BaseFontSize(rs);
        rs.page("</td><tr>");
        const bool top = rs.settings.isOn(SettingKey::InternalPicture);
        rs.page(std::string("<td width='100%' colspan='2' valign='") + (top ? "top" : "bottom") +
                "' align='center'>");
        if (rs.settings.is(SettingKey::ListTVPlace, 0)) {
            rs.page("</strong>");
            TakeListTV(rs, rs.PageFile);
        }
        rs.page("<p align='Center' class='links'><strong>");
        if (fontWrapping)
            rs.page("<font size='" + std::to_string(fontSize) + "'>");
        writeBarLinks(rs);
        if (fontWrapping)
            rs.page("</font>");
        rs.page("</strong></p>");
        rs.page("</td></tr>");
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "DownLinks"));
    }
}

void TakeLinks(RunState& rs, const std::string& folder) {
    try {
        rs.log("Попытка открыть файл для считывания ссылок: " + folder + "mylinks.txt");
        const std::filesystem::path file = linksFile(folder);
        if (!plainFileExists(file)) {
            rs.page("<a href='file:///" + folder + "mylinks.htm' class='MyLinks'>МОИ ССЫЛКИ</a>");
            return;
        }
        ByteReader reader(file);
        LinksReader links([&rs](const std::string& line) { rs.page(line); });
        for (int c = reader.get(); c != ByteReader::kEnd; c = reader.get())
            links.feed(static_cast<char>(c));
        rs.log("Конец считывания ссылок.");
    } catch (const std::exception& caught) {
        rs.log(errorLine(toRuntimeError(caught), "TakeLinks"));
    }
}

std::vector<std::string> LinkLinesFromBytes(std::string_view bytes) {
    std::vector<std::string> lines;
    LinksReader links([&lines](const std::string& line) { lines.push_back(line); });
    for (const char c : bytes)
        links.feed(c);
    return lines;
}

}  // namespace zorvel
