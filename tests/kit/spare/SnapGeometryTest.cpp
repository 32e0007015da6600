// The arithmetic of snap-dragging: displays, nearest spots, the release's
// trail and projection, and where the overlay draws its marks.

#include <gtest/gtest.h>

#include "kit/spare/FakeDisplays.h"
#include "kit/spare/GeometryPrinters.h"
#include "kit/spare/SnapGeometry.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;

// Checks the pure functions and the Trail of snap geometry on hand-computed numbers, with no
// window or real display involved. Most tests walk a table of cases and print the failing input or
// case name. The functions follow a drag: a point picks a display, a rect picks the nearest frame,
// the trail gives a velocity that the projection turns into a distance, and the overlay functions
// place markers and decide which of them show. Optional results stand for "none", as with an empty
// list.
TEST(SnapGeometry, TheDisplayUnderAPointElseTheMainElseTheFirst) {
    const DisplayInfo left = test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800));
    const DisplayInfo right =
        test::display(QStringLiteral("B"), QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1080));
    struct Case {
        QPointF point;
        std::optional<DisplayInfo> main;
        QList<DisplayInfo> displays;
        std::optional<QString> expected;
    };
    // Displays own their left edge but not their right one: x = 1280 lies on both rects, yet B is
    // expected although A is the main display and comes first. A point outside both falls back to
    // the main display, then to the first in the list.
    const Case cases[] = {
        {{10, 10}, right, {left, right}, QStringLiteral("A")},
        {{1280, 10}, left, {left, right}, QStringLiteral("B")},
        {{1279.5, 799.5}, right, {left, right}, QStringLiteral("A")},
        {{-10, 10}, right, {left, right}, QStringLiteral("B")},
        {{-10, 10}, std::nullopt, {left, right}, QStringLiteral("A")},
        {{10, 10}, std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<DisplayInfo> found = snap::displayContaining(c.displays, c.main, c.point);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.expected) << c.point;
    }
}

