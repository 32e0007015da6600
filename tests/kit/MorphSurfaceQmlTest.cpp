// The morphing surface in QML, on the offscreen platform.

#include <QSignalSpy>

#include "kit/MorphSurfaceController.h"
#include "kit/MorphTiming.h"
#include "QuickViewFixture.h"

// A plugin linked in statically has to be named in the code, or the import of Quillet.Kit in the
// QML below would not find its types.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;
using quillet::test::ink;

// Builds a window from QML text, changes it through the window's properties and lets time pass
// with advance(). Checks read the result from items found by object name, from the controller, or
// from a screenshot.
class MorphSurfaceView : public quillet::test::QuickViewTest {
protected:
    // A window with one surface whose content for an identifier is a
    // label of a size that the identifier names: "wide", "tall", "small".
    QQuickWindow* showSurface(const QByteArray& properties = {}, const QByteArray& windowColor = "#e9ecf1",
                              const QByteArray& textColor = "black") {
        // The arguments are pasted into the QML source, so properties must be valid lines for the
        // body of a MorphSurface. The tests rely on these content sizes: "wide" is 200 × 36,
        // "tall" is 120 × 64, and other identifiers give 80 × 36. The aliases let a test reach the
        // surface through the window.
        return show(R"(
import QtQuick
import Quillet.Kit
Window {
    id: window
    width: 360; height: 160; visible: true; color: ")" + windowColor + R"("
    palette.windowText: ")" + textColor + R"("
    property alias surfaceId: surface.surfaceId
    property alias fill: surface.fill
    property alias cornerRadius: surface.cornerRadius
    property var shownIds: []
    property int hiddenCount: 0
    function destroySurface() { surface.destroy() }
    MorphSurface {
        id: surface
        objectName: "surface"
        anchors.centerIn: parent
        )" + properties + R"(
        delegate: Component {
            Rectangle {
                objectName: "content-" + surfaceId
                required property var surfaceId
                property int clicks: 0
                color: "transparent"
                implicitWidth: surfaceId === "wide" ? 200 : surfaceId === "tall" ? 120 : 80
                implicitHeight: surfaceId === "tall" ? 64 : 36
                Text {
                    anchors.centerIn: parent
                    text: parent.surfaceId
                    color: palette.windowText
                    font.pixelSize: 14
                }
                MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
            }
        }
        onShown: id => window.shownIds = window.shownIds.concat([id])
        onHidden: window.hiddenCount++
    }
})");
    }

    MorphSurfaceController* controller() const {
        return qvariant_cast<MorphSurfaceController*>(find<QObject>("surface")->property("controller"));
    }
    // The frame has the animated size, which lags behind the target that the controller's
    // currentSize() gives.
    QQuickItem* frame() const { return find("morphSurfaceFrame"); }
    QStringList shownIds() const { return window->property("shownIds").toStringList(); }
    int hiddenCount() const { return window->property("hiddenCount").toInt(); }
    // An invalid QVariant hides the surface.
    void setId(const QVariant& id) { window->setProperty("surfaceId", id); }
    // About 490 ms with the default timing: 90 of delay and 400 of spring.
    static int showMs() { return int(MorphAnimations::phaseCompletion(MorphTiming{}, false, true) * 1000); }
    // Lasts until the spring has settled, so it is longer than the spring's 400 ms response.
    static int hideMs() { return int(MorphAnimations::phaseCompletion(MorphTiming{}, false, false) * 1000); }
};

TEST_F(MorphSurfaceView, NothingShownFromTheStartShowsAndReportsNothing) {
    ASSERT_TRUE(showSurface());
    EXPECT_EQ(controller()->change(), 0);
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 0);
    // Disabled content takes no clicks while nothing is shown.
    EXPECT_FALSE(find("morphSurfaceContent")->isEnabled());
    EXPECT_EQ(frame()->size(), QSizeF(56, 28));
    advance(1000);
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_EQ(hiddenCount(), 0);
    const QImage image = screenshot("morph-surface-nothing");
    // If the picture is one flat colour, the ink of its corner pixel times the number of pixels
    // equals the ink of the whole, so the surface has drawn nothing.
    EXPECT_EQ(ink(image, image.rect()), ink(image, QRect(0, 0, 1, 1)) * image.width() * image.height());
}

