#pragma once

// The tabs of the settings window, stored by name under "settingsTab", and
// how the sidebar shows them: title, symbol and tint, in three groups.
//
// A stored name that names no tab reads as General and stays stored until
// the user chooses a tab.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace quillet {

enum class SettingsTab {
    general,     // "general"
    appearance,  // "appearance"
    calendars,   // "calendars"
    reminders,   // "reminders"
    newEvents,   // "newEvents"
    about,       // "about"
};

inline constexpr std::array<SettingsTab, 6> allSettingsTabs{SettingsTab::general,   SettingsTab::appearance,
                                                            SettingsTab::calendars, SettingsTab::reminders,
                                                            SettingsTab::newEvents, SettingsTab::about};

// The preference that keeps the tab.
inline constexpr const char* kSettingsTabKey = "settingsTab";

// The stored name of a tab.
QString rawValue(SettingsTab tab);
// The tab stored as exactly `raw` (letter case included); none otherwise.
std::optional<SettingsTab> settingsTabFromRawValue(const QString& raw);

// "General", "Appearance", "Calendars", "Reminders", "New Events", "About".
QString title(SettingsTab tab);
// The symbol of its icon: "gearshape.fill", "paintpalette.fill",
// "calendar", "checklist", "sparkles", "info.circle.fill".
QString systemImage(SettingsTab tab);
// The icon's tint: gray, blue, red, orange, purple, gray.
QColor tint(SettingsTab tab);

// The sidebar's groups: General and Appearance; Calendars, Reminders and
// New Events; About.
const QList<QList<SettingsTab>>& settingsTabGroups();

// The tab the window shows for a stored value: its tab when it names one,
// General otherwise.
SettingsTab shownSettingsTab(const std::optional<QString>& stored);

// The tab as the settings split view lists it: {pane, title, systemImage, tint}.
QVariantMap sidebarEntry(SettingsTab tab);

}  // namespace quillet
