#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "form1_fixture.h"

namespace zorvel::settingsui::testing {
namespace {

// Which tab a control stands on, found through its parents.
int tabOf(QWidget* widget, QTabWidget* tabs) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const int index = tabs->indexOf(w);
        if (index >= 0)
            return index;
    }
    return -1;
}

QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    return {};
}

struct Expected {
    const char* name;
    int tab;
    const char* caption;  // nullptr: not checked
    bool enabled;
};

// Every named control with its tab, caption and state as the window is made.
const Expected kControls[] = {
    {"Check1", 0, "Показывать при первом запуске", true},
    {"Label13", 0,
     "Рекомендуется отключить при размещении  календаря на рабочем столе Active Desktop", true},
    {"Check2", 0, "Показывать при каждом запуске", true},
    {"Label14", 0, nullptr, true},
    {"Label12", 0, "Расположение информации на экране:", true},
    {"Option6", 0, "Слева", true},
    {"Option7", 0, "Справа", true},
    {"Label16", 0, "Предупреждать о моей дате за, дней:", true},
    {"txtReminder", 0, "1", true},
    {"chkFontSize", 0, "Ручная настройка размера шрифта (CSS)", true},
    {"chkResize", 0, "Растянуть картинку по размеру экрана", true},
    {"LogoCheck", 0, "Изменять logo.sys на календарь", true},
    {"chkDesktopPicture", 0, "Календарь — рисунок рабочего стола", true},
    {"lblDesktopPicture", 0, nullptr, true},
    {"Frame1", 0, "Картинка", true},
    {"optNoPicture", 0, "Без картинок", true},
    {"optInternal", 0, "Встроенная", true},
    {"optFullScreen", 0, "Полноэкранная", true},
    {"chkCenterWallpaper", 0, "по центру", false},
    {"Label1", 0, "Разрешение", true},
    {"Combo1", 0, nullptr, true},
    {"chkAutoResolution", 0, "Авто", true},
    {"Frame3", 0, "Оформление страницы", true},
    {"Option8", 0, "Фон по сезону", true},
    {"Option9", 0, "Черный фон", true},
    {"Option10", 0, "Только цвет", true},
    {"optTexture", 0, "Выбранная текстура", true},
    {"cmdColor", 0, "...", false},
    {"cmdTexture", 0, "...", false},
    {"chkLinksBottom", 0, "Ссылки внизу экрана", true},
    {"chkSafeMode", 0, "Без информации о дате", true},
    {"chkPictOnly", 0, "Только картинка", false},
    {"optTopDate", 0, "Вверху", false},
    {"optDownDate", 0, "Внизу", false},
    {"Image1", 1, nullptr, true},
    {"Frame2", 1, "Смена картинки", true},
    {"Drive1", 1, nullptr, true},
    {"Dir1", 1, nullptr, true},
    {"File1", 1, nullptr, false},
    {"chkNoRandom", 1, "Без повторов", true},
    {"Option1", 1, "Ежедневно", true},
    {"Option2", 1, "Еженедельно", true},
    {"Option3", 1, "Раз в месяц", true},
    {"Option4", 1, "Через дней", true},
    {"NumDays", 1, "10", true},
    {"Option5", 1, "Выбранная", true},
    {"Frame4", 2, nullptr, true},
    {"chkListTV", 2, "Показывать телепрограмму", true},
    {"cmdSelectListTVfile", 2, "...", true},
    {"optTVCenter", 2, "по центру", true},
    {"optTVDate", 2, "под датой", true},
    {"Label19", 2, "Погода:", true},
    {"lstWeather", 2, nullptr, true},
    {"lblCenter", 2, "", true},
    {"Data2", 2, nullptr, true},
    {"chkMonthOnScreen", 2, "Календарь на месяц", true},
    {"chkClock", 2, "Часы на экране", false},
    {"frmInfo1", 2, "Вывод информации на экран", false},
    {"chkDevis", 2, "Девиз дня", false},
    {"chkSun", 2, "Солнце (восход/заход, долгота дня)", false},
    {"chkMoon", 2, "Луна (день, восход/заход, состояние)", false},
    {"chkNames", 2, "Именинники", false},
    {"chkHoliday", 2, "Знаменательная дата", false},
    {"chkMyDate", 2, "Моя дата", false},
    {"chkFullText", 2, "Полный текст дня", false},
    {"chkDefault", 2, "Вернуть к исходному состоянию", false},
    {"frmPosition", 2, "Расположение информации", true},
    {"txtWidth", 2, "220", false},
    {"lblWidth", 2, "Ширина (50-500)", false},
    {"txtHeight", 2, "", false},
    {"lblHeight", 2, "Высота", false},
    {"txtLeft", 2, "", false},
    {"lblLeft", 2, "От левого края", false},
    {"txtTop", 2, "", false},
    {"lblTop", 2, "От верхнего края", false},
    {"Label18", 2, "Размер шрифта даты (1-3)", false},
    {"txtFDateSize", 2, "3", false},
    {"chkChangeSize", 2, "Не изменять исходные размеры", true},
    {"Label2", 3, "Календарь для рабочего стола :", true},
    {"lblVersion", 3, "", true},
    {"Label4", 3, "Автор идеи и реализация:", true},
    {"Label6", 3, "Адрес электронной почты:", true},
    {"Label7", 3, nullptr, true},
    {"Label8", 3, "Интернет-сервер:", true},
    {"Label9", 3, nullptr, true},
    {"Label10", 3, "Краткая характеристика программы:", true},
    {"Label11", 3, nullptr, true},
    {"Label3", 4, "День", true},
    {"txtDay", 4, "", true},
    {"Label15", 4, "Месяц", true},
    {"txtMonth", 4, "", true},
    {"Label17", 4, "Описание", true},
    {"txtDayDescription", 4, nullptr, true},
    {"Data1", 4, nullptr, true},
    {"cmdAddNew", 4, "Добавить", true},
    {"cmdDel", 4, "Удалить", true},
    {"cmdSave", 4, "Сохранить", true},
    {"SaveSettings", -1, "&ОК", true},
    {"Применить", -1, "&Применить", true},
    {"Cancel", -1, "От&мена", true},
};

