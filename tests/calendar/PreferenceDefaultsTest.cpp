// The ten registered defaults, over a real preferences file.

#include "calendar/PreferenceDefaults.h"

#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillet {
namespace {

// Checks that registered defaults answer reads without being saved, while values the user sets are
// written to the preferences file and outlive the object that set them. The tests share one path
// under the test config home, and each Defaults object gets registerDefaults before its first
// read. The first test depends on no file being at that path when it starts.
QString preferencesFile() { return test::configHome() + QStringLiteral("/quillet/preferences.json"); }

TEST(PreferenceDefaults, AFreshDomainReadsTheTenDefaults) {
    Defaults defaults(preferencesFile());
    registerDefaults(defaults);
    EXPECT_EQ(defaults.stringValue(prefs::menuBarStyle), QStringLiteral("date"));
    EXPECT_EQ(defaults.boolValue(prefs::openMeetingsInApps), true);
    EXPECT_EQ(defaults.boolValue(prefs::showsMeetingAlerts), true);
    EXPECT_EQ(defaults.intValue(prefs::defaultDurationMinutes), 60);
    EXPECT_EQ(defaults.boolValue(prefs::useAppleIntelligence), true);
    EXPECT_EQ(defaults.boolValue(prefs::showReminders), true);
    EXPECT_EQ(defaults.boolValue(prefs::highlightsSelectedWeek), true);
    EXPECT_EQ(defaults.intValue(prefs::keepsStateMinutes), 2);
    EXPECT_EQ(defaults.stringValue(prefs::panelTheme), QStringLiteral("glass"));
    EXPECT_EQ(defaults.stringValue(prefs::panelMode), QStringLiteral("system"));
    // Checked after the reads, so a read that saved its fallback value would be caught as well as
    // a registration that did.
    EXPECT_FALSE(defaults.domainExists()) << "defaults are never written";
    EXPECT_FALSE(QFile::exists(preferencesFile()));
}

TEST(PreferenceDefaults, AreTenDistinctKeysInTheirOrder) {
    QStringList keys;
    for (const auto& [key, value] : registeredDefaultValues()) keys << key;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("menuBarStyle"), QStringLiteral("openMeetingsInApps"),
                                 QStringLiteral("showsMeetingAlerts"), QStringLiteral("defaultDurationMinutes"),
                                 QStringLiteral("useAppleIntelligence"), QStringLiteral("showReminders"),
                                 QStringLiteral("highlightsSelectedWeek"), QStringLiteral("keepsStateMinutes"),
                                 QStringLiteral("panelTheme"), QStringLiteral("panelMode")}));
    // The comparison above does not end the test when it fails, so this still tells whether a key
    // was registered twice.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 10);
}

TEST(PreferenceDefaults, AStoredValueSurvivesTheNextLaunchAndRemovingItBringsTheDefaultBack) {
    {
        // The inner scope destroys this object before the second one is built, so the values have
        // to come back from the file.
        Defaults defaults(preferencesFile());
        registerDefaults(defaults);
        // Both values differ from the defaults, false against true and 5 against 2, so falling
        // back to a default cannot pass for a stored value.
        defaults.setValue(prefs::showsMeetingAlerts, false);
        defaults.setValue(prefs::keepsStateMinutes, 5);
    }
    Defaults relaunched(preferencesFile());
    registerDefaults(relaunched);
    EXPECT_EQ(relaunched.boolValue(prefs::showsMeetingAlerts), false);
    EXPECT_EQ(relaunched.intValue(prefs::keepsStateMinutes), 5);
    relaunched.remove(prefs::showsMeetingAlerts);
    EXPECT_EQ(relaunched.boolValue(prefs::showsMeetingAlerts), true);

    // The file is read while relaunched is still alive, so the removal must already be on disk and
    // cannot wait for the destructor.
    QFile file(preferencesFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.keys(), QStringList{QStringLiteral("keepsStateMinutes")}) << "only the user's value is on disk";
}

}  // namespace
}  // namespace quillet
