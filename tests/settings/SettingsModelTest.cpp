// The settings model over real preferences: the tab it shows and stores,
// the sidebar it lists, its light or dark look, the General tab's
// preferences (the menu-bar style with its footer, the kept state, the
// switches), what the recorders and the menu-bar preview are given, and the
// keep-state choices' labels.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

#include "app/tray/StatusIcon.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/app/FakeTime.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "settings/SettingsModel.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

// Checks the settings model in both directions: a test writes a preference and reads the model, or
// calls a setter and reads the preference back. The fixture holds a preferences file in the test
// configuration home and a model with no other services; tests that need an appearance, shortcuts
// or a clock build a second model over the same preferences. Signal spies count the changes the
// model announces. A rule shared by the tab, the menu-bar style and the kept state is that a
// stored value the model does not know is shown as something sensible and stays stored until a
// setter accepts a choice.
class SettingsModelTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the model already exists when the defaults
    // are registered. What the tests read from it comes later and sees them, such as 2 minutes for
    // the kept state.
    SettingsModelTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
    }

    // Declared before the model, which is built from it. Members are constructed in this order and
    // destroyed in reverse, so the preferences outlive the model that reads them.
    Defaults defaults;
    SettingsModel model{SettingsModel::Services{defaults}};
};

TEST_F(SettingsModelTest, TheTabShownAndTheTextStored) {
    // An empty optional stands for a key that is removed, which is not the same as a stored text
    // the model does not know. Both are shown as general, and the last check in the loop tells
    // them apart. "About" with a capital is such an unknown text, since names are matched by case.
    const struct {
        std::optional<QString> stored;
        QString shown;
    } cases[] = {
        {std::nullopt, QStringLiteral("general")},
        {QStringLiteral("about"), QStringLiteral("about")},
        {QStringLiteral("general"), QStringLiteral("general")},
        {QStringLiteral("calendars"), QStringLiteral("calendars")},
        {QStringLiteral("newEvents"), QStringLiteral("newEvents")},
        {QStringLiteral("appearance"), QStringLiteral("appearance")},
        {QStringLiteral("About"), QStringLiteral("general")},
        {QStringLiteral("weather"), QStringLiteral("general")},
    };
    for (const auto& c : cases) {
        if (c.stored) defaults.setValue(QStringLiteral("settingsTab"), *c.stored);
        else defaults.remove(QStringLiteral("settingsTab"));
        EXPECT_EQ(model.tab(), c.shown) << c.stored.value_or(QStringLiteral("none")).toStdString();
        // Reading changes nothing that is stored.
        EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), c.stored);
    }
}

