#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "data/database_files.h"
#include "data/schema.h"
#include "form1_fixture.h"
#include "run/main_run.h"

namespace zorvel::settingsui::testing {
namespace {

namespace fs = std::filesystem;

struct Region {
    const char* code;
    const char* name;
    const char* centre;  // nullptr: Null in the table
};

// In no particular order; one name has an apostrophe, two regions have no centre.
const std::vector<Region> kRegions = {
    {"28440", "Свердловская область", "Екатеринбург"},
    {"27612", "Москва", nullptr},
    {"34560", "Волгоградская область", "Волгоград"},
    {"26063", "Ленинградская область", "Гатчина"},
    {"27515", "Ивановская область", "Иваново"},
    {"65578", "Кот-д'Ивуар", "Ямусукро"},
    {"28698", "Омская область", "Омск"},
    {"31960", "Приморский край", nullptr},
};

const QStringList kSorted = {"Волгоградская область",
                             "Ивановская область",
                             "Кот-д'Ивуар",
                             "Ленинградская область",
                             "Москва",
                             "Омская область",
                             "Приморский край",
                             "Свердловская область"};

class WeatherTest : public Form1Test {
  protected:
    // "main.dat" with these regions in this table order.
    void useRegions(const std::vector<Region>& regions) {
        useDataFiles();
        auto text = [](const char* value) {
            return value ? data::Value(std::string(value)) : data::Value();
        };
        data::TableContent calendar{&data::calendarTableSpec(),
                                    zorvel::testing::calendarTable().rows};
        data::TableContent weather{&data::weatherTableSpec(), {}};
        for (const Region& r : regions) {
            weather.rows.push_back(
                {text(r.code), text("-"), text(r.name), text("00"), text(r.centre)});
        }
        data::writeDatabaseFile(dataFiles.mainDb, dataFiles.workgroupId, {calendar, weather});
    }

    QComboBox* list() { return control<QComboBox>("lstWeather"); }
    QString centre() { return control<QLabel>("lblCenter")->text(); }
    QStringList entries() {
        QStringList all;
        for (int i = 0; i < list()->count(); ++i)
            all << list()->itemText(i);
        return all;
    }
};

TEST_F(WeatherTest, RegionsAreListedAlphabeticallyWhateverTheTableOrder) {
    std::vector<Region> reversed(kRegions.rbegin(), kRegions.rend());
    for (const auto& regions : {kRegions, reversed}) {
        useRegions(regions);
        open();
        EXPECT_EQ(entries(), kSorted);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WeatherTest, StoredPositionChoosesTheEntryAndShowsItsCentre) {
    struct Case {
        const char* index;
        const char* entry;
        const char* centre;
    };
    for (const Case c :
         {Case{"3", "Ленинградская область", "Областной центр - Гатчина"}, Case{"4", "Москва", ""},
          Case{"2", "Кот-д'Ивуар", "Областной центр - Ямусукро"}, Case{"-1", "", ""}}) {
        useRegions(kRegions);
        set("WeatherIndex", c.index);
        open();
        EXPECT_EQ(list()->currentText(), c.entry) << c.index;
        EXPECT_EQ(centre(), c.centre) << c.index;
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WeatherTest, WithoutAStoredPositionTheStoredStationIsChosen) {
    struct Case {
        const char* url;  // nullptr: none stored
        int position;
        const char* centre;
    };
    for (const Case c : {Case{nullptr, 1, "Областной центр - Иваново"},
                         Case{"28698", 5, "Областной центр - Омск"}, Case{"12345", -1, ""}}) {
        useRegions(kRegions);
        fs::remove(store.file());
        if (c.url)
            set("WeatherURL", c.url);
        open();
        EXPECT_EQ(list()->currentIndex(), c.position) << (c.url ? c.url : "none");
        EXPECT_EQ(centre(), c.centre);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WeatherTest, APositionTheListHasNotShowsTheOpenWeatherMessage) {
    struct Case {
        const char* index;
        const char* ending;
    };
    for (const Case c : {Case{"8", " - 380"}, Case{"27515", " - 380"}, Case{"-2", " - 380"},
                         Case{"abc", " - 13"}}) {
        useRegions(kRegions);
        platform.messages.clear();
        set("WeatherIndex", c.index);
        open();
        ASSERT_EQ(platform.messages.size(), 1u) << c.index;
        EXPECT_EQ(platform.messages[0].caption, "OpenWeather");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::kExclamation);
        EXPECT_TRUE(platform.messages[0].text.ends_with(c.ending)) << platform.messages[0].text;
        EXPECT_EQ(list()->currentIndex(), -1);
        EXPECT_EQ(list()->count(), 8);
        EXPECT_EQ(centre(), "");
    }
}

TEST_F(WeatherTest, MissingMainDatShowsBothMessagesAndStoringKeepsTheCode) {
    useRegions(kRegions);
    fs::remove(dataFiles.mainDb);
    set("WeatherURL", "26063");
    open();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, "Файл main.dat не найден.");
    EXPECT_EQ(platform.messages[0].caption, "Zorvel");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(platform.messages[1].caption, "OpenWeather");
    EXPECT_EQ(platform.messages[1].icon, MessageIcon::kExclamation);
    EXPECT_TRUE(platform.messages[1].text.ends_with(" - 3024")) << platform.messages[1].text;
    EXPECT_EQ(list()->count(), 0);

    form->SaveSettingsReg();
    EXPECT_EQ(stored("WeatherIndex"), "-1");
    EXPECT_EQ(stored("WeatherURL"), "26063");
    EXPECT_EQ(formLog(), "");
}

TEST_F(WeatherTest, ChoosingAndOkStoresPositionAndCodeForTheNextDayPage) {
    useRegions(kRegions);
    open();
    list()->setCurrentIndex(3);
    EXPECT_EQ(centre(), "Областной центр - Иваново") << "the label waits for Apply";
    control<QPushButton>("SaveSettings")->click();
    EXPECT_EQ(stored("WeatherIndex"), "3");
    EXPECT_EQ(stored("WeatherURL"), "26063");
    form.reset();
    rs.files.closeAll();

    RunState next(platform, store);
    Main(next, "");
    next.files.closeAll();
    const std::string page = zorvel::testing::readCp1251Lines(app() / "Zorvel.htm");
    EXPECT_NE(page.find("26063.html' class='links'>ПОГОДА</a>"), std::string::npos);
}

TEST_F(WeatherTest, ATypedNameIsFoundLiterallyApostropheIncluded) {
    useRegions(kRegions);
    set("WeatherIndex", "0");
    open();
    list()->setEditText("Кот-д'Ивуар");
    control<QPushButton>("Применить")->click();
    EXPECT_EQ(centre(), "Областной центр - Ямусукро");
    EXPECT_EQ(stored("WeatherIndex"), "-1") << "typed, not chosen";
    EXPECT_EQ(stored("WeatherURL"), "65578");
}

TEST_F(WeatherTest, ATextNamingNoRegionKeepsTheCodeAndEmptiesTheLabel) {
    for (const char* typed : {"Атлантида", "' OR '1'='1", ""}) {
        useRegions(kRegions);
        set("WeatherIndex", "3");
        set("WeatherURL", "26063");
        open();
        list()->setEditText(typed);
        form->SaveSettingsReg();
        EXPECT_EQ(stored("WeatherURL"), "26063") << typed;
        EXPECT_EQ(centre(), "") << typed;
        EXPECT_EQ(formLog(), "") << typed;
    }
}

}  // namespace
}  // namespace zorvel::settingsui::testing
