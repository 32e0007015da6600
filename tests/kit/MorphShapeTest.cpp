#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "kit/MorphShape.h"

namespace {

using namespace quillet;

constexpr double kTolerance = 1e-6;

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.left(), expected.left(), kTolerance);
    EXPECT_NEAR(actual.top(), expected.top(), kTolerance);
    EXPECT_NEAR(actual.width(), expected.width(), kTolerance);
    EXPECT_NEAR(actual.height(), expected.height(), kTolerance);
}

// Filled pixels of `path` drawn into an image covering `area`, as a fraction
// per pixel, for comparing areas.
QImage rasterize(const QPainterPath& path, const QRectF& area) {
    QImage image(area.size().toSize(), QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::black);
    return image;
}

// Pixels whose coverage differs by more than a sixth between the two.
int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) differing += std::abs(int(rowA[x]) - int(rowB[x])) > 40;
    }
    return differing;
}

TEST(MorphShape, NoJoinedEdgeAndNoRadiusIsAPlainRectangle) {
    const QRectF rect(0, 0, 100, 40);
    const QPainterPath path = MorphShape{0, Edge::None}.path(rect);
    expectRect(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(QPointF(0.01, 0.01)));
    EXPECT_TRUE(path.contains(QPointF(99.99, 39.99)));
    QPainterPath plain;
    plain.addRect(rect);
    EXPECT_EQ(differingPixels(rasterize(path, rect), rasterize(plain, rect)), 0);
}

TEST(MorphShape, RoundedCornersCutTheCornersAndKeepTheSides) {
    const QRectF rect(0, 0, 200, 80);
    const QPainterPath path = MorphShape{20, Edge::None}.path(rect);
    expectRect(path.boundingRect(), rect);
    for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(199.5, 0.5), QPointF(199.5, 79.5), QPointF(0.5, 79.5)}) {
        EXPECT_FALSE(path.contains(corner)) << corner.x() << "," << corner.y();
    }
    // A continuous corner cuts deeper than a circular one near its point
    // and stays inside the circle's region: (20 − 20/√2) ≈ 5.86 in from both
    // sides lies on the circle; the smoothed curve passes further inside.
    EXPECT_FALSE(path.contains(QPointF(5.5, 5.5)));
    EXPECT_TRUE(path.contains(QPointF(100, 0.2)));
    EXPECT_TRUE(path.contains(QPointF(0.2, 40)));
    EXPECT_TRUE(path.contains(QPointF(7, 7)));
}

TEST(MorphShape, TheCornerCurveTurnsSmoothlyIntoTheSides) {
    // Walking the outline, the direction never jumps (no kink at the join
    // of a side and a corner) and the corner starts (1 + 0.6)·r from its point.
    const QRectF rect(0, 0, 200, 100);
    const QPainterPath path = continuousRoundedRect(rect, {20, 20, 20, 20});
    double previousAngle = path.angleAtPercent(0);
    for (int i = 1; i <= 2000; ++i) {
        const double angle = path.angleAtPercent(i / 2000.0);
        double step = std::abs(angle - previousAngle);
        step = std::min(step, 360 - step);
        EXPECT_LT(step, 2.0) << "at " << i;
        previousAngle = angle;
    }
    // The top side runs straight up to 200 − 32 and the curve leaves it
    // gently: a point past that is still just inside, the corner is cut.
    EXPECT_TRUE(path.contains(QPointF(200 - 32.5, 0.05)));
    EXPECT_TRUE(path.contains(QPointF(200 - 31, 0.05)));
    EXPECT_FALSE(path.contains(QPointF(200 - 8, 1)));
}

TEST(MorphShape, ACapsuleHasPlainSemicircularEnds) {
    // A radius of half the height leaves no room for smoothing.
    const QRectF rect(0, 0, 200, 36);
    const QPainterPath path = MorphShape{18, Edge::None}.path(rect);
    QPainterPath capsule;
    capsule.addRoundedRect(rect, 18, 18);
    EXPECT_EQ(differingPixels(rasterize(path, rect), rasterize(capsule, rect)), 0);
}

TEST(MorphShape, RadiiLargerThanTheSidesAreLimitedToThem) {
    const QRectF rect(10, 10, 60, 20);
    const QPainterPath path = MorphShape{500, Edge::None}.path(rect);
    expectRect(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(rect.center()));
}

TEST(MorphShape, JoinedEdgesSquareTheirTwoCorners) {
    struct Row {
        Edge edge;
        CornerRadii radii;
    };
    const Row rows[] = {
        {Edge::None, {8, 8, 8, 8}},   {Edge::Top, {0, 0, 8, 8}},      {Edge::Leading, {0, 8, 8, 0}},
        {Edge::Bottom, {8, 8, 0, 0}}, {Edge::Trailing, {8, 0, 0, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.edge));
        EXPECT_EQ(MorphShape::cornerRadii(row.edge, 8), row.radii);
    }
}