TEST_F(SettingsModelTest, ChoosingATabStoresItAndOnlyTabsCanBeChosen) {
    QSignalSpy changed(&model, &SettingsModel::tabChanged);
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("About"));
    // The signal follows the stored text, not the tab on show: general was shown before this write
    // and is still shown after it, and yet one change is announced.
    EXPECT_EQ(changed.count(), 1);
    // General is what shows: choosing it again leaves the stored text.
    model.setTab(QStringLiteral("general"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("About"));
    // What names no tab is not stored.
    model.setTab(QStringLiteral("nonsense"));
    model.setTab(QStringLiteral("ABOUT"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("About"));
    model.setTab(QStringLiteral("about"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("about"));
    EXPECT_EQ(model.tab(), QStringLiteral("about"));
    model.setTab(QStringLiteral("general"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("general"));
    // The three are the outside write of "About" and the two accepted choices, "about" and then
    // "general". Choosing general while it was already shown and the two refused names added none.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(SettingsModelTest, TheSidebarListsTheSixTabsInTheirGroups) {
    const QVariantList groups = model.sidebar();
    // The sizes are asserted, not just expected, because the lines below index into the groups; a
    // shorter list has to end the test here.
    ASSERT_EQ(groups.size(), 3);
    ASSERT_EQ(groups[0].toList().size(), 2);
    ASSERT_EQ(groups[1].toList().size(), 3);
    ASSERT_EQ(groups[2].toList().size(), 1);
    QStringList stores;
    for (const QVariant& entry : groups[1].toList()) stores << entry.toMap().value("pane").toString();
    EXPECT_EQ(stores, (QStringList{"calendars", "reminders", "newEvents"}));
    const QVariantMap general = groups[0].toList()[0].toMap();
    const QVariantMap appearance = groups[0].toList()[1].toMap();
    const QVariantMap about = groups[2].toList()[0].toMap();
    EXPECT_EQ(appearance.value("pane").toString(), QStringLiteral("appearance"));
    EXPECT_EQ(appearance.value("title").toString(), QStringLiteral("Appearance"));
    EXPECT_EQ(appearance.value("systemImage").toString(), QStringLiteral("paintpalette.fill"));
    EXPECT_EQ(general.value("pane").toString(), QStringLiteral("general"));
    EXPECT_EQ(general.value("title").toString(), QStringLiteral("General"));
    EXPECT_EQ(general.value("systemImage").toString(), QStringLiteral("gearshape.fill"));
    EXPECT_EQ(about.value("pane").toString(), QStringLiteral("about"));
    EXPECT_EQ(about.value("systemImage").toString(), QStringLiteral("info.circle.fill"));
}

TEST_F(SettingsModelTest, DarkFollowsTheDesktopsAppearance) {
    EXPECT_FALSE(model.darkMode()) << "without an appearance: light";
    Appearance appearance(&defaults);
    // Storing the light scheme before the second model is built gives it a known start, so the
    // later switch to dark is exactly one change.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
    // The services are given by position. The two nulls leave out the shortcuts and the reminders
    // so that the appearance lands in the fourth place.
    SettingsModel followed(SettingsModel::Services{defaults, nullptr, nullptr, &appearance});
    EXPECT_FALSE(followed.darkMode());
    QSignalSpy changed(&followed, &SettingsModel::darkModeChanged);
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    EXPECT_TRUE(followed.darkMode());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsModelTest, FollowsAndWritesThePreferences) {
    QSignalSpy style(&model, &SettingsModel::menuBarStyleChanged);
    QSignalSpy switches(&model, &SettingsModel::switchesChanged);

    EXPECT_EQ(model.menuBarStyle(), QStringLiteral("date"));
    model.setMenuBarStyle(QStringLiteral("nextEvent"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("nextEvent"));
    EXPECT_EQ(style.count(), 1);
    // A style that is not offered is refused by the setter, so the earlier choice stays. Written
    // straight into the preferences, as two lines below, the same text does get stored and has to
    // be dealt with on reading.
    model.setMenuBarStyle(QStringLiteral("weather"));
    EXPECT_EQ(model.menuBarStyle(), QStringLiteral("nextEvent"));
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("weather"));
    EXPECT_EQ(model.menuBarStyle(), QStringLiteral("date"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("weather"))
        << "a foreign value is read as the default, not written over";
    const QVariantList styles = SettingsModel::menuBarStyles();
    ASSERT_EQ(styles.size(), 2);
    EXPECT_EQ(styles[0].toMap().value("value").toString(), QStringLiteral("date"));
    EXPECT_EQ(styles[0].toMap().value("title").toString(), QStringLiteral("Date"));
    EXPECT_EQ(styles[1].toMap().value("value").toString(), QStringLiteral("nextEvent"));
    EXPECT_EQ(styles[1].toMap().value("title").toString(), QStringLiteral("Date and next event"));

    // Every switch is on with nothing stored, and only the offered keys are written.
    for (const QString& key : SettingsModel::switchKeys()) EXPECT_TRUE(model.switches().value(key).toBool()) << key.toStdString();
    // The result tells whether the key is one of the offered switches: true here, and false below
    // for panelSize, which is then not stored at all.
    EXPECT_TRUE(model.setSwitch(QStringLiteral("showsMeetingAlerts"), false));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), false);
    EXPECT_FALSE(model.switches().value(QStringLiteral("showsMeetingAlerts")).toBool());
    // A lower bound, because what matters is that the change was announced, not how many signals
    // it took.
    EXPECT_GE(switches.count(), 1);
    EXPECT_FALSE(model.setSwitch(QStringLiteral("panelSize"), true));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelSize")));
    // A foreign value reads as on.
    defaults.setValue(QStringLiteral("highlightsSelectedWeek"), QStringLiteral("no"));
    EXPECT_TRUE(model.switches().value(QStringLiteral("highlightsSelectedWeek")).toBool());
}

TEST_F(SettingsModelTest, AUsersStyleIsStoredOverAForeignValueAndTheFooterFollowsTheStyle) {
    EXPECT_EQ(model.menuBarFooter(), QString()) << "no footer under the date alone";
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("nextEvent"));
    EXPECT_EQ(model.menuBarFooter(), QStringLiteral("Your next event appears two hours before it starts."));
    // A foreign value reads as the date: no footer, and choosing the date
    // (the style it reads as) stores it.
    defaults.setValue(QStringLiteral("menuBarStyle"), 7);
    // A number where a text belongs is treated like an unknown text, and the footer follows the
    // style as read, not the value as stored.
    EXPECT_EQ(model.menuBarStyle(), QStringLiteral("date"));
    EXPECT_EQ(model.menuBarFooter(), QString());
    // The style differs from the tab here. Choosing general while it is shown leaves a foreign tab
    // text alone, but choosing the date while it is shown replaces the foreign 7, so the setter
    // cannot merely compare with what the model shows.
    model.setMenuBarStyle(QStringLiteral("date"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
}

TEST_F(SettingsModelTest, TheKeptStateReadsTheStoredMinutesAndStoresOnlyAChoice) {
    const struct {
        QVariant stored;  // invalid: nothing stored
        // 64 bits wide, because one row stores 1 << 40, which an int could not hold; it has to
        // come back whole.
        qint64 shown;
    } cases[] = {
        {QVariant(), 2},
        {QVariant(0), 0},
        {QVariant(60), 60},
        // A whole number that is no choice is itself: the picker shows none.
        {QVariant(10), 10},
        {QVariant(-1), -1},
        {QVariant(qlonglong(1) << 40), qlonglong(1) << 40},
        // Another type reads as the default.
        {QVariant(QStringLiteral("5")), 2},
        {QVariant(true), 2},
        {QVariant(2.5), 2},
    };
    for (const auto& c : cases) {
        if (c.stored.isValid()) defaults.setValue(QStringLiteral("keepsStateMinutes"), c.stored);
        else defaults.remove(QStringLiteral("keepsStateMinutes"));
        EXPECT_EQ(model.keepsStateMinutes(), c.shown) << c.stored.toString().toStdString();
        // With the key removed, value() falls back to 2, so the row without a stored value expects
        // 2 here instead of an invalid variant.
        EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), c.stored.isValid() ? c.stored : QVariant(qlonglong(2)))
            << "reading writes nothing";
    }

    QSignalSpy changed(&model, &SettingsModel::keepsStateMinutesChanged);
    model.setKeepsStateMinutes(0);
    EXPECT_EQ(defaults.intValue(QStringLiteral("keepsStateMinutes")), 0);
    EXPECT_EQ(changed.count(), 1);
    // None of these is among the six offered choices, and the last lies beyond the range of a
    // 32-bit int. The 0 chosen just before has to remain after each of them.
    for (const qint64 refused : {qint64(10), qint64(-1), qint64(3), qint64(1) << 32}) {
        model.setKeepsStateMinutes(refused);
        EXPECT_EQ(defaults.intValue(QStringLiteral("keepsStateMinutes")), 0) << refused;
    }
    // A choice over a foreign value stores it.
    defaults.setValue(QStringLiteral("keepsStateMinutes"), QStringLiteral("soon"));
    // The foreign "soon" already reads as 2, so this choice equals what is shown and must be
    // stored all the same.
    model.setKeepsStateMinutes(2);
    EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), QVariant(qlonglong(2)));
    // Needed beside the check above: value() would also give 2 from the fallback if the setter had
    // merely removed the key.
    EXPECT_TRUE(defaults.hasStoredValue(QStringLiteral("keepsStateMinutes")));

    const QVariantList choices = SettingsModel::keepStateChoices();
    ASSERT_EQ(choices.size(), 6);
    QStringList titles;
    for (const QVariant& choice : choices) {
        const QVariantMap map = choice.toMap();
        // Ties the two functions together: the title listed for a value is the label made for that
        // value, so the picker and other users of the label cannot drift apart.
        EXPECT_EQ(map.value(QStringLiteral("title")).toString(),
                  SettingsModel::keepStateLabel(map.value(QStringLiteral("value")).toInt()));
        titles << map.value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(titles, (QStringList{"Immediately", "1 min", "2 min", "5 min", "15 min", "1 hr"}));
}