TEST_F(MorphSurfaceView, AFirstShowGrowsOutOfTheSeedAndReportsOnce) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\""));
    EXPECT_EQ(controller()->change(), 1);
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 1);  // there from the start
    // Early enough in the 400 ms spring to catch the frame between both sizes.
    advance(80);
    // Springing from the seed (56 × 28) to the content (200 × 36).
    EXPECT_GT(frame()->width(), 56);
    EXPECT_LT(frame()->width(), 200);
    screenshot("morph-surface-growing");
    advance(showMs());
    EXPECT_EQ(shownIds(), QStringList{"wide"});
    // The report comes before the spring has come to rest, so the final size needs more time. The
    // list is read again to show that no second report follows.
    advance(600);
    EXPECT_EQ(frame()->size(), QSizeF(200, 36));
    EXPECT_EQ(shownIds(), QStringList{"wide"});
    EXPECT_EQ(controller()->shapeCornerRadius(), 18);
    EXPECT_TRUE(find("content-wide"));
    screenshot("morph-surface-glass-light");
}

TEST_F(MorphSurfaceView, OnlyTheLastOfQuickChangesReports) {
    ASSERT_TRUE(showSurface());
    setId("wide");
    // 50 ms is far below the 490 ms a show needs, so "wide" and "tall" are replaced before they
    // could report.
    advance(50);
    setId("tall");
    advance(50);
    setId("small");
    // The extra 400 ms lets the spring settle and the replaced contents finish leaving.
    advance(showMs() + 400);
    EXPECT_EQ(shownIds(), QStringList{"small"});
    EXPECT_EQ(frame()->size(), QSizeF(80, 36));
    // The earlier contents left and are gone.
    EXPECT_FALSE(find("content-wide"));
    EXPECT_FALSE(find("content-tall"));
}

TEST_F(MorphSurfaceView, ChangingContentMorphsBetweenTheirSizes) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\""));
    advance(1000);
    setId("tall");
    // The old content leaves, the new one comes in after its delay; the
    // surface keeps the old size until the new content is measured, then
    // springs to it.
    advance(40);
    QQuickItem* wide = find("content-wide");
    ASSERT_TRUE(wide);
    // The animated values sit on a holder two levels above the delegate's item, so this depends on
    // how the surface nests its content.
    const QQuickItem* wideHolder = wide->parentItem()->parentItem();
    EXPECT_LT(wideHolder->property("contentOpacity").toDouble(), 1);
    // 40 ms into a removal of 140 ms, the scale is still on its way from 1 to its end value of
    // 0.96.
    EXPECT_GT(wideHolder->property("contentScale").toDouble(), 0.96);
    const QQuickItem* tallHolder = find("content-tall")->parentItem()->parentItem();
    // The new content waits 90 ms, so at 40 ms it still has its starting opacity and scale.
    EXPECT_EQ(tallHolder->property("contentOpacity").toDouble(), 0);  // still waiting
    EXPECT_EQ(tallHolder->property("contentScale").toDouble(), 0.9);
    // The frame does not wait for that delay: it is already between 200 × 36 and 120 × 64.
    EXPECT_LT(frame()->width(), 200);
    EXPECT_GT(frame()->width(), 120);
    EXPECT_GT(frame()->height(), 36);
    screenshot("morph-surface-changing");
    advance(1000);
    EXPECT_EQ(frame()->size(), QSizeF(120, 64));
    // The old content is no longer found, so the pointers to it taken above must not be used from
    // here on.
    EXPECT_FALSE(find("content-wide"));
    EXPECT_EQ(tallHolder->property("contentOpacity").toDouble(), 1);
    EXPECT_EQ(controller()->glassIdentity(), 2);
}

