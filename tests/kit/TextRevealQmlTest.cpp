// The text reveal in QML, on the offscreen platform.

#include <QFontMetricsF>
#include <QSignalSpy>

#include "QuickViewFixture.h"

// Kit's QML module is linked in as a static plugin, and this reference makes the linker keep it.
// Without it the "import Quillet.Kit" in the scene below would not resolve.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;
using quillet::test::ink;

// Each test builds a scene with showText, moves time on with advance and then reads properties or
// measures the ink in a grabbed image.
class TextRevealView : public quillet::test::QuickViewTest {
protected:
    // Both arguments are pasted into the QML source as they are: properties become further lines
    // inside the TextReveal, and text lands between quotes, so a quote or backslash in it would
    // have to be escaped for QML. The window's aliases let a test switch shown and animated with
    // window->setProperty, and its counters record how often each signal came.
    QQuickWindow* showText(const QByteArray& properties = {}, const QByteArray& text = "Welcome to Quillet") {
        return show(R"(
import QtQuick
import Quillet.Kit
Window {
    width: 420; height: 150; visible: true; color: "white"
    property alias shown: reveal.shown
    property alias animated: reveal.animated
    property int revealedCount: 0
    property int removedCount: 0
    TextReveal {
        id: reveal
        objectName: "reveal"
        x: 20; y: 30
        text: ")" + text + R"("
        color: "black"
        font.pixelSize: 28
        )" + properties + R"(
        onRevealed: revealedCount++
        onRemoved: removedCount++
    }
})");
    }

    QQuickItem* reveal() const { return find("reveal"); }
    // In seconds; it stops at 0.8 once the reveal is complete.
    double elapsed() const { return reveal()->property("elapsed").toDouble(); }
    // Ink over the first and the last few glyphs of the text.
    double inkAtStart(const QImage& image) const {
        // The 10 pixels added above and below take in glyphs that are still displaced or blurred
        // past the item's box.
        return ink(image, reveal()->mapRectToScene(QRectF(0, -10, 60, reveal()->height() + 20)).toRect());
    }
    double inkAtEnd(const QImage& image) const {
        return ink(image, reveal()->mapRectToScene(QRectF(reveal()->width() - 60, -10, 60, reveal()->height() + 20))
                              .toRect());
    }
};

TEST_F(TextRevealView, GlyphsComeInOneAfterAnotherOverTheDuration) {
    ASSERT_TRUE(showText());
    // Spaces count as glyphs too, so all 18 characters are expected.
    EXPECT_EQ(reveal()->property("glyphCount").toInt(), QStringLiteral("Welcome to Quillet").size());
    EXPECT_TRUE(reveal()->property("revealing").toBool());
    const QSizeF size = reveal()->size();
    EXPECT_GT(size.width(), 150);
    EXPECT_GT(size.height(), 28);

    advance(200);
    // Linear time: a quarter through.
    EXPECT_NEAR(elapsed(), 0.2, 0.035);
    const QImage early = screenshot("text-reveal-early");
    // The added 1 keeps the check meaningful when the end is still blank: with no ink there, the
    // start must still have more than 1.
    EXPECT_GT(inkAtStart(early), 10 * inkAtEnd(early) + 1);
    advance(250);
    screenshot("text-reveal-half");
    // The size never changes while glyphs move.
    EXPECT_EQ(reveal()->size(), size);
    advance(400);
    // By now 850 ms have passed. The exact comparison holds because elapsed is clamped to the
    // duration and does not run past it.
    EXPECT_EQ(elapsed(), 0.8);
    EXPECT_EQ(window->property("revealedCount").toInt(), 1);
    const QImage done = screenshot("text-reveal-done");
    // The two ends hold different letters, so their ink agrees only roughly even when both are
    // fully drawn.
    EXPECT_NEAR(inkAtStart(done), inkAtEnd(done), inkAtStart(done) * 0.6);
}

