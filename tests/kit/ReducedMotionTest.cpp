/*
 * Checks that the kit's reduced-motion flag takes the desktop's setting when it is attached,
 * follows later changes, and stops following once the Appearance is destroyed.
 */
#include <gtest/gtest.h>

#include "kit/MotionSingleton.h"
#include "kit/ReducedMotion.h"
#include "platform/appearance/Appearance.h"
#include "platform/appearance/DesktopSettingsSource.h"

namespace {

using namespace quillet;

const QString kFdo = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

TEST(ReducedMotion, TheKitFollowsTheDesktopsAnimationSetting) {
    MotionSingleton& motion = *MotionSingleton::instance();
    motion.setReducedMotion(false);
    MemorySettingsSource desktop;
    desktop.set(kGnome, QStringLiteral("enable-animations"), false);
    {
        Appearance appearance(desktop, nullptr);
        followReducedMotion(appearance);
        EXPECT_TRUE(motion.reducedMotion());  // at once
        desktop.set(kGnome, QStringLiteral("enable-animations"), true);
        EXPECT_FALSE(motion.reducedMotion());
        // GNOME's key still allows animations here, so this key alone turns the flag on.
        desktop.set(kFdo, QStringLiteral("reduced-motion"), 1u);
        EXPECT_TRUE(motion.reducedMotion());
    }
    // The appearance went away: later settings reach nothing, and nothing crashes.
    desktop.set(kFdo, QStringLiteral("reduced-motion"), 0u);
    // The flag keeps its last value.
    EXPECT_TRUE(motion.reducedMotion());
    // The singleton outlives the test, so the flag is put back for the tests that follow.
    motion.setReducedMotion(false);
}

}  // namespace