TEST_F(MorphSurfaceView, HidingShrinksToTheSeedFadesAndReportsHidden) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\""));
    advance(1000);
    setId(QVariant());
    // Partway through the hide: the glass is fading and the frame shrinking, content is already
    // disabled, and nothing has been reported.
    advance(100);
    EXPECT_LT(find("morphSurfaceGlass")->opacity(), 1);
    EXPECT_GT(find("morphSurfaceGlass")->opacity(), 0);
    EXPECT_LT(frame()->width(), 200);
    EXPECT_FALSE(find("morphSurfaceContent")->isEnabled());
    EXPECT_EQ(hiddenCount(), 0);
    advance(hideMs());
    EXPECT_EQ(hiddenCount(), 1);
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 0);
    EXPECT_EQ(frame()->size(), QSizeF(56, 28));

    // The same content comes back straight at its old size ...
    setId("wide");
    // This is the target size, set at once; the frame still has to spring to it.
    EXPECT_EQ(controller()->currentSize(), QSizeF(200, 36));
    advance(1000);
    // The second hide has to finish before "tall" is shown, so that the frame is back at the seed.
    setId(QVariant());
    advance(1000);
    // ... other content starts from the seed (and is measured at once).
    setId("tall");
    EXPECT_EQ(frame()->size(), QSizeF(56, 28));
    advance(50);
    EXPECT_GT(frame()->width(), 56);
    EXPECT_LT(frame()->width(), 120);
    advance(1000);
    EXPECT_EQ(frame()->size(), QSizeF(120, 64));
}

TEST_F(MorphSurfaceView, TwiceTheSpeedReportsInHalfTheTime) {
    ASSERT_TRUE(showSurface("timing.speed: 2"));
    setId("wide");
    // At double speed a show completes after 490 / 2 = 245 ms. This stops at 205 ms, and the next
    // step reaches 265 ms.
    advance(showMs() / 2 - 40);
    EXPECT_TRUE(shownIds().isEmpty());
    advance(60);
    EXPECT_EQ(shownIds(), QStringList{"wide"});
}

TEST_F(MorphSurfaceView, ASolidSeedDoesNotFadeIn) {
    ASSERT_TRUE(showSurface("seedIsSolid: true"));
    setId("wide");
    // About one frame. A spring would still be partway here, so an opacity of 1 means there was no
    // fade.
    advance(16);
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 1);
    advance(1000);
    setId(QVariant());
    advance(100);
    EXPECT_LT(find("morphSurfaceGlass")->opacity(), 1);  // hiding still fades
}

TEST_F(MorphSurfaceView, ASurfaceThatGoesAwayReportsNothing) {
    ASSERT_TRUE(showSurface());
    setId("wide");
    // The show is still running when the surface is destroyed, as it needs 490 ms.
    advance(100);
    // The window outlives the surface, so its list of reports can still be read. QML's destroy()
    // takes effect after the calling script, during the wait below.
    QMetaObject::invokeMethod(window.get(), "destroySurface");
    advance(1000);
    EXPECT_TRUE(shownIds().isEmpty());
}

TEST_F(MorphSurfaceView, BlackSurfacesAreFilledAndShowDarkContent) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\"; fill: MorphFill.Black"));
    advance(1000);
    // The black fill and the glass are separate items, and their opacities decide which one is
    // seen.
    EXPECT_EQ(find("morphSurfaceBackground")->opacity(), 1);
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 0);
    EXPECT_TRUE(find<QObject>("surface")->property("contentDark").toBool());
    const QImage image = screenshot("morph-surface-black");
    // Black in the middle of the surface, the text in white on it.
    const QPoint middle = frame()->mapToScene(QPointF(20, 18)).toPoint();
    // The point lies at mid-height, left of the centred label. The limit of 10 leaves room for
    // small differences in rendering.
    EXPECT_LT(qGray(image.pixel(middle)), 10);
    // A box of 40 × 20 around the frame's centre at (100, 18), where the label is.
    const QRect text = frame()->mapRectToScene(QRectF(80, 8, 40, 20)).toRect();
    bool white = false;
    // Scans one row through the label. A single bright pixel is enough, because thin, smoothed
    // letters leave most of the row dark. Scene coordinates are used as pixels, which holds at a
    // device pixel ratio of 1.
    for (int x = text.left(); x < text.right(); ++x) white |= qGray(image.pixel(x, text.center().y())) > 200;
    EXPECT_TRUE(white);

    // Back to glass: the black fades out with the morph spring.
    window->setProperty("fill", QVariant::fromValue(int(MorphFill::Glass)));
    advance(80);
    // 80 ms into the spring both fills are mixed, so the change is a fade and not a switch.
    EXPECT_GT(find("morphSurfaceBackground")->opacity(), 0);
    EXPECT_LT(find("morphSurfaceBackground")->opacity(), 1);
    advance(1000);
    EXPECT_EQ(find("morphSurfaceBackground")->opacity(), 0);
    EXPECT_FALSE(find<QObject>("surface")->property("contentDark").toBool());
}

