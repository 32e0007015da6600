// The settings model over real preferences: the tab it shows and stores,
// the sidebar it lists, its light or dark look, the General tab's
// preferences and shortcuts, and the keep-state choices' labels.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "calendar/PreferenceDefaults.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "settings/SettingsModel.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

class SettingsModelTest : public testing::Test {
protected:
    SettingsModelTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
    }

    Defaults defaults;
    SettingsModel model{SettingsModel::Services{defaults}};
};

TEST_F(SettingsModelTest, TheTabShownAndTheTextStored) {
    const struct {
        std::optional<QString> stored;
        QString shown;
    } cases[] = {
        {std::nullopt, QStringLiteral("general")},
        {QStringLiteral("about"), QStringLiteral("about")},
        {QStringLiteral("general"), QStringLiteral("general")},
        {QStringLiteral("calendars"), QStringLiteral("general")},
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

TEST_F(SettingsModelTest, ChoosingATabStoresItAndOnlyListedTabsCanBeChosen) {
    QSignalSpy changed(&model, &SettingsModel::tabChanged);
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("calendars"));
    EXPECT_EQ(changed.count(), 1);
    // General is what shows: choosing it again leaves the stored text.
    model.setTab(QStringLiteral("general"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("calendars"));
    // A tab without a pane, or no tab at all, is not stored.
    model.setTab(QStringLiteral("reminders"));
    model.setTab(QStringLiteral("nonsense"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("calendars"));
    model.setTab(QStringLiteral("about"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("about"));
    EXPECT_EQ(model.tab(), QStringLiteral("about"));
    model.setTab(QStringLiteral("general"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("general"));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(SettingsModelTest, TheSidebarListsGeneralAndAboutInTheirGroups) {
    const QVariantList groups = model.sidebar();
    ASSERT_EQ(groups.size(), 2);
    ASSERT_EQ(groups[0].toList().size(), 1);
    ASSERT_EQ(groups[1].toList().size(), 1);
    const QVariantMap general = groups[0].toList()[0].toMap();
    const QVariantMap about = groups[1].toList()[0].toMap();
    EXPECT_EQ(general.value("pane").toString(), QStringLiteral("general"));
    EXPECT_EQ(general.value("title").toString(), QStringLiteral("General"));
    EXPECT_EQ(general.value("systemImage").toString(), QStringLiteral("gearshape.fill"));
    EXPECT_EQ(about.value("pane").toString(), QStringLiteral("about"));
    EXPECT_EQ(about.value("systemImage").toString(), QStringLiteral("info.circle.fill"));
}

TEST_F(SettingsModelTest, DarkFollowsTheDesktopsAppearance) {
    EXPECT_FALSE(model.darkMode()) << "without an appearance: light";
    Appearance appearance(&defaults);
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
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
    EXPECT_TRUE(model.setSwitch(QStringLiteral("showsMeetingAlerts"), false));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), false);
    EXPECT_FALSE(model.switches().value(QStringLiteral("showsMeetingAlerts")).toBool());
    EXPECT_GE(switches.count(), 1);
    EXPECT_FALSE(model.setSwitch(QStringLiteral("panelSize"), true));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelSize")));
    // A foreign value reads as on.
    defaults.setValue(QStringLiteral("highlightsSelectedWeek"), QStringLiteral("no"));
    EXPECT_TRUE(model.switches().value(QStringLiteral("highlightsSelectedWeek")).toBool());
}

TEST_F(SettingsModelTest, NamesTheShortcuts) {
    const QVariantList rows = model.shortcuts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Show or hide the panel"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Join the current meeting"));
    // Without global hot keys neither shortcut works.
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("keys")).toString(), QStringLiteral("None"));
}

TEST(KeepStateLabel, ImmediatelyThenShortDurations) {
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
        EXPECT_EQ(SettingsModel::keepStateLabel(c.minutes, QString::fromLatin1(c.locale)), QString::fromUtf8(c.label))
            << c.locale << " " << c.minutes;
    }
    // The user's locale (en_US in the tests).
    EXPECT_EQ(SettingsModel::keepStateLabel(15), QStringLiteral("15 min"));
}

}  // namespace
}  // namespace quillet