TEST_F(TextRevealView, RemovalIsOneQuickFadeOfTheWholeText) {
    ASSERT_TRUE(showText());
    advance(900);
    window->setProperty("shown", false);
    advance(60);
    EXPECT_EQ(elapsed(), 0.8);  // fully drawn while it fades
    EXPECT_GT(reveal()->opacity(), 0);
    EXPECT_LT(reveal()->opacity(), 1);
    EXPECT_TRUE(reveal()->isVisible());
    const QImage fading = grab();
    // Both ends fade together.
    EXPECT_GT(inkAtEnd(fading), 0.3 * inkAtStart(fading));
    // This makes 180 ms since the removal began, by which time the fade must be over.
    advance(120);
    EXPECT_EQ(reveal()->opacity(), 0);
    EXPECT_FALSE(reveal()->isVisible());
    EXPECT_EQ(window->property("removedCount").toInt(), 1);
}

// At 100 ms most glyphs have not begun, yet elapsed has to jump to its end so that the fade
// applies to the whole text.
TEST_F(TextRevealView, RemovingWhileRevealingShowsEveryGlyphAndFades) {
    ASSERT_TRUE(showText());
    advance(100);
    window->setProperty("shown", false);
    settle();
    EXPECT_EQ(elapsed(), 0.8);
    EXPECT_FALSE(reveal()->property("revealing").toBool());
    EXPECT_TRUE(reveal()->property("removing").toBool());
}

TEST_F(TextRevealView, WithoutAnimationTheTextShowsAndGoesAtOnce) {
    ASSERT_TRUE(showText("animated: false"));
    EXPECT_EQ(elapsed(), 0.8);
    EXPECT_FALSE(reveal()->property("revealing").toBool());
    // No time is advanced between the change and the checks, so the new state has to be in place
    // as soon as the property is set.
    window->setProperty("shown", false);
    EXPECT_EQ(reveal()->opacity(), 0);
    EXPECT_FALSE(reveal()->isVisible());
    window->setProperty("shown", true);
    EXPECT_EQ(reveal()->opacity(), 1);
    EXPECT_EQ(elapsed(), 0.8);
}

TEST_F(TextRevealView, UnderReducedMotionGlyphsOnlyFade) {
    // Set before the scene is built, so the reveal runs with reduced motion from its first frame.
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(showText());
    advance(300);
    const QImage reduced = screenshot("text-reveal-reduced-motion");
    // Still one after another.
    EXPECT_GT(inkAtStart(reduced), 2 * inkAtEnd(reduced));
    // No glyph is below the line or blurred past it: nothing is drawn
    // under the text's own box.
    const QRect below = reveal()->mapRectToScene(QRectF(0, reveal()->height() + 1, reveal()->width(), 8)).toRect();
    EXPECT_EQ(ink(reduced, below), 0);
}

TEST_F(TextRevealView, WithMotionGlyphsRiseFromBelowTheirLine) {
    ASSERT_TRUE(showText());
    // "Welcome" has nothing below its baseline, unless it is still rising.
    const QFontMetricsF metrics(reveal()->property("font").value<QFont>());
    // The strip starts 1.5 pixels under the baseline to leave out its antialiased edge, and is 60
    // pixels wide so that the tail of the "Q" further along stays out of it.
    const QRect belowBaseline =
        reveal()->mapRectToScene(QRectF(0, metrics.ascent() + 1.5, 60, metrics.descent() + 4)).toRect();
    advance(150);
    EXPECT_GT(ink(grab(), belowBaseline), 0);
    advance(800);
    EXPECT_EQ(ink(grab(), belowBaseline), 0);
}

TEST_F(TextRevealView, ALongerTextWrapsToItsWidth) {
    ASSERT_TRUE(showText("width: 200; wrapMode: Text.WordWrap", "Every day at a glance, right in the tray"));
    advance(900);
    // A single line of 28 pixel type does not reach 56 pixels, so this height proves a wrap.
    EXPECT_GT(reveal()->height(), 2 * 28);
    screenshot("text-reveal-wrapped");
}

}  // namespace
