/*
 * Checks the live Appearance object, which combines a desktop settings source with optional
 * preferences and signals each flag separately. A test changes the in-memory source or the
 * preferences, and the new value and its signal are there as soon as the setter returns, so no
 * event loop is run. Other tests cover starting values, a missing preferences object and a missing
 * session bus. The last one pins down when the in-memory source itself reports a change, which the
 * signal counts in the other tests build on.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/appearance/Appearance.h"
#include "platform/appearance/DesktopSettingsSource.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

const QString kFdo = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// Appearance objects are locals of the test bodies, so they are destroyed before the source and
// the preferences they were given.
class AppearanceTest : public testing::Test {
protected:
    MemorySettingsSource desktop;
    Defaults defaults{test::privateRoot() + QStringLiteral("/preferences.json")};
};

}  // namespace

TEST_F(AppearanceTest, FollowsTheDesktopAndNotifiesOnlyWhatChanged) {
    // Set before the Appearance exists, so the first check proves that the constructor reads the
    // current state and does not wait for a change.
    desktop.set(kFdo, QStringLiteral("color-scheme"), 1u);
    Appearance appearance(desktop, &defaults);
    EXPECT_TRUE(appearance.darkMode());
    EXPECT_FALSE(appearance.reducedMotion());
    EXPECT_FALSE(appearance.increasedContrast());

    // The spies are attached after construction and so count later changes only.
    QSignalSpy dark(&appearance, &Appearance::darkModeChanged);
    QSignalSpy motion(&appearance, &Appearance::reducedMotionChanged);
    QSignalSpy contrast(&appearance, &Appearance::increasedContrastChanged);

    desktop.set(kGnome, QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(appearance.reducedMotion());
    EXPECT_EQ(motion.count(), 1);
    EXPECT_EQ(dark.count(), 0);

    desktop.set(kGnome, QStringLiteral("gtk-theme"), QStringLiteral("Adwaita-dark"));  // still dark
    EXPECT_EQ(dark.count(), 0);
    // The dark theme set just before is still in place; the portal's explicit 2 outranks it, so
    // the flag turns false and signals once.
    desktop.set(kFdo, QStringLiteral("color-scheme"), 2u);
    EXPECT_FALSE(appearance.darkMode());
    EXPECT_EQ(dark.count(), 1);

    desktop.set(kFdo, QStringLiteral("contrast"), 1u);
    EXPECT_TRUE(appearance.increasedContrast());
    EXPECT_EQ(contrast.count(), 1);
    // Still the one signal from the animations setting: a change of contrast must not repeat it.
    EXPECT_EQ(motion.count(), 1);

    // The property system sees the same values (QML reads them so).
    EXPECT_EQ(appearance.property("darkMode"), QVariant(false));
    // Still true from enable-animations being false, which none of the later changes touched.
    EXPECT_EQ(appearance.property("reducedMotion"), QVariant(true));
    EXPECT_EQ(appearance.property("increasedContrast"), QVariant(true));
}

TEST_F(AppearanceTest, PreferencesOverrideTheDesktopUntilSetBackToSystem) {
    desktop.set(kFdo, QStringLiteral("color-scheme"), 1u);
    Appearance appearance(desktop, &defaults);
    QSignalSpy dark(&appearance, &Appearance::darkModeChanged);
    QSignalSpy motion(&appearance, &Appearance::reducedMotionChanged);
    QSignalSpy contrast(&appearance, &Appearance::increasedContrastChanged);

    defaults.setValue(QStringLiteral("appearanceColorScheme"), QStringLiteral("light"));
    EXPECT_FALSE(appearance.darkMode());
    EXPECT_EQ(dark.count(), 1);
    desktop.set(kFdo, QStringLiteral("color-scheme"), 2u);  // the desktop turns light: no change for us
    desktop.set(kFdo, QStringLiteral("color-scheme"), 1u);
    EXPECT_EQ(dark.count(), 1);
    // The override hides the desktop's answer but does not stop it being followed: desktopValues()
    // already holds the dark setting that shows again once the override goes.
    EXPECT_TRUE(appearance.desktopValues().darkMode);

    // A switch is stored as a boolean here and as the word "on" in the next line; both forms must
    // work.
    defaults.setValue(QStringLiteral("appearanceReduceMotion"), true);
    defaults.setValue(QStringLiteral("appearanceIncreaseContrast"), QStringLiteral("on"));
    EXPECT_TRUE(appearance.reducedMotion());
    EXPECT_TRUE(appearance.increasedContrast());
    EXPECT_EQ(motion.count(), 1);
    EXPECT_EQ(contrast.count(), 1);

    defaults.setValue(QStringLiteral("appearanceColorScheme"), QStringLiteral("system"));
    EXPECT_TRUE(appearance.darkMode());
    // Removing the key ends the override just as "system" does, and the flag falls back to the
    // desktop's false.
    defaults.remove(QStringLiteral("appearanceReduceMotion"));
    EXPECT_FALSE(appearance.reducedMotion());
    // An unknown word counts as no override, so contrast returns to the desktop's false instead of
    // keeping the last valid "on".
    defaults.setValue(QStringLiteral("appearanceIncreaseContrast"), QStringLiteral("sometimes"));
    EXPECT_FALSE(appearance.increasedContrast());
    // Two signals per flag: one when the override took hold and one when it ended.
    EXPECT_EQ(dark.count(), 2);
    EXPECT_EQ(motion.count(), 2);
    EXPECT_EQ(contrast.count(), 2);

    // Other preferences leave it alone.
    defaults.setValue(QStringLiteral("panelTheme"), QStringLiteral("black"));
    // Two signals for each of the three flags make 6, so the unrelated key has added none.
    EXPECT_EQ(dark.count() + motion.count() + contrast.count(), 6);
}

TEST_F(AppearanceTest, StartsWithStoredOverridesAndWorksWithoutPreferences) {
    defaults.setValue(QStringLiteral("appearanceColorScheme"), QStringLiteral("dark"));
    const Appearance withPreferences(desktop, &defaults);
    EXPECT_TRUE(withPreferences.darkMode());

    desktop.set(kFdo, QStringLiteral("reduced-motion"), 1u);
    const Appearance withoutPreferences(desktop, nullptr);
    // Reduced motion comes from the desktop. Dark mode is false although "dark" is stored, because
    // this object was given no preferences to read.
    EXPECT_EQ(withoutPreferences.values(), (AppearanceValues{true, false, false}));
}

TEST_F(AppearanceTest, WithoutASessionBusTheDefaultsHold) {
    // The test rests on this setting of the environment; with a real session bus the result would
    // depend on the desktop the tests run on.
    ASSERT_EQ(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // The capture has to exist before the Appearance, since the message is logged while that is
    // constructed.
    log::LogCapture capture;
    Appearance appearance(&defaults);
    EXPECT_EQ(appearance.values(), AppearanceValues{});
    EXPECT_TRUE(capture.contains(QStringLiteral("No session bus; appearance follows the defaults")));
    defaults.setValue(QStringLiteral("appearanceColorScheme"), QStringLiteral("dark"));
    EXPECT_TRUE(appearance.darkMode());
}

TEST(MemorySettingsSource, SignalsRealChangesOnly) {
    MemorySettingsSource source;
    QSignalSpy changed(&source, &DesktopSettingsSource::changed);
    source.set(kFdo, QStringLiteral("color-scheme"), 1u);
    source.set(kFdo, QStringLiteral("color-scheme"), 1u);
    EXPECT_EQ(changed.count(), 1);
    // 1u and 1 compare as different here because the type counts too, which matters to rules that
    // look at a value's type.
    source.set(kFdo, QStringLiteral("color-scheme"), 1);  // another type
    EXPECT_EQ(changed.count(), 2);
    // An invalid QVariant removes the entry. Only the first removal is a change; the second, and
    // the one for a key that was never set, find nothing to remove.
    source.set(kFdo, QStringLiteral("color-scheme"), QVariant());
    source.set(kFdo, QStringLiteral("color-scheme"), QVariant());
    source.set(QStringLiteral("org.example.none"), QStringLiteral("x"), QVariant());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(source.value(kFdo, QStringLiteral("color-scheme")));

    // The first call brings in a new value and signals once; the second brings the same content
    // and stays silent, so the count goes from 3 to 4.
    source.replaceAll({{kGnome, {{QStringLiteral("gtk-theme"), QStringLiteral("Adwaita-dark")}}}});
    source.replaceAll({{kGnome, {{QStringLiteral("gtk-theme"), QStringLiteral("Adwaita-dark")}}}});
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(source.value(kGnome, QStringLiteral("gtk-theme")), QVariant(QStringLiteral("Adwaita-dark")));
}