TEST_F(MorphSurfaceView, UnderReducedMotionSizesJumpAndContentFades) {
    // Set on the shared motion object before the surface is created, so the first show already
    // runs in its reduced form.
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(showSurface());
    setId("wide");
    advance(16);
    EXPECT_EQ(frame()->size(), QSizeF(200, 36));  // at once
    // The glass skips its fade here, while the content below still fades over 150 ms.
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 1);
    const QQuickItem* holder = find("content-wide")->parentItem()->parentItem();
    EXPECT_EQ(holder->property("contentScale").toDouble(), 1);
    EXPECT_EQ(holder->property("blur").toDouble(), 0);
    EXPECT_GT(holder->property("contentOpacity").toDouble(), 0);
    EXPECT_LT(holder->property("contentOpacity").toDouble(), 1);
    // 16 + 150 = 166 ms, just past the 150 ms at which a reduced show completes.
    advance(150);
    EXPECT_EQ(shownIds(), QStringList{"wide"});
    setId(QVariant());
    advance(16);
    // The glass goes at once, but the hide is reported after its 150 ms, as for a show.
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 0);
    advance(150);
    EXPECT_EQ(hiddenCount(), 1);
}

TEST_F(MorphSurfaceView, TheOutlineIsTheHitArea) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\""));
    advance(1000);
    QQuickItem* content = find("content-wide");
    // The very corner of the 200 × 36 capsule lies outside its outline.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, frame()->mapToScene(QPointF(1, 1)).toPoint());
    // The corner's arc has its centre at (18, 18) and a radius of 18. The point (1, 1) is about 24
    // away from it, so the click must not reach the content, though it lies inside the frame's
    // rectangle.
    EXPECT_EQ(content->property("clicks").toInt(), 0);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, frame()->mapToScene(QPointF(100, 18)).toPoint());
    EXPECT_EQ(content->property("clicks").toInt(), 1);
}

TEST_F(MorphSurfaceView, CornerRadiiFollowTheSurface) {
    ASSERT_TRUE(showSurface("surfaceId: \"wide\"; cornerRadius: 8"));
    advance(1000);
    EXPECT_EQ(controller()->shapeCornerRadius(), 8);
    window->setProperty("cornerRadius", 30);
    advance(1000);
    // 30 is more than half the height of 36, so it is cut down to 18.
    EXPECT_EQ(controller()->shapeCornerRadius(), 18);
    // The background item has to receive the limited radius, not the 30 that was set.
    EXPECT_EQ(find("morphSurfaceBackground")->property("cornerRadius").toDouble(), 18);
}

TEST_F(MorphSurfaceView, DarkGlassAndAJoinedEdge) {
    ASSERT_TRUE(showSurface("surfaceId: \"tall\"; darkMode: true; joinedEdge: Edge.Top; cornerRadius: 16",
                            "#1d1f24", "white"));
    advance(1000);
    // The edge set on the surface has to be passed on to the glass item that draws the outline.
    EXPECT_EQ(find("morphSurfaceGlass")->property("joinedEdge").toInt(), int(Edge::Top));
    screenshot("morph-surface-glass-dark-joined-top");
}

TEST_F(MorphSurfaceView, ASurfaceJoinedToTheTopOfItsWindow) {
    // Uses its own window because showSurface() centres the surface, while this one is held at the
    // top edge. The content is a plain Text, so the surface's size follows from the text and its
    // padding.
    ASSERT_TRUE(show(R"(
import QtQuick
import Quillet.Kit
Window {
    width: 360; height: 120; visible: true; color: "#e9ecf1"
    Rectangle { width: parent.width; height: 1; color: "#555" }
    MorphSurface {
        objectName: "surface"
        surfaceId: "pill"
        fill: MorphFill.Black
        anchor: Qt.AlignTop | Qt.AlignHCenter
        joinedEdge: Edge.Top
        cornerRadius: 18
        delegate: Component {
            Text {
                required property var surfaceId
                text: "Stand-up in 2 min"; color: palette.windowText; padding: 12; font.pixelSize: 14
            }
        }
    }
})"));
    advance(1000);
    EXPECT_EQ(frame()->y(), 0);
    // Half the window's width of 360. The tolerance allows for a text width that does not centre
    // on a whole pixel.
    EXPECT_NEAR(frame()->x() + frame()->width() / 2, 180, 0.5);
    screenshot("morph-surface-black-joined-top");
}

}  // namespace
