/*
 * Checks the icon that the program draws for itself and the colours of its welcome. Images are
 * made by side length and probed at single pixels, then the icon's leading hue is compared with
 * the welcome's tint, and the palette table is sampled at a few entries.
 */
#include <gtest/gtest.h>

#include "app/AppIcon.h"
#include "app/QuilletWelcome.h"
#include "kit/onboarding/HeroPalette.h"
#include "kit/onboarding/IconColours.h"

using namespace quillet;

namespace {

TEST(AppIcon, ACalendarPageAtAnySize) {
    for (int side : {16, 64, 256}) {
        const QImage image = AppIcon::image(side);
        ASSERT_EQ(image.size(), QSize(side, side));
        // Transparent corners, an opaque page.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
        // Halfway across and three quarters down: pixel (8, 12) for side 16.
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side * 3 / 4)), 255) << side;
    }
    EXPECT_FALSE(AppIcon::icon().isNull());
    EXPECT_GE(AppIcon::icon().availableSizes().size(), 4);
}

TEST(AppIcon, ItsColoursAreTheTintsWhichTheHeroSamples) {
    const QList<std::pair<double, double>> colours = IconColours::dominant(AppIcon::image(64), 6);
    ASSERT_FALSE(colours.isEmpty());
    const auto [hue, saturation] = hueSaturation(QuilletWelcome::tint());
    EXPECT_NEAR(colours.first().first, hue, 0.03);
    // A nearly grey tint has no dependable hue, and the comparison above would mean little.
    EXPECT_GT(saturation, 0.5);
    EXPECT_TRUE(HeroPalette::fromImage(AppIcon::image(128)));
}

TEST(QuilletWelcome, ThePalettesTable) {
    const HeroPalette& palette = QuilletWelcome::palette();
    ASSERT_EQ(palette.light.size(), 6);
    ASSERT_EQ(palette.dark.size(), 6);
    EXPECT_EQ(palette.light.at(0), QColor(255, 150, 135));
    EXPECT_EQ(palette.light.at(3), QColor(255, 205, 165));
    EXPECT_EQ(palette.dark.at(2), QColor(140, 35, 70));
    EXPECT_EQ(palette.dark.at(5), QColor(150, 75, 30));
    // One shared object, not a new table for each call.
    EXPECT_EQ(&QuilletWelcome::palette(), &palette);
    EXPECT_TRUE(QuilletWelcome::tint().isValid());
}

}  // namespace
