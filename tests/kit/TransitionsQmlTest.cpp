// The kit's transitions and effects in QML, on the offscreen platform.

#include <QSignalSpy>

#include "kit/Motion.h"
#include "kit/ViewEffects.h"
#include "QuickViewFixture.h"

// A statically linked QML plugin has to be named in the executable, or the linker can drop it and
// `import Quillet.Kit` in the scenes below would fail.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;
using quillet::test::ink;

// Tests reach the loaded scene through this fixture: `window` for properties of the root, `find`
// and `number` for items by objectName, `advance` to move time on.
class Transitions : public quillet::test::QuickViewTest {};

// A card to transition: a label on a coloured rounded rectangle.
const QByteArray card = R"(
    component Card: Rectangle {
        property string label
        implicitWidth: 120; implicitHeight: 44
        radius: 10; color: "#2f6fde"
        Text { anchors.centerIn: parent; text: parent.label; color: "white"; font.pixelSize: 15 }
    }
)";

// Wraps a body in a complete Window document. The body lands directly inside the Window, after the
// Card component, so it can use Card and declare properties or functions on the window itself,
// which tests then reach through `window`.
QByteArray scene(const QByteArray& body, int width = 460, int height = 140) {
    return "import QtQuick\nimport Quillet.Kit\nWindow {\n    width: " + QByteArray::number(width) +
           "; height: " + QByteArray::number(height) + "; color: \"white\"; visible: true\n" + card + body + "\n}\n";
}

