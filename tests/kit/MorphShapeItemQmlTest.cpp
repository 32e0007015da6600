// MorphShape in a window, on the offscreen platform: what it paints, and
// that a shape which shows nothing keeps no image.

#include <QQmlEngine>

#include "kit/MorphShapeItem.h"
#include "QuickViewFixture.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;

// A MorphShape that counts the images it paints.
class CountingMorphShape : public MorphShapeItem {
    Q_OBJECT

public:
    using MorphShapeItem::MorphShapeItem;
    void paint(QPainter* painter) override {
        ++paints;
        MorphShapeItem::paint(painter);
    }
    int paints = 0;
};

class MorphShapeItemQml : public quillet::test::QuickViewTest {
protected:
    static void SetUpTestSuite() {
        QuickViewTest::SetUpTestSuite();
        qmlRegisterType<CountingMorphShape>("MorphShapeTest", 1, 0, "CountingMorphShape");
    }

    // A 100 × 40 shape on white at (10, 10).
    CountingMorphShape* showShape(const QByteArray& properties) {
        show(R"(
import QtQuick
import MorphShapeTest
Window {
    width: 120; height: 60; visible: true; color: "white"
    CountingMorphShape {
        objectName: "shape"
        x: 10; y: 10; width: 100; height: 40
        cornerRadius: 8
        )" + properties + R"(
    }
})");
        return find<CountingMorphShape>("shape");
    }

    double shapeInk() const { return quillet::test::ink(grab(), QRect(10, 10, 100, 40)); }
};

TEST_F(MorphShapeItemQml, AShapeAtOpacityZeroPaintsNothingUntilItFadesIn) {
    CountingMorphShape* shape = showShape("color: \"black\"; opacity: 0");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->paints, 0);
    EXPECT_EQ(shapeInk(), 0);

    shape->setOpacity(0.5);
    settle();
    EXPECT_EQ(shape->paints, 1);
    const double half = shapeInk();
    EXPECT_GT(half, 1000);  // about half of 4,000 pixels' worth

    // Fading on draws the same image more strongly, without painting again.
    shape->setOpacity(1);
    settle();
    EXPECT_EQ(shape->paints, 1);
    EXPECT_GT(shapeInk(), half * 1.5);

    // Out to nothing and back: the image went with the opacity and is
    // painted anew.
    shape->setOpacity(0);
    settle();
    EXPECT_EQ(shapeInk(), 0);
    shape->setOpacity(1);
    settle();
    EXPECT_EQ(shape->paints, 2);
    EXPECT_GT(shapeInk(), half * 1.5);
}

TEST_F(MorphShapeItemQml, AShapeWithoutFillOrBorderPaintsNothingAndStillTakesHitTests) {
    CountingMorphShape* shape = showShape("color: \"transparent\"");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->paints, 0);
    EXPECT_TRUE(shape->contains(QPointF(50, 20)));
    EXPECT_FALSE(shape->contains(QPointF(0.5, 0.5)));  // the rounded corner

    // A border alone is something to draw.
    shape->setBorderColor(Qt::black);
    shape->setBorderWidth(2);
    settle();
    EXPECT_EQ(shape->paints, 1);
    EXPECT_GT(shapeInk(), 100);

    shape->setBorderColor(Qt::transparent);
    shape->setColor(Qt::black);
    settle();
    EXPECT_EQ(shape->paints, 2);
    EXPECT_GT(shapeInk(), 3000);
}

TEST_F(MorphShapeItemQml, AHiddenShapeWithAFillIsStillPaintedForTheEffectsThatUseIt) {
    // Hidden outlines serve as masks, which draw their source whatever its
    // visibility.
    CountingMorphShape* shape = showShape("color: \"white\"; visible: false");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->paints, 1);
}

}  // namespace

#include "MorphShapeItemQmlTest.moc"
