/*
 * Checks that the kit's motion curves and undo manager work when used from QML. The animation
 * tests replace Qt's clock with one moved by hand: they load an item, start its animations, let
 * the event loop pick them up, and then step the clock to chosen moments. The values seen in QML
 * are compared with the same curves and springs computed in C++. The undo test needs no clock and
 * watches properties through bindings.
 */
#include <gtest/gtest.h>

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "kit/Motion.h"
#include "kit/MotionSingleton.h"
#include "kit/UndoManager.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;

// Drives every Qt animation of the thread by hand, so that a test can look
// at an animation at an exact moment.
class ManualAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now_; }
    // The clock has to move before `advance`, which makes the running animations read `elapsed`
    // and update at once.
    void step(qint64 ms) {
        now_ += ms;
        advance();
    }

private:
    // Shared by every driver of the process: Qt's animation timer remembers
    // the last tick and ignores a clock that goes back.
    inline static qint64 now_ = 0;
};

class KitQml : public testing::Test {
protected:
    // The driver must be in place before any animation starts. The reduced motion switch belongs
    // to a process-wide singleton, so it is set here and again in `TearDown`, where it also undoes
    // what a failed test left on.
    void SetUp() override {
        driver_.install();
        MotionSingleton::instance()->setReducedMotion(false);
    }
    void TearDown() override {
        driver_.uninstall();
        MotionSingleton::instance()->setReducedMotion(false);
    }

