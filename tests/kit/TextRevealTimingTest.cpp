/*
 * Checks the arithmetic behind the glyph reveal without opening a window. Elapsed seconds become a
 * progress from 0 to 1 for each glyph, and what remains of that progress scales the glyph's offset
 * and blur. The layout tests cover how text is cut into glyphs in reading order, and compare
 * positions with one another because the default font differs between machines. The blur tests
 * measure the kernel and a blurred image by their total weight and variance.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <cmath>

#include "kit/ImageBlur.h"
#include "kit/TextRevealItem.h"
#include "kit/TextRevealTiming.h"

namespace {

using namespace quillet;
namespace T = TextRevealTiming;

TEST(TextRevealTiming, OneGlyphFadesWithoutStagger) {
    EXPECT_EQ(T::fadeTime(0.8), 0.4);
    // A single glyph has no gap to share the spare time over, so the stagger is 0 and not a
    // division by zero.
    EXPECT_EQ(T::stagger(0.8, 1), 0);
    EXPECT_EQ(T::glyphProgress(0, 1, 0, 0.8), 0);
    EXPECT_NEAR(T::glyphProgress(0, 1, 0.2, 0.8), 1 - 0.125, 1e-12);  // t = 0.5: 1 − 0.5³
    EXPECT_EQ(T::glyphProgress(0, 1, 0.4, 0.8), 1);
}

TEST(TextRevealTiming, NineGlyphsOverPointEightStartFiftyMillisecondsApart) {
    // The fade takes 0.4 s, and the other 0.4 s is divided over the 8 gaps between 9 glyphs.
    EXPECT_NEAR(T::stagger(0.8, 9), 0.05, 1e-12);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const double start = i * 0.05;
        EXPECT_EQ(T::glyphProgress(i, 9, start, 0.8), 0);
        EXPECT_GT(T::glyphProgress(i, 9, start + 0.01, 0.8), 0);
        // With 0.01 s of the fade left, progress is 1 − 0.025³, just short of 1.
        EXPECT_LT(T::glyphProgress(i, 9, start + 0.39, 0.8), 1);
        EXPECT_NEAR(T::glyphProgress(i, 9, start + 0.4, 0.8), 1, 1e-12);
    }
}

TEST(TextRevealTiming, AShortRevealShowsEveryGlyphAtOnce) {
    // The fade fills the whole 0.3 s, which leaves nothing to stagger. At 0.15 s every glyph is
    // therefore halfway through its fade.
    EXPECT_EQ(T::fadeTime(0.3), 0.3);
    EXPECT_EQ(T::stagger(0.3, 12), 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(T::glyphProgress(i, 12, 0.15, 0.3), 1 - 0.125, 1e-12);
    }
}

TEST(TextRevealTiming, GlyphsRiseAndSharpenUnlessMotionIsReduced) {
    const EffectState start = T::glyphLook(0, 5, 0, 0.8, false);
    // Before its start a glyph is transparent, with both its offset and its blur at their full 6.
    EXPECT_EQ(start, (EffectState{6, 1, 0, 0, 6}));
    const EffectState mid = T::glyphLook(0, 5, 0.2, 0.8, false);
    EXPECT_NEAR(mid.opacity, 0.875, 1e-12);
    EXPECT_NEAR(mid.dy, 0.125 * 6, 1e-12);
    EXPECT_NEAR(mid.blur, 0.125 * 6, 1e-12);
    const EffectState reduced = T::glyphLook(0, 5, 0.2, 0.8, true);
    EXPECT_EQ(reduced, (EffectState{0, 1, 0.875, 0, 0}));
    // The glyphs still come one after another.
    EXPECT_EQ(T::glyphLook(4, 5, 0.2, 0.8, true).opacity, 0);
}

TEST(TextRevealTiming, AtTheEndEveryGlyphIsPlain) {
    EXPECT_TRUE(T::isFinished(0.8, 0.8));
    EXPECT_FALSE(T::isFinished(0.79, 0.8));
    // Compared exactly: at the end the last glyph may not be a rounding error short of its plain
    // look.
    EXPECT_EQ(T::glyphLook(8, 9, 0.8, 0.8, false), EffectState{});
    // A reveal of no time is over at once.
    EXPECT_EQ(T::glyphProgress(0, 3, 0, 0), 1);
}

TEST(TextRevealLayout, GlyphsComeInReadingOrderLineByLine) {
    QFont font;
    font.setPixelSize(20);
    // A width of -1 means no wrapping. The line break makes no glyph of its own, so 3 + 2 glyphs
    // remain.
    const TextRevealLayout layout = TextRevealLayout::make(QStringLiteral("abc\nde"), font, -1, Qt::AlignLeft);
    ASSERT_EQ(layout.glyphs.size(), 5u);
    EXPECT_LT(layout.glyphs[0].position.x(), layout.glyphs[1].position.x());
    EXPECT_LT(layout.glyphs[1].position.x(), layout.glyphs[2].position.x());
    EXPECT_GT(layout.glyphs[3].position.y(), layout.glyphs[2].position.y());  // second line below
    EXPECT_LT(layout.glyphs[3].position.x(), layout.glyphs[2].position.x());
    EXPECT_GT(layout.size.height(), 2 * 20 * 0.9);
    EXPECT_EQ(layout.size.width(), layout.naturalWidth);
}

TEST(TextRevealLayout, WrapsToTheWidthAndAlignsLines) {
    QFont font;
    font.setPixelSize(16);
    const QString text = QStringLiteral("one two three four");
    const TextRevealLayout unwrapped = TextRevealLayout::make(text, font, -1, Qt::AlignLeft);
    const TextRevealLayout wrapped = TextRevealLayout::make(text, font, unwrapped.naturalWidth * 0.6, Qt::AlignLeft);
    // The natural width is that of the unwrapped text, whatever width was asked for.
    EXPECT_EQ(wrapped.naturalWidth, unwrapped.naturalWidth);
    EXPECT_GT(wrapped.size.height(), unwrapped.size.height());
    EXPECT_LE(wrapped.size.width(), unwrapped.naturalWidth * 0.6);

    const TextRevealLayout centred =
        TextRevealLayout::make(QStringLiteral("wide line\nx"), font, -1, Qt::AlignHCenter);
    // The last glyph is the "x" alone on the second line. The 3 pixels allow for its shape not
    // being centred in its advance.
    const GlyphSlice& x = centred.glyphs.back();
    EXPECT_NEAR(x.bounds.center().x(), centred.naturalWidth / 2, 3);
}

TEST(ImageBlur, KernelsAreNormalisedGaussians) {
    for (const double sigma : {0.3, 1.0, 2.5, 6.0}) {
        SCOPED_TRACE(sigma);
        const std::vector<double> kernel = gaussianKernel(sigma);
        // An odd size gives the kernel a middle weight, so blurring does not shift the image.
        ASSERT_EQ(kernel.size() % 2, 1u);
        const int radius = int(kernel.size() / 2);
        EXPECT_GE(radius, 3 * sigma);
        double total = 0, variance = 0;
        for (int i = -radius; i <= radius; ++i) {
            const double w = kernel[size_t(i + radius)];
            EXPECT_DOUBLE_EQ(w, kernel[size_t(radius - i)]);
            total += w;
            variance += w * i * i;
        }
        EXPECT_NEAR(total, 1, 1e-12);
        // Cut off at 3·sigma, the kernel is a little narrower than the
        // Gaussian; below a pixel, sampling at whole pixels narrows it more.
        EXPECT_LE(std::sqrt(variance), sigma);
        if (sigma >= 1) {
            EXPECT_NEAR(std::sqrt(variance), sigma, sigma * 0.02);
        }
    }
    // No blur is a single weight of 1, which leaves an image as it is.
    EXPECT_EQ(gaussianKernel(0), std::vector<double>{1.0});
}

TEST(ImageBlur, SpreadsAPointSymmetricallyAndKeepsItsWeight) {
    // The centre is pixel 30. At sigma 4 the kernel reaches about 12 pixels, so the spread square
    // stays well clear of the edges and loses no weight there.
    QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A 5 × 5 opaque white square in the middle.
    for (int y = 28; y <= 32; ++y) {
        for (int x = 28; x <= 32; ++x) image.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    gaussianBlur(image, 4);
    double total = 0, spreadX = 0;
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 61; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            total += alpha;
            spreadX += alpha * (x - 30.0) * (x - 30.0);
            EXPECT_EQ(alpha, qAlpha(image.pixel(60 - x, y)));
            EXPECT_EQ(alpha, qAlpha(image.pixel(x, 60 - y)));
        }
    }
    // Blurring only moves alpha about: the sum still amounts to the 25 opaque pixels.
    EXPECT_NEAR(total / 255, 25, 0.5);
    // Variance of the square (25 − 1)/12 = 2 plus the blur's 16, less the
    // faint tails lost to the cut-off and to 8-bit rounding.
    EXPECT_NEAR(spreadX / total, 18, 1.0);
    EXPECT_LT(qAlpha(image.pixel(30, 30)), 255);
}

}  // namespace
