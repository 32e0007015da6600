/*
 * Holds the fallback preference values in one table and hands them to a `Defaults` object as a
 * single map.
 */
#include "calendar/PreferenceDefaults.h"

#include "platform/defaults/Defaults.h"

#include <QVariantMap>

namespace quillet {

const std::vector<std::pair<QString, QVariant>>& registeredDefaultValues() {
    // Built on the first call and kept for the process. The vector keeps the order of the rows,
    // which the map in registerDefaults loses, since QVariantMap sorts by key.
    static const std::vector<std::pair<QString, QVariant>> values = {
        {QString(prefs::menuBarStyle), QStringLiteral("date")},
        {QString(prefs::openMeetingsInApps), true},
        {QString(prefs::showsMeetingAlerts), true},
        {QString(prefs::defaultDurationMinutes), qlonglong(60)},
        {QString(prefs::useAppleIntelligence), true},
        {QString(prefs::showReminders), true},
        {QString(prefs::highlightsSelectedWeek), true},
        {QString(prefs::keepsStateMinutes), qlonglong(2)},
        {QString(prefs::panelTheme), QStringLiteral("glass")},
        {QString(prefs::panelMode), QStringLiteral("system")},
    };
    return values;
}

void registerDefaults(Defaults& defaults) {
    QVariantMap map;
    for (const auto& [key, value] : registeredDefaultValues()) {
        // Inserting a key again would silently replace its first value; debug builds stop here
        // instead.
        Q_ASSERT_X(!map.contains(key), "registerDefaults", "a key is registered twice");
        map.insert(key, value);
    }
    defaults.registerDefaults(map);
}

}  // namespace quillet
