#pragma once

// The preference keys of the program that have registered defaults, and the
// keys the calendar data reads. A key's name, type and default form a stored
// format shared by every reader of the preferences file: never rename one.

#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace quillet {

class Defaults;

namespace prefs {

// Registered defaults (see registerDefaults).
inline constexpr QLatin1String menuBarStyle{"menuBarStyle"};
inline constexpr QLatin1String openMeetingsInApps{"openMeetingsInApps"};
inline constexpr QLatin1String showsMeetingAlerts{"showsMeetingAlerts"};
inline constexpr QLatin1String defaultDurationMinutes{"defaultDurationMinutes"};
inline constexpr QLatin1String useAppleIntelligence{"useAppleIntelligence"};
inline constexpr QLatin1String showReminders{"showReminders"};
inline constexpr QLatin1String highlightsSelectedWeek{"highlightsSelectedWeek"};
inline constexpr QLatin1String keepsStateMinutes{"keepsStateMinutes"};
inline constexpr QLatin1String panelTheme{"panelTheme"};
inline constexpr QLatin1String panelMode{"panelMode"};

// Read and written by the calendar data; no registered default.
inline constexpr QLatin1String hiddenCalendarIDs{"hiddenCalendarIDs"};          // string list
inline constexpr QLatin1String defaultCalendarID{"defaultCalendarID"};          // string
inline constexpr QLatin1String hiddenReminderListIDs{"hiddenReminderListIDs"};  // string list
inline constexpr QLatin1String defaultReminderListID{"defaultReminderListID"};  // string

// Read by the language model (platform/model/LanguageModel.h, kServerUrlKey
// and kServerModelKey): "languageModelServerURL" and
// "languageModelServerModel", strings with no registered default on purpose;
// unset or empty, no model server is used and typed text is read by rules.

}  // namespace prefs

// The ten registered defaults in their order: the menu-bar style "date",
// meetings open in their apps, meeting alerts shown, 60-minute events, the
// language model allowed, reminders shown, the selected week highlighted,
// the panel's state kept for 2 minutes, the "glass" theme, the "system" mode.
// Booleans are bools, numbers integers, the rest strings.
const std::vector<std::pair<QString, QVariant>>& registeredDefaultValues();

// Registers the ten defaults with `defaults`. They live in memory only and
// never override a value the user stored; removing a stored value brings the
// default back. Called once at launch, before any store reads them.
void registerDefaults(Defaults& defaults);

}  // namespace quillet
