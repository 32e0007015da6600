// How the panel benchmark tells a complete frame from one that is still
// missing content, on drawn panels: a surface, a month grid of glyph-like
// strokes with dots under some days, agenda rows on their own backgrounds,
// and a text cursor, faded in layer by layer as the scene graph does.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "panel/PanelFrame.h"

using quillet::bench::PanelFrame;

namespace {

struct Parts {
    int rows = 5;       // agenda rows drawn
    bool dots = true;   // the grid's event dots
    bool cursor = true;
    bool title = true;
};

// Strokes standing for a word of `letters` glyphs at (x, y).
void word(QPainter& p, int x, int y, int letters, const QColor& ink) {
    for (int i = 0; i < letters; ++i) {
        p.fillRect(QRect(x + i * 9, y, 2, 12), ink);
        p.fillRect(QRect(x + i * 9 + 2, y + 5, 4, 2), ink);
    }
}

// The panel with `parts`, its content at `opacity` over the window's black:
// every layer blended at that opacity over the one under it.
QImage panel(const Parts& parts, double opacity = 1.0, QSize size = QSize(360, 640)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setOpacity(opacity);
    p.fillRect(image.rect(), QColor(238, 238, 240));
    const QColor ink(40, 40, 45);
    const QColor faint(140, 140, 145);
    if (parts.title) word(p, 16, 60, 8, ink);
    for (int week = 0; week < 6; ++week) {
        for (int day = 0; day < 7; ++day) {
            const int x = 24 + day * 48;
            const int y = 100 + week * 34;
            word(p, x, y, 2, ink);
            if (parts.dots && (week * 7 + day) % 3 != 0) p.fillRect(QRect(x + 6, y + 18, 5, 5), faint);
        }
    }
    for (int row = 0; row < parts.rows; ++row) {
        const int y = 330 + row * 52;
        p.fillRect(QRect(12, y, 336, 44), QColor(225, 225, 230));
        word(p, 24, y + 6, 14, ink);
        word(p, 24, y + 24, 9, faint);
    }
    if (parts.cursor) p.fillRect(QRect(40, 16, 2, 18), ink);
    return image;
}

PanelFrame frame(const QImage& image) { return PanelFrame::fromImage(image); }

TEST(PanelFrame, AFrameShowsTheFinishedPanelAtAnyOpacityOfTheFadeButNotWithContentMissing) {
    const PanelFrame finished = frame(panel(Parts{}));
    struct Case {
        const char* what;
        QImage look;
        bool shows;
    };
    const Case cases[] = {
        {"the finished panel", panel(Parts{}), true},
        {"half faded in", panel(Parts{}, 0.5), true},
        // Text blended on a dimmed row blended on a dimmed surface differs
        // from it by a few grey levels: the words cannot be read yet.
        {"a quarter faded in", panel(Parts{}, 0.25), false},
        {"almost in", panel(Parts{}, 0.9), true},
        {"the cursor blinked off", panel(Parts{5, true, false}), true},
        {"the cursor off, half faded in", panel(Parts{5, true, false}, 0.5), true},
        {"too faint to judge", panel(Parts{}, 0.05), false},
        {"still black", panel(Parts{}, 0.0), false},
        {"one agenda row missing", panel(Parts{4}), false},
        {"the agenda still empty", panel(Parts{0}), false},
        {"the agenda empty, half faded in", panel(Parts{0}, 0.5), false},
        {"the grid's dots missing", panel(Parts{5, false}), false},
        {"the grid's dots missing, half faded in", panel(Parts{5, false}, 0.5), false},
        {"the title missing", panel(Parts{5, true, true, false}), false},
        {"another size", panel(Parts{}, 1.0, QSize(360, 600)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quillet::bench::showsContentOf(frame(c.look), finished), c.shows) << c.what;
    }
}

TEST(PanelFrame, ABlinkingCursorIsNoChangeOnScreenAndAnArrivingRowIs) {
    const PanelFrame shown = frame(panel(Parts{}));
    EXPECT_FALSE(quillet::bench::differs(shown, frame(panel(Parts{5, true, false}))));
    EXPECT_FALSE(quillet::bench::differs(shown, shown));
    EXPECT_TRUE(quillet::bench::differs(frame(panel(Parts{4})), shown));
    EXPECT_TRUE(quillet::bench::differs(frame(panel(Parts{}, 0.9)), shown));
    EXPECT_TRUE(quillet::bench::differs(shown, frame(panel(Parts{}, 1.0, QSize(360, 600)))));
}

TEST(PanelFrame, OnlyANearlyBlackFrameIsBlank) {
    EXPECT_TRUE(quillet::bench::isBlank(frame(panel(Parts{}, 0.0))));
    EXPECT_TRUE(quillet::bench::isBlank(frame(panel(Parts{}, 0.01))));
    EXPECT_FALSE(quillet::bench::isBlank(frame(panel(Parts{}, 0.2))));
    EXPECT_FALSE(quillet::bench::isBlank(frame(panel(Parts{0}))));
}

TEST(PanelFrame, HalvesTheWindowIntoGreyBlockMeans) {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(255, 255, 255));
    image.setPixel(3, 1, qRgb(255, 255, 255));
    image.setPixel(2, 1, qRgb(255, 0, 0));
    const PanelFrame f = frame(image);
    ASSERT_EQ(f.width, 2);
    ASSERT_EQ(f.height, 1);
    EXPECT_EQ(f.grey[0], 255 / 4);
    EXPECT_EQ(f.grey[1], (255 + 255 + 76) / 4);
}

}  // namespace