TEST_F(Transitions, EffectItemsDrawTheirProgress) {
    ASSERT_TRUE(show(scene(R"(
    Row {
        x: 20; y: 40; spacing: 16
        BlurRise { objectName: "rise0"; progress: 0; Card { label: "0" } }
        BlurRise { objectName: "rise5"; progress: 0.5; Card { label: "0.5" } }
        Materialize { objectName: "mat5"; progress: 0.5; Card { label: "0.5" } }
    })")));
    // At progress p, BlurRise is offset by 6 * (1 - p) and blurred by 14 * (1 - p): 6 and 14 at 0,
    // and an offset of 3 at 0.5.
    EXPECT_DOUBLE_EQ(number("rise0", "contentOpacity"), 0);
    EXPECT_DOUBLE_EQ(number("rise0", "offsetY"), 6);
    EXPECT_DOUBLE_EQ(number("rise0", "blur"), 14);
    EXPECT_DOUBLE_EQ(number("rise5", "offsetY"), 3);
    // Materialize scales by 0.96 + 0.04 * p and blurs by 10 * (1 - p), so 0.5 gives 0.98 and 5.
    EXPECT_DOUBLE_EQ(number("mat5", "contentScale"), 0.98);
    EXPECT_DOUBLE_EQ(number("mat5", "blur"), 5);
    // The effects never move the layout.
    EXPECT_EQ(find("rise0")->width(), 120);
    // The offset of 3 checked above is drawn only; the item's own y stays where the Row put it.
    EXPECT_EQ(find("rise5")->y(), 0);
    const QImage image = screenshot("transitions-effect-items");
    // Nothing of the clear card; half of the half-faded one.
    EXPECT_EQ(ink(image, QRect(20, 40, 120, 44)), 0);
    // The second card starts at 20 + 120 + 16 = 156. The rectangle is 50 high rather than 44
    // because the card is drawn 3 lower and its blur spreads further.
    EXPECT_GT(ink(image, QRect(156, 40, 120, 50)), 0);
}

TEST_F(Transitions, BlurRiseComesInRisingAndLeavesWithAFade) {
    ASSERT_TRUE(show(scene(R"(
    property alias shown: rise.shown
    BlurRiseTransition { id: rise; objectName: "rise"; x: 20; y: 40; Card { label: "Rise" } }
    )")));
    QObject* rise = find<QObject>("rise");
    // The item is known here only as a QObject, so its QML signals are spied on by their string
    // signatures.
    QSignalSpy entered(rise, SIGNAL(entered()));
    QSignalSpy exited(rise, SIGNAL(exited()));
    // It started at once, from the active state.
    EXPECT_TRUE(rise->property("running").toBool());
    advance(60);
    const double p = rise->property("progress").toDouble();
    EXPECT_GT(p, 0);
    EXPECT_LT(p, 1);
    // Expected values come from the progress just read, not from the clock, so the check holds
    // whichever frame the animation has reached.
    EXPECT_NEAR(number("rise", "offsetY"), 6 * (1 - p), 1e-9);
    EXPECT_NEAR(number("rise", "blur"), 14 * (1 - p), 1e-9);
    screenshot("transitions-blur-rise-entering");
    // A whole duration on top of the 60 ms already spent is sure to pass the end.
    advance(Motion::standard().durationMs());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_DOUBLE_EQ(rise->property("progress").toDouble(), 1);

    // The alias on the window passes this on to the transition's `shown`, which starts the
    // removal.
    window->setProperty("shown", false);
    advance(60);
    EXPECT_TRUE(rise->property("removing").toBool());
    EXPECT_GT(number("rise", "contentOpacity"), 0);
    EXPECT_LT(number("rise", "contentOpacity"), 1);
    EXPECT_EQ(number("rise", "offsetY"), 0);  // a plain fade
    EXPECT_EQ(number("rise", "blur"), 0);
    // The item has to stay visible while it fades; it is hidden and disabled only once the exit
    // has finished, as checked below.
    EXPECT_TRUE(find("rise")->isVisible());
    advance(Motion::standard().durationMs());
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(find("rise")->isVisible());
    EXPECT_FALSE(find("rise")->isEnabled());
}

TEST_F(Transitions, UnderReducedMotionTransitionsArePlainShortFades) {
    // Set before the scene is shown, because the transitions start as soon as their items appear.
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(show(scene(R"(
    Row {
        x: 20; y: 40; spacing: 16
        BlurRiseTransition { objectName: "rise"; Card { label: "Rise" } }
        MaterializeTransition { objectName: "mat"; Card { label: "Mat" } }
        SlideTransition { objectName: "slide"; edge: Edge.Bottom; Card { label: "Slide" } }
    })")));
    // Half of the 150 ms that reduced motion gives a preset animation, as the PresetAnimation test
    // below checks.
    advance(75);
    for (const char* name : {"rise", "mat", "slide"}) {
        SCOPED_TRACE(name);
        // About half way through the ease-in-out (give or take the frame in
        // which it started).
        EXPECT_GT(number(name, "contentOpacity"), 0.45);
        EXPECT_LT(number(name, "contentOpacity"), 0.7);
        // With blur, scale and both offsets at rest, opacity is the only thing left that changes.
        EXPECT_EQ(number(name, "blur"), 0);
        EXPECT_EQ(number(name, "contentScale"), 1);
        EXPECT_EQ(number(name, "offsetX"), 0);
        EXPECT_EQ(number(name, "offsetY"), 0);
    }
    screenshot("transitions-reduced-motion-half-way");
    // 75 + 80 = 155 ms, just past the end of the 150 ms fade.
    advance(80);
    for (const char* name : {"rise", "mat", "slide"}) EXPECT_EQ(number(name, "contentOpacity"), 1) << name;
}

TEST_F(Transitions, MaterializeLeavesTheWayItCame) {
    ASSERT_TRUE(show(scene(R"(
    property alias shown: mat.shown
    MaterializeTransition { id: mat; objectName: "mat"; x: 20; y: 40; animatesAppearance: false; Card { label: "Mat" } }
    )")));
    EXPECT_EQ(number("mat", "progress"), 1);  // shown from the start without a transition
    window->setProperty("shown", false);
    advance(60);
    const double p = number("mat", "progress");
    EXPECT_LT(p, 1);
    // Unlike BlurRise, the removal runs scale and blur backwards along with progress. At p = 0.5
    // the card would stand at scale 0.98 with a blur of 5.
    EXPECT_NEAR(number("mat", "contentScale"), 0.96 + 0.04 * p, 1e-9);
    EXPECT_NEAR(number("mat", "blur"), 10 * (1 - p), 1e-9);
}

TEST_F(Transitions, SlideComesInFromItsEdgeByItsOwnSize) {
    ASSERT_TRUE(show(scene(R"(
    SlideTransition { objectName: "slide"; x: 200; y: 40; edge: Edge.Leading; Card { label: "Slide" } }
    )")));
    // No time has been advanced yet, so the card stands at its start: one card width, 120, to the
    // left of its place.
    EXPECT_NEAR(number("slide", "offsetX"), -120, 1e-9);
    advance(40);
    const double p = number("slide", "progress");
    // Offset and opacity follow the same progress: at p = 0.25 the card would be at -90 with an
    // opacity of 0.25.
    EXPECT_NEAR(number("slide", "offsetX"), -120 * (1 - p), 1e-9);
    EXPECT_NEAR(number("slide", "contentOpacity"), p, 1e-9);
    screenshot("transitions-slide-entering");
    advance(Motion::standard().durationMs());
    EXPECT_EQ(number("slide", "offsetX"), 0);
}

TEST_F(Transitions, AShakeSwingsSevenPointsAndComesBack) {
    ASSERT_TRUE(show(scene(R"(
    property alias trigger: shake.trigger
    Shake { id: shake; objectName: "shake"; x: 20; y: 40; Card { label: "Shake" } }
    )")));
    EXPECT_EQ(number("shake", "offsetX"), 0);
    // A changed trigger starts the shake; the value it had when the scene loaded did not.
    window->setProperty("trigger", 1);
    // Linear over 450 ms: two swings of 7 points to each side, right first.
    double right = 0, left = 0;
    // -1 means that the side has not been reached yet; after that, the time of the first crossing
    // is kept.
    int rightAt = -1, leftAt = -1;
    // 110 steps of 4 ms stop at 440 ms, before the end, and place a sample within 2 ms of each
    // peak.
    for (int t = 0; t < 440; t += 4) {
        advance(4);
        const double x = number("shake", "offsetX");
        right = std::max(right, x);
        left = std::min(left, x);
        if (x > 6.5 && rightAt < 0) rightAt = t;
        if (x < -6.5 && leftAt < 0) leftAt = t;
        // With this step 56 ms have passed, next to the first peak to the right at 450 / 8 = 56.25
        // ms.
        if (t == 52) screenshot("transitions-shake-right");
    }
    EXPECT_NEAR(right, 7, 0.05);
    EXPECT_NEAR(left, -7, 0.05);
    // The two peak checks above rule out a side that was not reached, so a leftover -1 cannot
    // satisfy this comparison.
    EXPECT_LT(rightAt, leftAt);
    // 440 + 30 = 470 ms takes the shake past its 450 ms.
    advance(30);
    EXPECT_EQ(number("shake", "travel"), 1);
    // Compared with a tolerance because the end of the swing may be zero only up to rounding.
    EXPECT_NEAR(number("shake", "offsetX"), 0, 1e-9);
    // The layout never moved.
    EXPECT_EQ(find("shake")->x(), 20);
}

TEST_F(Transitions, UnderReducedMotionAShakeDoesNotMove) {
    ASSERT_TRUE(show(scene(R"(
    property alias trigger: shake.trigger
    Shake { id: shake; objectName: "shake"; x: 20; y: 40; Card { label: "Shake" } }
    )")));
    MotionSingleton::instance()->setReducedMotion(true);
    window->setProperty("trigger", 1);
    // 30 * 16 = 480 ms, longer than a whole shake, so movement at whatever point of it would be
    // seen.
    for (int i = 0; i < 30; ++i) {
        advance(16);
        ASSERT_EQ(number("shake", "offsetX"), 0);
    }
    // Nor does turning reduced motion off again replay the shakes missed.
    MotionSingleton::instance()->setReducedMotion(false);
    advance(100);
    EXPECT_NEAR(number("shake", "offsetX"), 0, 1e-9);
}

TEST_F(Transitions, MotionBehaviorAnimatesUnlessMotionIsReduced) {
    ASSERT_TRUE(show(scene(R"(
    property alias target: box.target
    Rectangle {
        id: box; objectName: "box"
        property real target: 0
        x: target; y: 40; width: 40; height: 40; color: "#2f6fde"
        MotionBehavior on x { motion: Motion.quick }
    })")));
    window->setProperty("target", 200);
    // A quarter of the way the box is still moving, so a jump and a behaviour that has not started
    // both fail the bounds below.
    const int quarter = Motion::quick().durationMs() / 4;
    advance(quarter);
    const double x = find("box")->x();
    // On the preset's spring, give or take the frames around its start.
    const Spring spring = Motion::quick().toSpring();
    // The spring takes seconds. One frame less and two frames more than the elapsed time bracket
    // the position, since the animation may start a little before or after `advance` begins
    // counting.
    EXPECT_GE(x, 200 * spring.value((quarter - 16) / 1000.0));
    EXPECT_LE(x, 200 * spring.value((quarter + 32) / 1000.0));
    advance(Motion::quick().durationMs());
    EXPECT_EQ(find("box")->x(), 200);

    MotionSingleton::instance()->setReducedMotion(true);
    window->setProperty("target", 50);
    // No time is advanced between the change and this check, so even a very short animation would
    // fail it.
    EXPECT_EQ(find("box")->x(), 50);  // at once
}

TEST_F(Transitions, PresetAnimationTakesTheReducedMotionSubstitute) {
    ASSERT_TRUE(show(scene(R"(
    PresetAnimation { objectName: "preset"; motion: Motion.gentle }
    PresetAnimation { objectName: "highlight"; motion: Motion.highlight; reducible: false }
    )")));
    EXPECT_EQ(value("preset", "duration").toInt(), Motion::gentle().durationMs());
    MotionSingleton::instance()->setReducedMotion(true);
    // The animation already exists when the setting changes, so its duration has to follow the
    // setting and not just be read once at creation.
    EXPECT_EQ(value("preset", "duration").toInt(), 150);
    // `reducible: false` keeps this animation off the 150 ms substitute.
    EXPECT_EQ(value("highlight", "duration").toInt(), 120);
}

// Changes made without animation stand at their ends at once: the kit's
// behaviours, preset animations and transitions jump, also for a change
// that the changes post for the next turn. After that turn they animate
// again.
TEST_F(Transitions, ChangesMadeWithoutAnimationStandAtTheirEnds) {
    ASSERT_TRUE(show(scene(R"(
    property real target: 0
    property alias shown: slide.shown
    Rectangle {
        objectName: "behaviour"
        x: target; y: 10; width: 20; height: 20; color: "#2f6fde"
        MotionBehavior on x { motion: Motion.quick }
    }
    Rectangle {
        objectName: "preset"
        x: target; y: 40; width: 20; height: 20; color: "#2f6fde"
        Behavior on x { PresetAnimation { motion: Motion.standard } }
    }
    SlideTransition { id: slide; objectName: "slide"; x: 20; y: 70; animatesAppearance: false; Card { label: "Slide" } }
    )")));
    MotionSingleton* motion = MotionSingleton::instance();
    QSignalSpy suspended(motion, &MotionSingleton::suspendedChanged);
    motion->withoutAnimation([&] {
        EXPECT_TRUE(motion->isSuspended());
        // The nested call must not end the suspension when it returns: `shown` is changed after it
        // and has to jump too.
        motion->withoutAnimation([&] { window->setProperty("target", 200); });
        window->setProperty("shown", false);
        // What a model would do on the next turn, inside the same changes.
        QMetaObject::invokeMethod(window.get(), [&] { window->setProperty("target", 300); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(find("behaviour")->x(), 200);
    EXPECT_EQ(find("preset")->x(), 200);
    EXPECT_FALSE(find("slide")->isVisible());
    EXPECT_TRUE(motion->isSuspended()) << "until the next turn";
    // This turn runs the posted change and then lifts the suspension. In the other order both
    // rectangles would still be on their way from 200 to 300.
    QCoreApplication::processEvents();
    EXPECT_EQ(find("behaviour")->x(), 300);
    EXPECT_EQ(find("preset")->x(), 300);
    EXPECT_FALSE(motion->isSuspended());
    // The nested call adds no signals of its own: observers hear one change to suspended and one
    // back.
    EXPECT_EQ(suspended.count(), 2) << "suspended once, released once";

    // Starting from 300, a value strictly between 0 and 300 after 40 ms shows that the rectangles
    // neither jumped nor stood still.
    window->setProperty("target", 0);
    window->setProperty("shown", true);
    advance(40);
    for (const char* name : {"behaviour", "preset"}) {
        EXPECT_GT(find(name)->x(), 0) << name << " animates again";
        EXPECT_LT(find(name)->x(), 300) << name;
    }
    EXPECT_TRUE(find<QObject>("slide")->property("running").toBool());
}

// Both views share one model, so a single append or removal drives the two kinds of transition at
// once. The left delegate is itself a BlurRise, whose progress the view transition animates; the
// right one is a plain Card moved along x. Delegates are named after their model entry, such as
// "row-One", so tests can find them.
const QByteArray list = R"(
    property alias model: items
    ListModel { id: items; ListElement { name: "One" } ListElement { name: "Two" } }
    ListView {
        id: view; objectName: "view"
        x: 20; y: 10; width: 200; height: 200; spacing: 6
        model: items
        add: BlurRiseViewTransition {}
        remove: BlurRiseViewTransition { removal: true }
        delegate: BlurRise { objectName: "row-" + name; width: 120; height: 44; Card { label: name } }
    }
    ListView {
        id: slides; objectName: "slides"
        x: 240; y: 10; width: 200; height: 200; spacing: 6
        model: items
        add: SlideViewTransition { edge: Edge.Trailing }
        remove: SlideViewTransition { edge: Edge.Trailing; removal: true }
        delegate: Card { objectName: "slide-" + name; width: 120; label: name }
    }
    function append(name) { items.append({ name: name }) }
    function removeAt(index) { items.remove(index) }
)";

TEST_F(Transitions, ListViewsBlurRiseItemsInAndFadeThemOut) {
    ASSERT_TRUE(show(scene(list, 460, 220)));
    // Items there from the start are simply there.
    EXPECT_EQ(number("row-One", "progress"), 1);
    // Untyped parameters of QML functions are QVariants, so the arguments have to be passed as
    // such.
    QMetaObject::invokeMethod(window.get(), "append", Q_ARG(QVariant, QStringLiteral("Three")));
    advance(60);
    const double p = number("row-Three", "progress");
    EXPECT_GT(p, 0);
    EXPECT_LT(p, 1);
    // The slide starts off to the right by its own width.
    EXPECT_GT(find("slide-Three")->x(), 0);
    EXPECT_LT(find("slide-Three")->x(), 120);
    screenshot("transitions-list-adding");
    advance(Motion::standard().durationMs());
    EXPECT_EQ(number("row-Three", "progress"), 1);
    EXPECT_EQ(find("slide-Three")->x(), 0);

    // A guarded pointer, because the view destroys the delegate after its removal; a plain pointer
    // would dangle at the last check.
    QPointer<QQuickItem> removed = find("row-One");
    QMetaObject::invokeMethod(window.get(), "removeAt", Q_ARG(QVariant, 0));
    advance(60);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->property("progress").toDouble(), 1);  // no blur on the way out
    // The removal fades the delegate's own opacity and leaves its progress alone.
    EXPECT_GT(removed->opacity(), 0);
    EXPECT_LT(removed->opacity(), 1);
    // The extra 50 ms leave time for the view to delete the delegate after the fade.
    advance(Motion::standard().durationMs() + 50);
    EXPECT_FALSE(removed);  // gone once it has faded
}

TEST_F(Transitions, ListViewsOnlyFadeUnderReducedMotion) {
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(show(scene(list, 460, 220)));
    QMetaObject::invokeMethod(window.get(), "append", Q_ARG(QVariant, QStringLiteral("Three")));
    advance(75);
    // Progress is complete at once, so there is neither rise nor blur; only the item's opacity is
    // still under way.
    EXPECT_EQ(number("row-Three", "progress"), 1);
    EXPECT_GT(find("row-Three")->opacity(), 0.2);
    EXPECT_LT(find("row-Three")->opacity(), 0.8);
    EXPECT_EQ(find("slide-Three")->x(), 0);
    // Both transitions start with the same insertion and fade alike, so the opacities match
    // exactly.
    EXPECT_EQ(find("slide-Three")->opacity(), find("row-Three")->opacity());
    // 75 + 100 = 175 ms, beyond the 150 ms fade.
    advance(100);
    EXPECT_EQ(find("row-Three")->opacity(), 1);
}

}  // namespace