TEST(SnapGeometry, TheNearestFrameByCentreTheEarlierOnTies) {
    const QList<QRectF> frames = {QRectF(0, 0, 100, 100), QRectF(200, 0, 100, 100), QRectF(0, 200, 100, 100)};
    struct Case {
        QRectF rect;
        std::optional<int> expected;
    };
    // Between centres, the second rect's (230, 60) is about 22 from (250, 50) but 180 from (50,
    // 50), so index 1 wins.
    const Case cases[] = {
        {QRectF(10, 10, 100, 100), 0},
        {QRectF(180, 10, 100, 100), 1},
        // Halfway between the first two: the first.
        {QRectF(100, 0, 100, 100), 0},
        // As far from all three: the first.
        {QRectF(100, 100, 100, 100), 0},
        {QRectF(10, 190, 50, 50), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(snap::nearestFrame(frames, c.rect), c.expected) << c.rect;
    EXPECT_EQ(snap::nearestFrame({}, QRectF(0, 0, 1, 1)), std::nullopt);
}

TEST(SnapGeometry, AReleaseCarriesTheWindowAboutHalfASecond) {
    // Each axis is scaled by 0.499 with its sign kept: 1000 gives 499 and -200 gives -99.8.
    const QPointF carried = snap::projection(QPointF(1000, -200));
    EXPECT_NEAR(carried.x(), 499, 1e-9);
    EXPECT_NEAR(carried.y(), -99.8, 1e-9);
    EXPECT_EQ(snap::projection(QPointF()), QPointF());
}

TEST(SnapGeometry, TheTrailKeepsFiveSamplesAndMeasuresFromTheOldest) {
    const Clock::MonotonicPoint t0{std::chrono::hours(1)};
    snap::Trail trail({QPointF(0, 0), t0});
    // A span of 1 ms or less yields zero velocity, which keeps a tiny divisor from producing a
    // huge speed. Over 100 ms, (10, -20) becomes (100, -200) points per second.
    EXPECT_EQ(trail.velocityTo(QPointF(10, 0), t0 + 500us), QPointF());
    EXPECT_EQ(trail.velocityTo(QPointF(10, 0), t0 + 1ms), QPointF());
    EXPECT_EQ(trail.velocityTo(QPointF(10, -20), t0 + 100ms), QPointF(100, -200));
    // With the starting sample this makes eight; the last five are i = 3 to 7, so the oldest sits
    // at x = 30.
    for (int i = 1; i <= 7; ++i) trail.add({QPointF(i * 10, 0), t0 + i * 10ms});
    EXPECT_EQ(trail.size(), 5);
    EXPECT_EQ(trail.oldest().point, QPointF(30, 0));
    // From (30, 0) 30 ms in to (80, 0) 80 ms in.
    EXPECT_EQ(trail.velocityTo(QPointF(80, 0), t0 + 80ms), QPointF(1000, 0));
}

TEST(SnapGeometry, OverlayCoordinatesStartAtTheDisplaysCorner) {
    const QRectF display(1280, 100, 1920, 1080);
    const QRectF frame(1300, 120, 200, 100);
    EXPECT_EQ(snap::toOverlay(frame, display), QRectF(20, 20, 200, 100));
    EXPECT_EQ(snap::fromOverlay(snap::toOverlay(frame, display), display), frame);
    EXPECT_TRUE(snap::boundsOf({}).isNull());
    EXPECT_EQ(snap::boundsOf({QRectF(0, 0, 10, 10), QRectF(20, 30, 10, 10)}), QRectF(0, 0, 30, 40));
}

TEST(SnapGeometry, MarkersSitTowardsTheOuterSideInsetByTheCornerRadius) {
    const QRectF bounds(0, 0, 1000, 600);
    struct Case {
        const char* name;
        QRectF frame;
        qreal radius;
        QPointF expected;
    };
    // The inset is the radius, at least 14, but no more than half the frame: for the 16 by 20
    // target 20 shrinks to 8 and 10, giving (8, 510). An axis whose centre is within a point of
    // the bounds' centre uses the frame's own centre, hence 500.5.
    const Case cases[] = {
        {"top left", QRectF(0, 0, 300, 200), 20, {20, 20}},
        {"bottom right", QRectF(700, 400, 300, 200), 20, {980, 580}},
        {"centred on both axes", QRectF(350, 200, 300, 200), 20, {500, 300}},
        {"centred within a point", QRectF(350.5, 0, 300, 200), 20, {500.5, 20}},
        {"a radius below 14 still insets 14", QRectF(0, 0, 300, 200), 6, {14, 14}},
        {"a larger radius insets more", QRectF(700, 0, 300, 200), 30, {970, 30}},
        {"a small target keeps its dot inside", QRectF(0, 500, 16, 20), 20, {8, 510}},
    };
    for (const Case& c : cases) EXPECT_EQ(snap::markerPoint(c.frame, bounds, c.radius), c.expected) << c.name;
}

TEST(SnapGeometry, TargetsAreDotsUntilNearestAndDotsNextToTheHighlightHide) {
    const QRectF frame(0, 0, 300, 200);
    EXPECT_EQ(snap::targetShape(frame, QPointF(20, 20), 20, true), (snap::TargetShape{frame, 20}));
    // The dot is 10 across and centred on the marker, so it starts at 20 - 5 = 15.
    EXPECT_EQ(snap::targetShape(frame, QPointF(20, 20), 20, false), (snap::TargetShape{QRectF(15, 15, 10, 10), 5}));

    const QList<QRectF> frames = {QRectF(0, 0, 300, 200), QRectF(0, 0, 600, 200), QRectF(0, 400, 300, 200)};
    const QList<QPointF> markers = {QPointF(20, 20), QPointF(311, 20), QPointF(20, 580)};
    struct Case {
        std::optional<int> nearest;
        QList<bool> shows;
    };
    // Only a dot on or close to the highlighted frame hides, and the highlighted target itself
    // keeps showing. An index outside the list, such as 7 or -1, hides nothing, just like no
    // nearest at all.
    const Case cases[] = {
        {std::nullopt, {true, true, true}},
        // The first's dot lies under the second's shape; the third's is far.
        {1, {false, true, true}},
        // 311 is 11 points right of the first's edge: within 12.
        {0, {true, false, true}},
        {2, {true, true, true}},
        {7, {true, true, true}},
        {-1, {true, true, true}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            // -99 marks "none" in the message, as -1 is one of the tested indices.
            EXPECT_EQ(snap::targetShows(i, frames, markers, c.nearest), c.shows[i])
                << "nearest " << c.nearest.value_or(-99) << " target " << i;
        }
    }
}

}  // namespace
}  // namespace quillet