    // Initial properties are set before the bindings are first evaluated, so an object passed this
    // way is there from the start. Null means that creation failed, and callers assert on it.
    std::unique_ptr<QObject> load(const QByteArray& qml, const QVariantMap& initial = {}) {
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl::fromLocalFile(QStringLiteral("/kit-test/Test.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(initial));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    // Lets the animations that QML just started reach the animation timer,
    // which takes them on later turns of the event loop. (The driver may
    // already run: it takes over from the one a previous test left running.)
    void runAnimationTimer() {
        // One turn is not enough, as the start is passed on through queued events. The manual
        // clock stands still meanwhile, so these turns use up no animation time.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(driver_.isRunning());
    }

    ManualAnimationDriver driver_;
    QQmlEngine engine_;
};

// `motion` is a binding on `Motion.reducedMotion`, so the preset's duration and easing change with
// the switch while the item lives. `flick` does not read the switch. Both animations run from 0 to
// 100, so a value reads as a percentage of the way.
const QByteArray animatedItem = R"(
import QtQuick
import Quillet.Kit

Item {
    id: root
    property real value: 0
    property var motion: Motion.resolve(Motion.standard, Motion.reducedMotion)
    readonly property int motionDuration: motion.durationMs
    property var flick: Motion.settle(200, 100, true)
    readonly property real projected: Motion.project(1000, 0.998)
    readonly property real banded: Motion.rubberBand(100, 300, 0.55)
    readonly property real stiffness: Motion.spring(0.5, 0, 0).stiffness

    NumberAnimation {
        id: preset
        target: root; property: "value"
        from: 0; to: 100
        duration: root.motion.durationMs
        easing: root.motion.easing
    }
    property real springValue: 0
    NumberAnimation {
        id: spring
        target: root; property: "springValue"
        from: 0; to: 100
        duration: root.flick.durationMs
        easing: root.flick.easing
    }
    function start() { preset.start(); spring.start() }
}
)";

TEST_F(KitQml, MotionSingletonLoadsAndItsEasingDrivesANumberAnimation) {
    const auto item = load(animatedItem);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("motionDuration").toInt(), Motion::standard().durationMs());
    EXPECT_NEAR(item->property("projected").toDouble(), 499, 1e-9);
    EXPECT_DOUBLE_EQ(item->property("banded").toDouble(), Motion::rubberBand(100, 300, 0.55));
    EXPECT_DOUBLE_EQ(item->property("stiffness").toDouble(), Motion::spring(0.5, 0, 0).stiffness);

    QMetaObject::invokeMethod(item.get(), "start");
    runAnimationTimer();
    const Spring standard = Motion::standard().toSpring();
    const Spring flick = Motion::settle(200, 100, true);
    const QEasingCurve standardCurve = Motion::standard().easingCurve();
    const QEasingCurve flickCurve = flick.easingCurve();
    const int total = Motion::standard().durationMs();
    // Read after the animations were picked up and before the clock moves, so this is their time
    // zero.
    const qint64 start = driver_.elapsed();
    for (const int ms : {40, 80, 120, 200, 300}) {
        // The step is the distance to an absolute moment, not the moment itself: for 40, 80, 120,
        // 200 and 300 the clock moves by 40, 40, 40, 80 and 100.
        driver_.step(start + ms - driver_.elapsed());
        SCOPED_TRACE(ms);
        const double value = item->property("value").toDouble();
        const double springValue = item->property("springValue").toDouble();
        // QML runs exactly the curves handed to it ...
        EXPECT_NEAR(value, 100 * standardCurve.valueForProgress(ms / double(total)), 1e-9);
        EXPECT_NEAR(springValue, 100 * flickCurve.valueForProgress(ms / double(flick.durationMs())), 1e-9);
        // ... and they follow the springs (within the settle tolerance and
        // the rounding of the duration to whole milliseconds).
        EXPECT_NEAR(value, 100 * standard.value(ms / 1000.0), 0.3);
        EXPECT_NEAR(springValue, 100 * flick.value(ms / 1000.0), 0.3);
    }
    // The clock already stands at 300 ms, so a further full duration takes the preset past its
    // end. Both animations must then sit exactly on their target, with no remainder from the
    // springs.
    driver_.step(total);
    EXPECT_DOUBLE_EQ(item->property("value").toDouble(), 100);
    EXPECT_DOUBLE_EQ(item->property("springValue").toDouble(), 100);
}

TEST_F(KitQml, ReducedMotionRebindsToTheShortEaseInOut) {
    const auto item = load(animatedItem);
    ASSERT_TRUE(item);
    // Switched after loading, so the new duration can only come from the binding being evaluated
    // again.
    MotionSingleton::instance()->setReducedMotion(true);
    EXPECT_EQ(item->property("motionDuration").toInt(), 150);
    QMetaObject::invokeMethod(item.get(), "start");
    runAnimationTimer();
    // 75 ms is half of the 150 ms, where a symmetric ease in and out has covered half the
    // distance.
    driver_.step(75);
    EXPECT_NEAR(item->property("value").toDouble(), 50, 0.1);  // half way at half time
    MotionSingleton::instance()->setReducedMotion(false);
    EXPECT_EQ(item->property("motionDuration").toInt(), Motion::standard().durationMs());
}

TEST_F(KitQml, UndoManagerPropertiesAreObservable) {
    // Declared before the item, so it is destroyed after it and the QML property never points to a
    // dead manager.
    UndoManager manager;
    const auto item = load(R"(
import QtQuick
import Quillet.Kit
Item {
    property UndoManager manager
    readonly property string title: manager ? manager.undoMenuItemTitle : ""
    readonly property bool canRedo: manager ? manager.canRedo : false
    function undo() { return manager.undo() }
}
)",
                           {{QStringLiteral("manager"), QVariant::fromValue(&manager)}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("title").toString(), "Undo");
    QObject target;
    // The action registers its own reverse while it is being undone, and the manager files that as
    // a redo. This is why `canRedo` turns true below, while the title falls back to the bare
    // "Undo".
    manager.registerUndo(&target, QStringLiteral("Add Event"), [&] {
        manager.registerUndo(&target, [] { return true; });
        return true;
    });
    EXPECT_EQ(item->property("title").toString(), "Undo Add Event");
    QVariant undone;
    // A QML function without a declared type returns a `QVariant`, so the return argument must
    // have that type for the call to match.
    QMetaObject::invokeMethod(item.get(), "undo", Q_RETURN_ARG(QVariant, undone));
    EXPECT_TRUE(undone.toBool());
    EXPECT_EQ(item->property("title").toString(), "Undo");
    EXPECT_TRUE(item->property("canRedo").toBool());
}

}  // namespace