TEST_F(SettingsModelTest, TheRecordersReachTheProgramsShortcutsAndThePreviewTheClocksDay) {
    EXPECT_EQ(model.globalShortcuts(), nullptr);
    GlobalShortcuts shortcuts(&defaults);
    // A clock that moves only when told to, set to noon UTC on 4 March 2026, so the expected day
    // does not depend on when the test runs.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc())};
    SettingsModel withServices(SettingsModel::Services{defaults, &shortcuts, nullptr, nullptr, &time});
    EXPECT_EQ(withServices.globalShortcuts(), &shortcuts);
    // The expected value comes from the free function of the same name, given the same instant and
    // calendar context. The test therefore holds whatever the calendar in use makes of that day.
    EXPECT_EQ(withServices.statusIconDay(),
              statusIconDay(time.now(), format::CalendarContext::current()));
    // A day later the same model has to give the new day, so a value worked out once at
    // construction would fail here.
    time.advance(std::chrono::hours(24));
    EXPECT_EQ(withServices.statusIconDay(), statusIconDay(time.now(), format::CalendarContext::current()));
}

TEST(KeepStateLabel, ImmediatelyThenShortDurations) {
    // The list fixes both the choices and their order. The 90 minutes in the table below are not
    // offered; they show that the label also handles hours with minutes left over, 90 being 1 hour
    // and 30 minutes.
    EXPECT_EQ(SettingsModel::keepStateOptions(), (QList<int>{0, 1, 2, 5, 15, 60}));
    const struct {
        const char* locale;
        int minutes;
        const char* label;
    } cases[] = {
        {"en_US", 0, "Immediately"},
        {"en_US", 1, "1 min"},
        {"en_US", 2, "2 min"},
        {"en_US", 5, "5 min"},
        {"en_US", 15, "15 min"},
        {"en_US", 60, "1 hr"},
        {"en_US", 90, "1 hr, 30 min"},
        {"de_DE", 1, "1 Min."},
        {"de_DE", 2, "2 Min."},
        {"de_DE", 5, "5 Min."},
        {"de_DE", 15, "15 Min."},
        {"de_DE", 60, "1 Std."},
        {"de_DE", 90, "1 Std., 30 Min."},
    };
    for (const auto& c : cases) {
        // The locale is passed explicitly, so the German rows do not depend on the locale the test
        // runs in. Without that argument the label uses the user's locale, as the last check does.
        EXPECT_EQ(SettingsModel::keepStateLabel(c.minutes, QString::fromLatin1(c.locale)), QString::fromUtf8(c.label))
            << c.locale << " " << c.minutes;
    }
    // The user's locale (en_US in the tests).
    EXPECT_EQ(SettingsModel::keepStateLabel(15), QStringLiteral("15 min"));
}

}  // namespace
}  // namespace quillet
