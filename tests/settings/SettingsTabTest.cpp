// The settings tabs: their stored names, how a stored text reads, their
// looks in the sidebar and its groups.

#include <gtest/gtest.h>

#include "settings/SettingsTab.h"

namespace quillet {
namespace {

// Fixes both the order of allSettingsTabs and the spelling each tab is stored under. If a spelling
// changed, a tab already stored in someone's preferences would name no tab any more and the window
// would fall back to General. The second loop takes each name back through
// settingsTabFromRawValue, so the two directions can't drift apart.
TEST(SettingsTab, StoredNamesInOrder) {
    QStringList names;
    for (const SettingsTab tab : allSettingsTabs) names << rawValue(tab);
    EXPECT_EQ(names, (QStringList{"general", "appearance", "calendars", "reminders", "newEvents", "about"}));
    for (const SettingsTab tab : allSettingsTabs) EXPECT_EQ(settingsTabFromRawValue(rawValue(tab)), tab);
}

TEST(SettingsTab, AStoredTextReadsAsItsTabOrAsGeneral) {
    const struct {
        std::optional<QString> stored;
        std::optional<SettingsTab> tab;  // what the text names
        SettingsTab shown;               // what the window shows for it
    } cases[] = {
        {std::nullopt, std::nullopt, SettingsTab::general},
        {QStringLiteral("general"), SettingsTab::general, SettingsTab::general},
        {QStringLiteral("about"), SettingsTab::about, SettingsTab::about},
        // Only the exact names.
        {QStringLiteral("About"), std::nullopt, SettingsTab::general},
        {QStringLiteral("ABOUT"), std::nullopt, SettingsTab::general},
        {QStringLiteral("newevents"), std::nullopt, SettingsTab::general},
        {QStringLiteral(" about"), std::nullopt, SettingsTab::general},
        {QStringLiteral("about "), std::nullopt, SettingsTab::general},
        {QStringLiteral(""), std::nullopt, SettingsTab::general},
        {QStringLiteral("sounds"), std::nullopt, SettingsTab::general},
    };
    for (const auto& c : cases) {
        const std::string what = c.stored ? '"' + c.stored->toStdString() + '"' : "nothing";
        // settingsTabFromRawValue needs a text, so the case with nothing stored is answered here
        // as no tab, while shownSettingsTab takes the optional itself. For "About" the first gives
        // no tab and the second General, not About.
        EXPECT_EQ(c.stored ? settingsTabFromRawValue(*c.stored) : std::nullopt, c.tab) << what;
        EXPECT_EQ(shownSettingsTab(c.stored), c.shown) << what;
    }
}

TEST(SettingsTab, TitlesSymbolsAndTints) {
    const struct {
        SettingsTab tab;
        const char* title;
        const char* symbol;
        QColor tint;
    } cases[] = {
        {SettingsTab::general, "General", "gearshape.fill", QColor(0x8e, 0x8e, 0x93)},
        {SettingsTab::appearance, "Appearance", "paintpalette.fill", QColor(0x00, 0x7a, 0xff)},
        {SettingsTab::calendars, "Calendars", "calendar", QColor(0xff, 0x3b, 0x30)},
        {SettingsTab::reminders, "Reminders", "checklist", QColor(0xff, 0x95, 0x00)},
        {SettingsTab::newEvents, "New Events", "sparkles", QColor(0xaf, 0x52, 0xde)},
        {SettingsTab::about, "About", "info.circle.fill", QColor(0x8e, 0x8e, 0x93)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(title(c.tab), QString::fromUtf8(c.title));
        EXPECT_EQ(systemImage(c.tab), QString::fromUtf8(c.symbol));
        // General and About share one grey, so a tint alone doesn't tell which tab is meant; the
        // title is added to the message for that.
        EXPECT_EQ(tint(c.tab), c.tint) << c.title;
        // The map carries the same facts under text keys. A missing key gives an invalid value
        // that converts to an empty text without any error, so each key is checked by what it
        // holds.
        const QVariantMap entry = sidebarEntry(c.tab);
        EXPECT_EQ(entry.value("pane").toString(), rawValue(c.tab));
        EXPECT_EQ(entry.value("title").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(entry.value("systemImage").toString(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(entry.value("tint").value<QColor>(), c.tint);
    }
}

TEST(SettingsTab, ThreeGroups) {
    using T = SettingsTab;
    // Order counts within a group and between groups. The sidebar shows the grouping as a row's
    // top inset: 0 for Appearance inside the first group, 12 for About, which opens the third.
    EXPECT_EQ(settingsTabGroups(), (QList<QList<T>>{{T::general, T::appearance},
                                                    {T::calendars, T::reminders, T::newEvents},
                                                    {T::about}}));
}

}  // namespace
}  // namespace quillet
