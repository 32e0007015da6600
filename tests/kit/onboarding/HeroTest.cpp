/*
 * Pins the numbers behind the hero picture: its palettes, the dominant colours of an icon, the
 * curve of the wave, the painted wallpaper and the pulse. A palette comes from a tint, from pairs
 * of hue and saturation or from an image; wallpaperPalette() chooses between candidates, and
 * HeroWallpaper paints the palette it is handed. Expected colours are compared with tolerances,
 * since conversions and painting round. Two things outlive a single test: the wallpaper cache,
 * which its test clears first, and the app icon's palette, which is read once, so the window icon
 * must be set before anything asks for it.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <cmath>

#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroPalette.h"
#include "kit/onboarding/HeroPulse.h"
#include "kit/onboarding/HeroWallpaper.h"
#include "kit/onboarding/IconColours.h"
#include "kit/onboarding/WaveEdge.h"

using namespace quillet;

namespace {

// Hues are fractions of a full turn, so this is 0.72°. One 8-bit channel step at full saturation
// moves the hue by about 1 / (6 · 255) = 0.00065, well within it.
constexpr double kHueTolerance = 2e-3;

// The hue comparison does not wrap: 0.999 would fail against 0 although the two colours look
// alike.
void expectHsb(const QColor& colour, double hue, double saturation, double brightness) {
    EXPECT_NEAR(colour.hsvHueF(), hue, kHueTolerance) << colour.name().toStdString();
    EXPECT_NEAR(colour.hsvSaturationF(), saturation, 2e-3) << colour.name().toStdString();
    EXPECT_NEAR(colour.valueF(), brightness, 2e-3) << colour.name().toStdString();
}

TEST(HeroPaletteFromTint, ASaturationOfExactly008IsGrey) {
    // 20 / 250 is the saturation 0.08 itself; 21 / 250 lies above it.
    const HeroPalette grey = HeroPalette::fromTint(QColor(250, 230, 230));
    const double lightGreys[] = {0.9, 0.86, 0.93, 0.88, 0.95, 0.84};
    const double darkGreys[] = {0.32, 0.26, 0.36, 0.22, 0.3, 0.4};
    ASSERT_EQ(grey.light.size(), 6);
    ASSERT_EQ(grey.dark.size(), 6);
    for (int k = 0; k < 6; ++k) {
        // The tolerance is finer than an 8-bit step. 0.86 · 255 is 219.3, and a grey stored as 219
        // would read back as 0.8588 and fail, so the greys must be set as fractions.
        EXPECT_NEAR(grey.light.at(k).redF(), lightGreys[k], 1e-4);
        EXPECT_EQ(grey.light.at(k).red(), grey.light.at(k).blue());
        EXPECT_NEAR(grey.dark.at(k).greenF(), darkGreys[k], 1e-4);
        EXPECT_EQ(grey.dark.at(k).alpha(), 255);
    }
    const HeroPalette hued = HeroPalette::fromTint(QColor(250, 229, 229));
    EXPECT_GT(hued.light.at(0).hsvSaturationF(), 0.2);
    EXPECT_NE(hued, grey);
    // An invalid colour has no hue to work from and gets the same grey palette.
    EXPECT_EQ(HeroPalette::fromTint(QColor()), grey);
}

TEST(HeroPaletteFromTint, HuesWrapAroundAndSaturationsStayInTheirRanges) {
    const HeroPalette palette = HeroPalette::fromTint(QColor::fromHsvF(0.02f, 0.5f, 0.8f));
    // The offsets from the tint's hue are 0, -0.05, +0.06, +0.11, -0.09 and +0.03. From 0.02 the
    // second gives -0.03, which must wrap to 0.97, and the fifth gives -0.07, which becomes 0.93.
    const double hues[] = {0.02, 0.97, 0.08, 0.13, 0.93, 0.05};
    ASSERT_EQ(palette.light.size(), 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // With s = 0.5, light gets 0.6 · 0.5 = 0.3 and dark 0.9 · 0.5 = 0.45. The brightness is
        // fixed for each list, whatever the tint's own 0.8.
        expectHsb(palette.light.at(k), hues[k], 0.3, 0.95);
        expectHsb(palette.dark.at(k), hues[k], 0.45, 0.55);
    }
    // Saturation limits: 0.6 s within 0.25…0.55, 0.9 s within 0.45…0.8.
    const HeroPalette vivid = HeroPalette::fromTint(QColor::fromHsvF(0.5f, 1.0f, 1.0f));
    // s = 1 gives 0.6 and 0.9, cut to the upper limits 0.55 and 0.8.
    expectHsb(vivid.light.at(0), 0.5, 0.55, 0.95);
    expectHsb(vivid.dark.at(0), 0.5, 0.8, 0.55);
    // s = 0.1 is just enough not to count as grey. Its products 0.06 and 0.09 are raised to the
    // lower limits 0.25 and 0.45.
    const HeroPalette faint = HeroPalette::fromTint(QColor::fromHsvF(0.5f, 0.1f, 1.0f));
    expectHsb(faint.light.at(0), 0.5, 0.25, 0.95);
    expectHsb(faint.dark.at(0), 0.5, 0.45, 0.55);
}

TEST(HeroPaletteFromHueSaturations, CapsAndScalesSaturation) {
    // No pairs means no palette at all, so a caller can tell this from a palette it could paint.
    EXPECT_FALSE(HeroPalette::fromHueSaturations({}));
    const std::optional<HeroPalette> palette = HeroPalette::fromHueSaturations({{0.6, 0.7}, {0.1, 0.4}});
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->light.size(), 2);
    expectHsb(palette->light.at(0), 0.6, 0.7, 0.92);
    // The dark saturations fit 1.4 · s with a cap of 0.8: 0.7 gives 0.98 and is capped, while 0.4
    // gives 0.56.
    expectHsb(palette->dark.at(0), 0.6, 0.8, 0.55);
    expectHsb(palette->light.at(1), 0.1, 0.5, 0.92);
    expectHsb(palette->dark.at(1), 0.1, 0.56, 0.55);
}

// A 64 × 64 image with runs of pixels given as premultiplied RGBA bytes.
class IconImage {
public:
    // Made at the side length that IconColours reads, so scaling cannot blend neighbouring runs
    // and pixel counts stay exact. Pixels never added remain transparent and carry no weight.
    IconImage() : image_(IconColours::kSide, IconColours::kSide, QImage::Format_RGBA8888_Premultiplied) {
        image_.fill(Qt::transparent);
    }
    // Runs follow one another row by row, since next_ carries on between calls: pixel 100 lands in
    // row 1, column 36. All runs together must not exceed 64 · 64 = 4096 pixels, or the write goes
    // past the image. The bytes are premultiplied, so no colour value may be larger than `a`.
    IconImage& add(int count, uchar r, uchar g, uchar b, uchar a = 255) {
        for (int i = 0; i < count; ++i, ++next_) {
            uchar* p = image_.scanLine(next_ / IconColours::kSide) + 4 * (next_ % IconColours::kSide);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
        return *this;
    }
    // `count` opaque pixels of the given hue at full saturation and brightness.
    IconImage& addHue(int count, double hue) {
        const QColor c = QColor::fromHsvF(float(hue), 1, 1);
        return add(count, uchar(c.red()), uchar(c.green()), uchar(c.blue()));
    }
    // The reference is valid as long as the IconImage lives. In the chained calls below, the
    // temporary lasts until the end of the full expression, which covers the call to dominant().
    const QImage& image() const { return image_; }

private:
    QImage image_;
    int next_ = 0;
};

QList<double> hues(const QList<std::pair<double, double>>& pairs) {
    QList<double> list;
    for (const auto& pair : pairs) list.append(pair.first);
    return list;
}

TEST(IconColoursDominant, AlphaOf153IsSkippedAnd154Counts) {
    // 153 / 255 is exactly 0.6, and a pixel must lie above that to count. With premultiplied
    // bytes, 153 red under alpha 153 is pure red, so alpha alone decides here.
    EXPECT_TRUE(IconColours::dominant(IconImage().add(100, 153, 0, 0, 153).image(), 6).isEmpty());
    const auto pairs = IconColours::dominant(IconImage().add(100, 154, 0, 0, 154).image(), 6);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_NEAR(pairs.at(0).first, 0, kHueTolerance);
    EXPECT_NEAR(pairs.at(0).second, 1, 1e-3);
}

TEST(IconColoursDominant, TransparentGreyAndDarkIconsGiveNothing) {
    EXPECT_TRUE(IconColours::dominant(IconImage().image(), 6).isEmpty());
    EXPECT_TRUE(IconColours::dominant(IconImage().add(4096, 200, 200, 200).image(), 6).isEmpty());
    // Fully saturated and opaque, but the brightness of 153 / 255 = 0.6 is still too dark to
    // count.
    EXPECT_TRUE(IconColours::dominant(IconImage().add(4096, 153, 0, 0).image(), 6).isEmpty());
    // A limit of 0 colours returns an empty list even for an icon with a clear hue.
    EXPECT_TRUE(IconColours::dominant(IconImage().addHue(10, 0.3).image(), 0).isEmpty());
    EXPECT_TRUE(IconColours::dominant(QImage(), 6).isEmpty());
    // Without a dominant colour there is no palette from the image, which leaves the choice of a
    // fallback to the caller.
    EXPECT_FALSE(HeroPalette::fromImage(IconImage().image()));
}

TEST(IconColoursDominant, ABinOfExactlyFourPercentIsDropped) {
    // Full saturation and brightness: every pixel weighs 1.
    EXPECT_EQ(IconColours::dominant(IconImage().addHue(96, 0.0).addHue(4, 0.5).image(), 6).size(), 1);
    // 4 of 100 sits on the limit and is dropped, while 5 of 100 lies above it and stays.
    EXPECT_EQ(IconColours::dominant(IconImage().addHue(95, 0.0).addHue(5, 0.5).image(), 6).size(), 2);
}

TEST(IconColoursDominant, TheHeaviestBinsComeFirstAndEqualOnesInHueOrder) {
    IconImage image;
    // The hue (3k + 0.5) / 24 is the middle of bin 3k of 24, so rounding cannot push a run into a
    // neighbour. The runs hold 10 to 80 pixels, 360 in all. The smallest is 2.8 % and falls under
    // the four percent limit; the next, at 5.6 %, passes it and is cut by the limit of six
    // colours.
    for (int k = 0; k < 8; ++k) image.addHue(10 * (k + 1), (3 * k + 0.5) / 24);
    const QList<double> found = hues(IconColours::dominant(image.image(), 6));
    ASSERT_EQ(found.size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(found.at(i), (3 * (7 - i) + 0.5) / 24, kHueTolerance) << i;

    // 0.6 is painted first, yet 0.2 must come first: ties are settled by hue, not by where the
    // pixels lie.
    const QList<double> equal = hues(IconColours::dominant(IconImage().addHue(50, 0.6).addHue(50, 0.2).image(), 6));
    ASSERT_EQ(equal.size(), 2);
    EXPECT_LT(equal.at(0), equal.at(1));
    EXPECT_NEAR(equal.at(0), 0.2, kHueTolerance);
}

// 350 / 360 · 24 is 23.3, bin 23, and 5 / 360 · 24 is 0.33, bin 0. The hues lie 15° apart on the
// circle but at opposite ends of the bins.
TEST(IconColoursDominant, A350DegreeHueFallsIntoTheLastBin) {
    // 350° and 5° would share a bin if the hue did not run up to 23; in two
    // bins of equal weight they come out in hue order.
    const QList<double> found =
        hues(IconColours::dominant(IconImage().addHue(50, 350.0 / 360).addHue(50, 5.0 / 360).image(), 6));
    ASSERT_EQ(found.size(), 2);
    EXPECT_NEAR(found.at(0), 5.0 / 360, kHueTolerance);
    EXPECT_NEAR(found.at(1), 350.0 / 360, kHueTolerance);
}

TEST(IconColoursDominant, AnyImageIsReadAt64Pixels) {
    QImage large(256, 256, QImage::Format_ARGB32);
    large.fill(QColor::fromHsvF(0.6f, 0.8f, 0.9f));
    const auto pairs = IconColours::dominant(large, 6);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_NEAR(pairs.at(0).first, 0.6, kHueTolerance);
    // At a brightness of about 230 of 255, one channel step shifts the saturation by 1 / 230 =
    // 0.0043, so this tolerance is wider than the one for hue.
    EXPECT_NEAR(pairs.at(0).second, 0.8, 5e-3);
}

TEST(WaveEdge, ControlPointsAndTheirBounds) {
    const QRectF rect(0, 0, 200, 100);
    // Heights are fractions of the rectangle, measured from its top. The first control point sits
    // at 0.38 of the width and (0.36 - 0.12) · 100 = 24 down, the second at half the width and
    // (0.5 - 0.12) · 100 = 38 down.
    const auto [a, b] = WaveEdge{0.36, 0.5, -0.12, false}.controlPoints(rect);
    EXPECT_DOUBLE_EQ(a.x(), 76);
    EXPECT_NEAR(a.y(), 24, 1e-9);
    EXPECT_DOUBLE_EQ(b.x(), 100);
    EXPECT_NEAR(b.y(), 38, 1e-9);
    // Only the second control point is held at the bottom edge.
    EXPECT_DOUBLE_EQ(WaveEdge({0.5, 0.95, 0.1, false}).controlPoints(rect).second.y(), 100);
    // 0.95 + 0.1 puts the first point at 105, below the rectangle, and it must stay there.
    EXPECT_NEAR(WaveEdge({0.95, 0.5, 0.1, false}).controlPoints(rect).first.y(), 105, 1e-9);
}

TEST(WaveEdge, TheShapeIsTheRegionAboveTheCurve) {
    const QRectF rect(0, 0, 200, 100);
    // The curve runs from (0, 40) to (200, 60). The points at x = 5 lie on either side of the left
    // end, with y = 10 inside and y = 45 outside.
    const QPainterPath region = WaveEdge{0.4, 0.6, 0, false}.path(rect);
    EXPECT_TRUE(region.contains(QPointF(5, 10)));
    EXPECT_TRUE(region.contains(QPointF(195, 55)));
    EXPECT_FALSE(region.contains(QPointF(5, 45)));
    EXPECT_FALSE(region.contains(QPointF(100, 90)));
    // With the last value true, the path is the curve alone, from the left edge to the right, not
    // closed around the region.
    const QPainterPath crest = WaveEdge{0.4, 0.6, 0, true}.path(rect);
    EXPECT_EQ(crest.elementAt(0), QPointF(0, 40));
    EXPECT_EQ(crest.currentPosition(), QPointF(200, 60));
}

TEST(HeroBackdropChoice, OwnPaletteThenIconPaletteThenTint) {
    const HeroPalette own{{Qt::red}, {}};
    const HeroPalette icon{{Qt::green}, {Qt::darkGreen}};
    const QColor tint(0, 122, 255);
    const auto appIcon = HeroIcon::appIcon();
    const auto symbol = HeroIcon::fromSymbol(QStringLiteral("star"));
    // An own palette is kept even with an empty list.
    EXPECT_EQ(wallpaperPalette(HeroBackdrop::wallpaper(own, HeroWallpaperLook::wave), appIcon, tint, icon), own);
    EXPECT_EQ(wallpaperPalette(HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), appIcon, tint, icon),
              icon);
    // A symbol ignores the icon palette even though one is passed in.
    EXPECT_EQ(wallpaperPalette(HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), symbol, tint, icon),
              HeroPalette::fromTint(tint));
    EXPECT_EQ(wallpaperPalette(HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), appIcon, tint,
                               std::nullopt),
              HeroPalette::fromTint(tint));
    EXPECT_EQ(heroWallpaperLookFromRawValue(QStringLiteral("layers")), HeroWallpaperLook::layers);
    // Raw values are matched with their letter case, so "Wave" names no look.
    EXPECT_FALSE(heroWallpaperLookFromRawValue(QStringLiteral("Wave")));
}

// The program's own palette.
HeroPalette coralPalette() {
    // The golden pixels below hold for exactly these colours; changing one means taking new values
    // for the points.
    return {{QColor(255, 150, 135), QColor(255, 190, 140), QColor(250, 135, 150), QColor(255, 205, 165),
             QColor(245, 160, 160), QColor(255, 175, 125)},
            {QColor(160, 45, 45), QColor(170, 85, 35), QColor(140, 35, 70), QColor(120, 50, 30), QColor(165, 60, 55),
             QColor(150, 75, 30)}};
}

struct GoldenPoint {
    int x, y;
    QRgb argb;  // premultiplied, as the image holds it
};

struct GoldenLook {
    HeroWallpaperLook look;
    bool dark;
    std::vector<GoldenPoint> points;
};

class HeroWallpaperGolden : public testing::TestWithParam<GoldenLook> {};

TEST_P(HeroWallpaperGolden, PaintsTheNamedPointsAsBefore) {
    const GoldenLook& golden = GetParam();
    const QImage image = HeroWallpaper::paint({coralPalette(), golden.look, 84, 460, golden.dark, 1});
    // The image is 24 pixels taller than the content height. At scale 1 its pixels match the
    // coordinates of the points, with x = 230 in the middle of the 460 wide picture.
    ASSERT_EQ(image.size(), QSize(460, int(HeroWallpaper::contentHeight(golden.look, 84)) + 24));
    for (const GoldenPoint& point : golden.points) {
        const QRgb found = image.pixel(point.x, point.y);
        SCOPED_TRACE(testing::Message() << rawValue(golden.look).toStdString() << (golden.dark ? " dark" : " light")
                                        << " at " << point.x << "," << point.y << ": " << std::hex << found);
        // Each channel may be off by 8 of 255, so an expected alpha of 0xc0 = 192 passes from 184
        // to 200. This leaves room for differences in rounding and still catches a changed look.
        EXPECT_NEAR(qAlpha(found), qAlpha(point.argb), 8);
        EXPECT_NEAR(qRed(found), qRed(point.argb), 8);
        EXPECT_NEAR(qGreen(found), qGreen(point.argb), 8);
        EXPECT_NEAR(qBlue(found), qBlue(point.argb), 8);
    }
}

// Points: the top centre, the icon's centre (the light look's glow), the
// left and right of the field, and places below the colour.
INSTANTIATE_TEST_SUITE_P(
    Looks, HeroWallpaperGolden,
    testing::Values(
        GoldenLook{HeroWallpaperLook::wave, false,
                   {{230, 10, 0xc0bd7c7c}, {230, 84, 0xf9f7c3b8}, {60, 60, 0xf2f09585}, {400, 120, 0xf0f0a67b},
                    {230, 170, 0}, {20, 190, 0}}},
        GoldenLook{HeroWallpaperLook::wave, true,
                   {{230, 10, 0x97561c21}, {230, 84, 0xde7b2d28}, {60, 60, 0xcc7e2b27}, {400, 120, 0xcb76371a},
                    {230, 170, 0}}},
        GoldenLook{HeroWallpaperLook::layers, false,
                   {{230, 10, 0xfffab5b4}, {230, 84, 0xfffbc4b6}, {60, 60, 0xfff1a996}, {400, 120, 0xfffea597},
                    {230, 170, 0}}},
        GoldenLook{HeroWallpaperLook::layers, true,
                   {{230, 10, 0xfe6e2528}, {230, 84, 0xfe883528}, {60, 60, 0xfe6e2c23}, {400, 120, 0xe572241f},
                    {230, 170, 0}}},
        GoldenLook{HeroWallpaperLook::haze, false,
                   {{230, 10, 0xc9c58182}, {230, 84, 0xd5d2a19d}, {60, 60, 0xd3d28074}, {230, 170, 0x91906a5d},
                    {230, 250, 0x33332720}}},
        GoldenLook{HeroWallpaperLook::haze, true,
                   {{230, 10, 0x9a591c22}, {230, 84, 0xb9692425}, {230, 170, 0x82461b15}, {230, 250, 0x29160905}}}));

TEST(HeroWallpaperImage, DarkHasNoGlowAndADimmerCrest) {
    const QImage light = HeroWallpaper::paint({coralPalette(), HeroWallpaperLook::wave, 84, 460, false, 1});
    const QImage dark = HeroWallpaper::paint({coralPalette(), HeroWallpaperLook::wave, 84, 460, true, 1});
    // The glow lifts the light look at the icon's centre above its sides.
    EXPECT_GT(qGray(light.pixel(230, 84)), qGray(light.pixel(150, 84)) + 10);
    // In dark, the centre and a place 30 pixels to its left must be nearly the same grey,
    // whichever is the lighter.
    EXPECT_LT(std::abs(qGray(dark.pixel(230, 84)) - qGray(dark.pixel(200, 84))), 12);
}

TEST(HeroWallpaperImage, EmptyPaletteListsPaintGrey) {
    const QImage image = HeroWallpaper::paint({HeroPalette{}, HeroWallpaperLook::haze, 84, 460, false, 1});
    const QRgb top = image.pixel(230, 20);
    // Checked before the channels are compared, because a fully transparent pixel has equal
    // channels and would pass as grey.
    EXPECT_GT(qAlpha(top), 100);
    EXPECT_NEAR(qRed(top), qBlue(top), 3);
    EXPECT_NEAR(qRed(top), qGreen(top), 3);
}

TEST(HeroWallpaperImage, EqualInputsComeFromTheCacheAndOthersArePainted) {
    // The cache lasts for the whole process, so images from elsewhere must not count as hits.
    HeroWallpaper::clearCache();
    const HeroWallpaperInputs inputs{coralPalette(), HeroWallpaperLook::layers, 84, 460, false, 2};
    const QImage first = HeroWallpaper::image(inputs);
    // At scale 2 both sides double: 2 · 460 = 920 wide and 2 · 184 = 368 high.
    EXPECT_EQ(first.size(), QSize(920, 2 * (84 + 76 + 24)));
    EXPECT_EQ(first.devicePixelRatio(), 2);
    // Copies of a QImage that share their pixels share the cache key, so equal keys show that
    // nothing was painted again.
    EXPECT_EQ(HeroWallpaper::image(inputs).cacheKey(), first.cacheKey());
    HeroWallpaperInputs other = inputs;
    other.dark = true;
    EXPECT_NE(HeroWallpaper::image(other).cacheKey(), first.cacheKey());
    // Painting the dark variant must not push the first image out.
    EXPECT_EQ(HeroWallpaper::image(inputs).cacheKey(), first.cacheKey());
    HeroWallpaper::clearCache();
    EXPECT_NE(HeroWallpaper::image(inputs).cacheKey(), first.cacheKey());
}

TEST(HeroPulse, DipsOvershootsAndSettles) {
    struct Sample {
        double t, scale;
    };
    // The first keyframe leaves the scale at 95 % (the spring has not
    // reached 92 % in 0.14 s); the second carries it to 109 %.
    for (const Sample& s : {Sample{0, 1}, Sample{0.05, 0.9889}, Sample{0.14, 0.9539}, Sample{0.2, 0.9712},
                            Sample{0.38, 1.0914}, Sample{0.5, 1.0592}, Sample{0.87, 1.0017}, Sample{0.88, 1},
                            Sample{2, 1}}) {
        // At 0.87 s the scale is still 0.0017 away from 1, more than the tolerance, and at 0.88 s
        // it must be 1: the spring is cut off there.
        EXPECT_NEAR(HeroPulse::scale(s.t, false), s.scale, 5e-4) << s.t;
        EXPECT_DOUBLE_EQ(HeroPulse::scale(s.t, true), 1) << s.t;
    }
    HeroPulseState state;
    EXPECT_DOUBLE_EQ(state.scale(), 1);
    state.setTime(0.38);
    EXPECT_GT(state.scale(), 1.08);
    // The time still stands at 0.38, so the switch must act at once, without another setTime().
    state.setReduceMotion(true);
    EXPECT_DOUBLE_EQ(state.scale(), 1);
}

TEST(HeroPaletteAppIcon, IsTakenFromTheWindowIconOnce) {
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor::fromHsvF(0.55f, 0.7f, 0.9f));
    // Must come before the first call of HeroPalette::appIcon(), whose answer is kept. One flat
    // colour fills a single bin, hence the single light colour expected below.
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    const std::optional<HeroPalette> palette = HeroPalette::appIcon();
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->light.size(), 1);
    EXPECT_NEAR(palette->light.at(0).hsvHueF(), 0.55, kHueTolerance);
    // A later icon is not read again.
    icon.fill(Qt::red);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    // Had the red icon been read, the hue would be 0 instead of 0.55.
    EXPECT_EQ(HeroPalette::appIcon(), palette);
}

}  // namespace