// The window as it is made, before any load step.
TEST_F(Form1Test, EveryControlStandsOnItsTabWithItsCaptionAndState) {
    form = std::make_unique<Form1>(rs, dialogs);
    auto* tabs = control<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 5);
    const char* titles[] = {"Общие/оформление", "Выбор картинки", "Дополнительно...",
                            "О программе...", "Мои даты"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);
    for (const auto& c : kControls) {
        auto* widget = control<QWidget>(c.name);
        if (widget == nullptr)
            continue;
        EXPECT_EQ(tabOf(widget, tabs), c.tab) << c.name;
        if (c.caption != nullptr) {
            EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption)) << c.name;
        }
        EXPECT_EQ(widget->isEnabled(), c.enabled) << c.name;
    }
    // At least the drawn size; the fonts of the system may need more (form1_fit_test.cpp).
    EXPECT_GE(form->width(), 516);
    EXPECT_GE(form->height(), 360);
}

TEST_F(Form1Test, InitialSelectionsAndTooltips) {
    form = std::make_unique<Form1>(rs, dialogs);
    for (const char* name : {"Option1", "optNoPicture", "Option8", "optTVCenter"})
        EXPECT_TRUE(control<QAbstractButton>(name)->isChecked()) << name;
    for (const char* name : {"chkChangeSize", "chkDevis", "chkSun", "chkNames", "chkHoliday",
                             "chkMyDate", "chkDefault"})
        EXPECT_TRUE(control<QAbstractButton>(name)->isChecked()) << name;
    for (const char* name : {"chkMoon", "chkFullText", "Option6", "Option7"})
        EXPECT_FALSE(control<QAbstractButton>(name)->isChecked()) << name;
    EXPECT_TRUE(control<QWidget>("frmTopDownDate")->isHidden());
    EXPECT_TRUE(control<QPushButton>("SaveSettings")->isDefault());
    EXPECT_EQ(control<QWidget>("Применить")->toolTip(),
              "Сохранить параметры и сформировать календарь");
    EXPECT_EQ(control<QWidget>("chkMonthOnScreen")->toolTip(),
              "Показывать на Рабочем  столе календарь на месяц");
    EXPECT_EQ(control<QWidget>("Combo1")->toolTip(), "Выберите используемое разрешение экрана");
}

// Selecting one option of a group clears the others of that group only.
TEST_F(Form1Test, OptionGroupsAreExclusivePerFrame) {
    form = std::make_unique<Form1>(rs, dialogs);
    control<QAbstractButton>("Option9")->setChecked(true);
    control<QAbstractButton>("Option3")->setChecked(true);
    control<QAbstractButton>("Option6")->setChecked(true);
    EXPECT_TRUE(control<QAbstractButton>("Option9")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("Option8")->isChecked());
    EXPECT_TRUE(control<QAbstractButton>("Option3")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("Option1")->isChecked());
    EXPECT_TRUE(control<QAbstractButton>("optNoPicture")->isChecked());
    EXPECT_TRUE(control<QAbstractButton>("optTVCenter")->isChecked());
    control<QAbstractButton>("Option7")->setChecked(true);
    EXPECT_FALSE(control<QAbstractButton>("Option6")->isChecked());
}

}  // namespace
}  // namespace zorvel::settingsui::testing