TEST(MorphShape, JoinedEdgeWithoutRadiusIsASquareRectangleWithoutFlares) {
    const QRectF rect(0, 0, 100, 40);
    const MorphShape shape{0, Edge::Top};
    EXPECT_EQ(shape.flareRadius(), 0);
    const QPainterPath path = shape.path(rect);
    expectRect(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(QPointF(0.01, 39.99)));
    EXPECT_TRUE(path.contains(QPointF(99.99, 39.99)));
    EXPECT_EQ(path.toSubpathPolygons().size(), 1);
}

TEST(MorphShape, JoinedTopFlaresOutAtBothEndsOfTheEdge) {
    const QRectF rect(0, 0, 100, 40);
    const MorphShape shape{20, Edge::Top};
    EXPECT_EQ(shape.flareRadius(), 10);
    const QPainterPath path = shape.path(rect);
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    expectRect(path.boundingRect(), QRectF(-10, 0, 120, 40));
    // Square top corners ...
    EXPECT_TRUE(path.contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(path.contains(QPointF(99.8, 0.2)));
    // ... rounded bottom corners ...
    EXPECT_FALSE(path.contains(QPointF(0.5, 39.5)));
    EXPECT_FALSE(path.contains(QPointF(99.5, 39.5)));
    // ... and concave flares between y = 0 and 10 outside the rectangle:
    // filled near the corner point, empty towards the arc's centre.
    EXPECT_TRUE(path.contains(QPointF(-1, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(-3, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(-0.5, 3)));
    EXPECT_FALSE(path.contains(QPointF(-5, 5)));
    EXPECT_FALSE(path.contains(QPointF(-9, 9)));
    EXPECT_TRUE(path.contains(QPointF(101, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(105, 5)));
    EXPECT_FALSE(path.contains(QPointF(-1, 11)));
}

TEST(MorphShape, FlaresSitAtTheEndsOfEachJoinedEdge) {
    const QRectF rect(0, 0, 100, 40);
    struct Row {
        Edge edge;
        QRectF bounds;
        QPointF insideFlare;
    };
    const Row rows[] = {
        {Edge::Top, {-10, 0, 120, 40}, {-1, 0.5}},
        {Edge::Bottom, {-10, 0, 120, 40}, {-1, 39.5}},
        {Edge::Leading, {0, -10, 100, 60}, {0.5, -1}},
        {Edge::Trailing, {0, -10, 100, 60}, {99.5, 41}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.edge));
        const MorphShape shape{20, row.edge};
        expectRect(shape.path(rect).boundingRect(), row.bounds);
        EXPECT_TRUE(shape.path(rect).contains(row.insideFlare));
        for (const MorphShape::Flare& flare : MorphShape::flares(rect, row.edge)) {
            // The end point lies on the rectangle; `along` leaves it along
            // the edge, `into` points at the rectangle's side.
            EXPECT_TRUE(rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(flare.point));
            EXPECT_FALSE(rect.contains(flare.point + flare.along * 5));
            EXPECT_TRUE(rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance)
                            .contains(flare.point + flare.into * 5));
        }
    }
}

TEST(MorphShape, TheOutlineCoversTheSameAreaAsThePath) {
    const QRectF rect(20, 20, 160, 60);
    const QRectF area(0, 0, 220, 120);
    for (const Edge edge : {Edge::None, Edge::Top, Edge::Leading, Edge::Bottom, Edge::Trailing}) {
        SCOPED_TRACE(int(edge));
        const MorphShape shape{24, edge};
        EXPECT_EQ(differingPixels(rasterize(shape.path(rect), area), rasterize(shape.outline(rect), area)), 0);
        EXPECT_EQ(shape.outline(rect).toSubpathPolygons().size(), 1);
    }
}

TEST(MorphShape, FlaresGrowWithTheRadius) {
    const QRectF rect(0, 0, 100, 40);
    EXPECT_EQ((MorphShape{10, Edge::Top}.path(rect).boundingRect().left()), -5);
    EXPECT_EQ((MorphShape{15, Edge::Top}.path(rect).boundingRect().left()), -7.5);
    EXPECT_EQ((MorphShape{20, Edge::Top}.path(rect).boundingRect().left()), -10);
}

TEST(MorphShape, AnEmptyRectangleHasNoOutline) {
    EXPECT_TRUE((MorphShape{10, Edge::Top}.path(QRectF(0, 0, 0, 10)).isEmpty()));
    EXPECT_TRUE((MorphShape{10, Edge::None}.path(QRectF()).isEmpty()));
}

}  // namespace
