// The window spring, the snap overlay and the snap drag on the offscreen
// platform, with time driven by hand and two displays of the test's own.
// That the overlay stands directly below the dragged window on a real X
// server is in OverlayX11Test.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItemGrabResult>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QTimeZone>
#include <QWindow>
#include <map>

#include "kit/QuickViewFixture.h"
#include "kit/spare/FakeDisplays.h"
#include "kit/spare/GeometryPrinters.h"
#include "kit/spare/SnapOverlay.h"
#include "kit/spare/VisibleRegion.h"
#include "kit/spare/WindowSnapDrag.h"
#include "kit/spare/WindowSpring.h"
#include "platform/app/FakeTime.h"

// Tests three layers: WindowSpring moves a window to a target, SnapOverlay draws the targets on
// one display, and WindowSnapDrag turns a press, moves and a release into window moves, an overlay
// and a settle on a spot. Springs and drags take their time from FakeTime, while the overlay's
// fades and growth advance with the fixture's driver. A test therefore has to step the clock that
// belongs to what it waits for, as settleSpring() and fadeOverlay() do. Windows, pointers and
// targets are in coordinates shared by both displays; the overlay's model holds them relative to
// its own display.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SparePlugin)

namespace quillet {
namespace {

using namespace std::chrono_literals;

// A fixed UTC start keeps the tests independent of the machine's clock and time zone.
const QDateTime kStart(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc());

// A scheduler whose repeating timers fire only when the test says, so that
// a test can space a spring's frames as it likes (on FakeTime's clock).
class FrameScheduler final : public Scheduler {
public:
    explicit FrameScheduler(const Clock& clock) : clock_(clock) {}
    // The delay is ignored here and in the two methods below, and a timer stays registered until
    // it is cancelled. Even a callback given to after() or at() would fire again on the next
    // frame().
    TimerToken after(std::chrono::milliseconds, Callback fn) override { return add(std::move(fn)); }
    TimerToken every(std::chrono::milliseconds, Callback fn) override { return add(std::move(fn)); }
    TimerToken at(const QDateTime&, Callback fn) override { return add(std::move(fn)); }
    void cancel(TimerToken token) override { timers_.erase(token); }
    bool isPending(TimerToken token) const override { return timers_.count(token) != 0; }
    const Clock& clock() const override { return clock_; }

    // Fires every timer once.
    void frame() {
        // The callbacks are copied before the first one runs, since a callback may cancel its own
        // timer or add another, which would disturb a loop over the map itself. One cancelled by
        // an earlier callback of the same frame still fires.
        std::vector<Callback> due;
        for (const auto& [token, fn] : timers_) due.push_back(fn);
        for (const Callback& fn : due) fn();
    }
    int count() const { return int(timers_.size()); }

private:
    TimerToken add(Callback fn) {
        timers_[next_] = std::move(fn);
        return next_++;
    }
    // Held by reference, so the clock has to outlive the scheduler.
    const Clock& clock_;
    std::map<TimerToken, Callback> timers_;
    // Tokens start at 1, so 0 is never handed out, and they only grow, so a cancelled token can't
    // come to mean a later timer.
    TimerToken next_ = 1;
};

std::unique_ptr<QWindow> windowAt(QPoint origin, QSize size = QSize(300, 200)) {
    auto window = std::make_unique<QWindow>();
    // Without a frame, framePosition() equals the position set here, which the exact comparisons
    // in these tests rely on.
    window->setFlags(Qt::FramelessWindowHint);
    window->setGeometry(QRect(origin, size));
    window->show();
    return window;
}

// ---- the spring

TEST(WindowSpring, AStepAdvancesByTheTimeSinceTheLastStepButNeverMoreThanAThirtiethOfASecond) {
    FakeTime time(kStart);
    FrameScheduler frames(time);
    auto window = windowAt(QPoint(0, 0));
    DisplayInfo display = test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800));
    // The window's current position is where the spring starts. 0.4 is the response time in
    // seconds and 0.8 the damping ratio; frames come from `frames`, but elapsed time is read from
    // `time`.
    auto spring = WindowSpring::start(*window, display, QPointF(100, 0), QPointF(), 0.4, 0.8, {}, frames, time);
    const double k = spring->stiffness();
    const double c = spring->damping();
    // Stiffness is (2π / 0.4)² = 15.708² = 246.740, and damping is 2 · 0.8 · 15.708 = 25.133.
    EXPECT_NEAR(k, 246.740, 1e-3);
    EXPECT_NEAR(c, 25.133, 1e-3);

    // The first step: 10 ms since the spring began.
    time.advance(10ms);
    frames.frame();
    // The spring starts at rest, so damping adds nothing yet: v = 246.74 · 100 · 0.010 = 246.74,
    // and x = 246.74 · 0.010 = 2.467.
    double v = k * 100 * 0.010;
    double x = v * 0.010;
    EXPECT_NEAR(spring->velocity().x(), v, 1e-9);
    EXPECT_NEAR(spring->position().x(), x, 1e-9);

    // A frame 100 ms late moves it by 1/30 s only.
    time.advance(100ms);
    frames.frame();
    const double dt = 1.0 / 30;
    // Velocity is updated first and the new velocity then moves the position; the other order
    // gives different numbers. Here v grows by (24065 − 6201) / 30 = 595.5 to 842.2, and x by
    // 842.2 / 30 = 28.07 to 30.54, so the window stands at 31.
    v += (-k * (x - 100) - c * v) * dt;
    x += v * dt;
    EXPECT_NEAR(spring->velocity().x(), v, 1e-9);
    EXPECT_NEAR(spring->position().x(), x, 1e-9);
    EXPECT_EQ(window->framePosition(), QPoint(int(std::lround(x)), 0));
}

TEST(WindowSpring, SettlesOnTheTargetOnceNearAndSlowAtOnce) {
    FakeTime time(kStart);
    auto window = windowAt(QPoint(100, 100));
    const DisplayInfo display = test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800));

    // 0.3 points away at rest: settled on the first frame.
    int settled = 0;
    auto near = WindowSpring::start(
        *window, display, QPointF(100.3, 100), QPointF(), 0.4, 0.8, [&] { ++settled; }, time, time);
    time.advance(17ms);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(near->isRunning());
    // The target 100.3 is rounded to whole pixels, so the window ends at 100.
    EXPECT_EQ(window->framePosition(), QPoint(100, 100));

    // Thrown past its target: it overshoots and keeps going until both
    // hold.
    settled = 0;
    qreal furthest = 0;
    auto thrown = WindowSpring::start(
        *window, display, QPointF(600, 100), QPointF(3000, 0), 0.4, 0.8, [&] { ++settled; }, time, time);
    // The loop is bounded at 200 frames, 3.4 s in all, so a spring that never settles fails the
    // test instead of hanging it.
    for (int i = 0; i < 200 && settled == 0; ++i) {
        time.advance(17ms);
        furthest = std::max(furthest, thrown->position().x());
    }
    EXPECT_EQ(settled, 1);
    // Passing the target by more than half a point shows that the spring did not stop the moment
    // it came near while still moving fast.
    EXPECT_GT(furthest, 600.5);
    EXPECT_EQ(window->framePosition(), QPoint(600, 100));
    time.advance(1s);
    // Another second must neither call the completion again nor leave a timer behind.
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST(WindowSpring, NoResponseTimeIsThereOnTheFirstFrame) {
    FakeTime time(kStart);
    auto window = windowAt(QPoint(100, 100));
    const DisplayInfo display = test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800));
    // The stiffness formula divides by the response, so zero has to be handled apart, and a
    // negative time is treated the same way. The window jumps to the target and the starting
    // velocity of 2000 plays no part.
    for (const double response : {0.0, -1.0}) {
        int settled = 0;
        auto spring = WindowSpring::start(
            *window, display, QPointF(700, 300), QPointF(2000, 0), response, 0.8, [&] { ++settled; }, time, time);
        time.advance(17ms);
        EXPECT_EQ(settled, 1) << response;
        EXPECT_EQ(window->framePosition(), QPoint(700, 300)) << response;
        // Puts the window back, as the next round would otherwise start on its target and prove
        // nothing.
        window->setFramePosition(QPoint(100, 100));
    }
}

TEST(WindowSpring, StopsWithoutItsCompletionWhenStoppedOrItsWindowGoes) {
    FakeTime time(kStart);
    const DisplayInfo display = test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800));
    int settled = 0;
    auto window = windowAt(QPoint(0, 0));
    auto stopped = WindowSpring::start(
        *window, display, QPointF(500, 0), QPointF(), 0.4, 0.8, [&] { ++settled; }, time, time);
    time.advance(50ms);
    stopped->stop();
    // Stopping leaves the window between start and target, with no jump to either, and the
    // completion stays uncalled.
    const QPoint there = window->framePosition();
    time.advance(2s);
    EXPECT_EQ(window->framePosition(), there);
    EXPECT_EQ(settled, 0);

    // Nobody holds it: it runs on its own, and stops when the window goes.
    WindowSpring::start(
        *window, display, QPointF(500, 0), QPointF(), 0.4, 0.8, [&] { ++settled; }, time, time);
    time.advance(50ms);
    // The one pending timer belongs to the spring whose return value was dropped, so it keeps
    // itself alive. It also shows that the stopped spring left no timer.
    EXPECT_EQ(time.pendingCount(), 1);
    // The spring refers to a window it doesn't own. It has to notice the destruction and cancel
    // its timer before the next frame would touch the window.
    window.reset();
    time.advance(2s);
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(time.pendingCount(), 0);
}

// ---- the overlay

class SnapOverlayTest : public test::QuickViewTest {
protected:
    // The display starts at x = 1280, not 0, so a target that was not converted to the display's
    // own coordinates shows up as a wrong number.
    SnapOverlayTest() : dragged(windowAt(QPoint(1400, 100))) {
        display = test::display(QStringLiteral("B"), QRectF(1280, 0, 1512, 982), QRectF(1280, 0, 1512, 982));
    }
    // Advances the overlay's own window, not the fixture's. That window exists only after the
    // first show(), so call this after it.
    void step(SnapOverlay& overlay, int ms) { test::advanceWindow(driver, overlay.window(), ms); }

    std::unique_ptr<QWindow> dragged;
    DisplayInfo display;
};

TEST_F(SnapOverlayTest, ShowsTheTargetsInItsDisplaysCoordinatesAndFadesIn) {
    SnapOverlay overlay(20, engine);
    overlay.hide();
    // A hide before the first show must not create the window.
    EXPECT_FALSE(overlay.window());
    overlay.show({QRectF(1300, 20, 400, 300), QRectF(2372, 662, 400, 300)}, display, *dragged);
    ASSERT_TRUE(overlay.window());
    EXPECT_EQ(overlay.window()->geometry(), QRect(1280, 0, 1512, 982));
    // Each frame moves left by the display's origin: 1300 − 1280 = 20 and 2372 − 1280 = 1092.
    EXPECT_EQ(overlay.model().frames(), (QList<QRectF>{QRectF(20, 20, 400, 300), QRectF(1092, 662, 400, 300)}));
    EXPECT_EQ(overlay.model().nearest(), std::nullopt);
    EXPECT_TRUE(overlay.window()->flags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(overlay.window()->flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_EQ(overlay.window()->opacity(), 0);
    step(overlay, 80);
    EXPECT_GT(overlay.window()->opacity(), 0);
    EXPECT_LT(overlay.window()->opacity(), 1);
    step(overlay, 100);
    EXPECT_EQ(overlay.window()->opacity(), 1);
    // A marker lies 20 points in from the frame's corner nearest the display's corner. The second
    // frame ends at (1492, 962), which puts its marker at (1472, 942).
    EXPECT_EQ(overlay.model().markers(), (QList<QPointF>{QPointF(40, 40), QPointF(1472, 942)}));
}

TEST_F(SnapOverlayTest, AShowDuringAFadeOutKeepsIt) {
    SnapOverlay overlay(20, engine);
    overlay.show({QRectF(1300, 20, 400, 300)}, display, *dragged);
    step(overlay, 200);
    overlay.hide();
    step(overlay, 100);
    EXPECT_TRUE(overlay.isVisible());
    overlay.show({QRectF(1300, 20, 400, 300)}, display, *dragged);
    // Far longer than a whole fade, so an end of the interrupted fade-out that still took effect
    // would have hidden the overlay by now.
    step(overlay, 400);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.window()->opacity(), 1);

    overlay.hide();
    step(overlay, 200);
    // After 200 ms of fading the window is still there and after 300 ms it is gone, so it is
    // hidden only at the end of the fade.
    EXPECT_TRUE(overlay.isVisible());
    step(overlay, 100);
    EXPECT_FALSE(overlay.isVisible());
    // Hidden, a hide does nothing.
    overlay.hide();
    step(overlay, 300);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(SnapOverlayTest, TheNearestTargetGrowsFromItsDotAlsoUnderReducedMotion) {
    MotionSingleton::instance()->setReducedMotion(true);
    SnapOverlay overlay(20, engine);
    overlay.show({QRectF(1300, 20, 400, 300), QRectF(2372, 662, 400, 300)}, display, *dragged);
    step(overlay, 300);
    // Walks the item tree on each call and sorts by x, so index 0 is the left target whatever the
    // order of the children. The recursion goes through std::function, because a lambda held in
    // `auto` can't name itself.
    const auto targets = [&] {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("snapTarget")) found.append(item);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(overlay.window()->contentItem());
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return found;
    };
    ASSERT_EQ(targets().size(), 2);
    EXPECT_EQ(targets()[0]->width(), 10);
    overlay.model().setNearest(0);
    step(overlay, 48);
    const qreal growing = targets()[0]->width();
    // Even with reduced motion set, the width passes through values between the 10-point dot and
    // the full 400 instead of jumping.
    EXPECT_GT(growing, 10);
    EXPECT_LT(growing, 400);
    step(overlay, 500);
    EXPECT_EQ(targets()[0]->width(), 400);
    EXPECT_EQ(targets()[0]->x(), 20);
    // There are only two targets, so index 7 highlights none, and the first shrinks back to its
    // dot.
    overlay.model().setNearest(7);
    step(overlay, 500);
    EXPECT_EQ(targets()[0]->width(), 10);
}

// With a compositor: the display dimmed by black at 15 %, white dots, and
// the highlighted target as white at 12 % with a half-white border. Saved
// over a backdrop as /tmp/kit-shots/snap-overlay.png.
TEST_F(SnapOverlayTest, WithACompositorItDimsTheDisplayAndShowsGlass) {
    SnapOverlay overlay(20, engine);
    overlay.show({QRectF(1300, 20, 400, 300), QRectF(2372, 662, 400, 300)}, display, *dragged);
    overlay.model().setNearest(1);
    step(overlay, 500);
    // What a compositor blends over the desktop: the content with its
    // translucency (the window's own grab has none on this renderer).
    QQuickItem* view = overlay.window()->contentItem()->childItems().value(0);
    ASSERT_TRUE(view);
    // The grab is asynchronous: the image stays null until a frame has been rendered, so the wait
    // below keeps the overlay's window rendering.
    const QSharedPointer<QQuickItemGrabResult> grabbed = view->grabToImage();
    ASSERT_TRUE(grabbed);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        test::settleWindow(overlay.window());
        return !grabbed->image().isNull();
    }));
    // This format holds straight colour, not premultiplied, so the red values below can be read
    // without dividing by alpha.
    const QImage shown = grabbed->image().convertToFormat(QImage::Format_ARGB32);
    const auto alphaAt = [&](int x, int y) { return qAlpha(shown.pixel(x, y)); };
    // A point away from both targets, where only the dim lies: 0.15 · 255 = 38.
    EXPECT_NEAR(alphaAt(700, 500), 0.15 * 255, 2);
    EXPECT_EQ(qRed(shown.pixel(700, 500)), 0);
    // The dot: nearly opaque white over its shadow.
    const QRgb dot = shown.pixel(40, 40);
    EXPECT_GT(qAlpha(dot), 225);
    EXPECT_GT(qRed(dot), 200);
    // Inside the glass: the dim, lightened by white at 12 %.
    const QRgb glass = shown.pixel(1292, 812);
    // White at 12 % over the dim gives 0.15 + 0.12 · 0.85 = 0.252, so an alpha near 64. The point
    // is the middle of the second frame, (1092 + 200, 662 + 150).
    EXPECT_NEAR(qAlpha(glass), (0.15 + 0.12 * 0.85) * 255, 3);
    EXPECT_GT(qRed(glass), 20);
    // An empty mask means an unshaped window: with a compositor, translucency alone decides what
    // shows through.
    EXPECT_TRUE(overlay.window()->mask().isEmpty());

    QImage backdrop(shown.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&backdrop);
    QLinearGradient sky(0, 0, shown.width(), shown.height());
    sky.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    sky.setColorAt(1, QColor(0xc9, 0x7b, 0x63));
    painter.fillRect(backdrop.rect(), sky);
    painter.drawImage(0, 0, shown);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
    EXPECT_TRUE(backdrop.save(QStringLiteral("/tmp/kit-shots/snap-overlay.png")));
}

TEST_F(SnapOverlayTest, WithoutACompositorItShowsOnlyItsMarks) {
    SnapOverlay overlay(20, engine);
    overlay.setCompositorProbe([] { return false; });
    overlay.show({QRectF(1300, 20, 400, 300), QRectF(2372, 662, 400, 300)}, display, *dragged);
    // There is no fade-in: the window is fully opaque at once, as nothing would blend a partial
    // opacity.
    EXPECT_EQ(overlay.window()->opacity(), 1);
    overlay.model().setNearest(1);
    step(overlay, 500);
    // The first target's dot and the second's outline, less the pixel
    // where their antialiased edges fade.
    QRegion expected = roundedRegion(QRect(36, 36, 8, 8), 4);
    // The frame (1092, 662, 400, 300) drawn in by one pixel. Taking away the same shape a further
    // 3 pixels in leaves a ring 3 pixels wide, so the desktop stays visible inside it.
    const QRect outline(1093, 663, 398, 298);
    expected += roundedRegion(outline, 19) - roundedRegion(outline.adjusted(3, 3, -3, -3), 16);
    EXPECT_EQ(overlay.window()->mask(), expected);
    overlay.hide();
    step(overlay, 100);
    // The overlay doesn't fade out either, yet it stays for a while and goes only after the usual
    // time.
    EXPECT_EQ(overlay.window()->opacity(), 1);
    step(overlay, 200);
    EXPECT_FALSE(overlay.isVisible());

    // With no targets there is nothing to show at all.
    overlay.show({}, display, *dragged);
    step(overlay, 50);
    // An empty region can't express this, since it would unmask the window and show all of it; the
    // overlay needs a region of its own for showing nothing.
    EXPECT_EQ(overlay.window()->mask(), nothingShown());
}

// ---- the drag

enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

// The four corners of a display's visible frame, 20 points in.
QList<SnapSpot<Corner>> corners(const DisplayInfo& d, QSizeF size) {
    const QRectF v = d.visible.adjusted(20, 20, -20, -20);
    return {
        {Corner::topLeft, QRectF(v.topLeft(), size)},
        {Corner::topRight, QRectF(QPointF(v.right() - size.width(), v.top()), size)},
        {Corner::bottomLeft, QRectF(QPointF(v.left(), v.bottom() - size.height()), size)},
        {Corner::bottomRight, QRectF(QPointF(v.right() - size.width(), v.bottom() - size.height()), size)},
    };
}

class SnapDragTest : public test::QuickViewTest {
protected:
    // The two displays stand side by side, so x = 1280 is the border between them. B's visible
    // frame is 40 points shorter than its full one, which keeps the two apart: the spots use the
    // visible frame and the overlay covers the full one.
    SnapDragTest() : time(kStart), overlay(20, engine) {
        displays.all = {test::display(QStringLiteral("A"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800)),
                        test::display(QStringLiteral("B"), QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1040))};
        window = windowAt(QPoint(400, 300));
        make();
    }
    void make() {
        // The null argument is the optional source of the content frame; the drag works without
        // it.
        drag = std::make_unique<WindowSnapDrag<Corner>>(*window, overlay, &corners, nullptr, displays, time, time);
        drag->setOnSettle([this](const Corner& c, const DisplayInfo& d) { settled.append({c, d.name}); });
    }
    // Drags from `from` to `to` in `steps` moves `stepMs` apart.
    void dragAlong(QPointF from, QPointF to, int steps, int stepMs) {
        // The press comes with no time passing, and the clock then moves before each move.
        // Distance and `stepMs` together set the release speed: 200 points in 4 steps of 10 ms is
        // 5000 points a second. The last move lands exactly on `to`.
        drag->began(from);
        for (int i = 1; i <= steps; ++i) {
            time.advance(std::chrono::milliseconds(stepMs));
            drag->moved(from + (to - from) * (double(i) / steps));
        }
    }
    void settleSpring() {
        // Gives up after 300 frames, about 5 s, so tests have to check the result and not merely
        // that this returned.
        for (int i = 0; i < 300 && drag->isSettling(); ++i) time.advance(17ms);
    }
    void fadeOverlay() {
        // The window is null as long as the overlay was never shown.
        if (overlay.window()) test::advanceWindow(driver, overlay.window(), 400);
    }

    FakeTime time;
    test::FakeDisplays displays;
    SnapOverlay overlay;
    std::unique_ptr<QWindow> window;
    // Declared after the clock, displays, overlay and window it refers to, and so destroyed before
    // them.
    std::unique_ptr<WindowSnapDrag<Corner>> drag;
    QList<std::pair<Corner, QString>> settled;
};

TEST_F(SnapDragTest, AClickMovesNothingShowsNothingAndOnlyTurnsTheCursor) {
    drag->began(QPointF(450, 350));
    EXPECT_TRUE(drag->isDragging());
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    // Exactly 3 points is not a drag yet.
    drag->moved(QPointF(453, 350));
    EXPECT_EQ(window->framePosition(), QPoint(400, 300));
    EXPECT_FALSE(overlay.isVisible());
    drag->ended(QPointF(453, 350));
    EXPECT_FALSE(drag->isDragging());
    // Override cursors form a stack in Qt; null means that the one set by the press has been taken
    // off again.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(settled.isEmpty());
    EXPECT_EQ(window->framePosition(), QPoint(400, 300));
    // A release with no press still leaves the arrow.
    drag->ended(QPointF(0, 0));
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(SnapDragTest, TheFirstMoveBeyondTheThresholdKeepsTheGrab) {
    drag->began(QPointF(450, 350));
    time.advance(10ms);
    drag->moved(QPointF(453.5, 350));
    // The window moves by the full 3.5 points, not just the part beyond the threshold, so the
    // grabbed point stays under the pointer: 403.5 is rounded to 404.
    EXPECT_EQ(window->framePosition(), QPoint(404, 300));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.window()->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(overlay.model().frames().size(), 4);
    // The window is nearest the top left corner's spot.
    EXPECT_EQ(overlay.model().nearest(), std::optional(0));
}

TEST_F(SnapDragTest, AReleaseHeldStillLandsOnTheSpotNearestTheDrop) {
    // Towards the bottom right, then held still for a while.
    dragAlong(QPointF(450, 350), QPointF(900, 550), 10, 10);
    // Holding still for 1.2 s lets the speed of the approach die away, so position alone decides.
    // The window was dropped at (850, 500), close to (960, 580).
    for (int i = 0; i < 6; ++i) {
        time.advance(200ms);
        drag->moved(QPointF(900, 550));
    }
    drag->ended(QPointF(900, 550));
    EXPECT_TRUE(drag->isSettling());
    EXPECT_EQ(overlay.model().nearest(), std::optional(3));
    settleSpring();
    EXPECT_EQ(settled, (QList<std::pair<Corner, QString>>{{Corner::bottomRight, QStringLiteral("A")}}));
    EXPECT_EQ(window->framePosition(), QPoint(1280 - 20 - 300, 800 - 20 - 200));
    EXPECT_FALSE(drag->isSettling());
}

TEST_F(SnapDragTest, AFlickChoosesTheSpotItIsThrownTowards) {
    // Dropped nearer the top left but flung right fast.
    window->setFramePosition(QPoint(100, 100));
    dragAlong(QPointF(150, 150), QPointF(350, 150), 4, 10);
    // The window is at (300, 100), 280 points across from the left spot and 660 from the right
    // one. The highlight during the drag goes by position; the 5000 points a second count only at
    // the release.
    ASSERT_EQ(overlay.model().nearest(), std::optional(0));
    drag->ended(QPointF(350, 150));
    settleSpring();
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.first().first, Corner::topRight);
}

TEST_F(SnapDragTest, TheSpotsFollowThePointerToAnotherDisplayOnlyWhenAllowed) {
    dragAlong(QPointF(450, 350), QPointF(1500, 350), 10, 10);
    // The pointer at x = 1500 is on B, so the overlay moves there and covers B's full frame,
    // although its spots keep to the visible one.
    EXPECT_EQ(overlay.window()->geometry(), QRect(1280, 0, 1920, 1080));
    EXPECT_EQ(overlay.model().frames().first(), QRectF(20, 20, 300, 200));
    drag->ended(QPointF(1500, 350));
    settleSpring();
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.first().second, QStringLiteral("B"));

    settled.clear();
    fadeOverlay();
    // The grab offset is taken from where the window stands at the press, so it has to be back
    // under the pointer's starting point of (450, 350).
    window->setFramePosition(QPoint(400, 300));
    drag->setMovesBetweenDisplays(false);
    dragAlong(QPointF(450, 350), QPointF(1500, 350), 10, 10);
    // With moves between displays off, the spots stay on the display where the drag began, even
    // with the pointer on B.
    EXPECT_EQ(overlay.window()->geometry(), QRect(0, 0, 1280, 800));
    drag->ended(QPointF(1500, 350));
    settleSpring();
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.first().second, QStringLiteral("A"));
}

TEST_F(SnapDragTest, UnderReducedMotionTheWindowJumpsAndIsSettledAtOnce) {
    MotionSingleton::instance()->setReducedMotion(true);
    dragAlong(QPointF(450, 350), QPointF(250, 200), 3, 100);
    drag->ended(QPointF(250, 200));
    // No time passes between the release and these checks: the window is placed and the settle
    // reported within ended() itself.
    EXPECT_FALSE(drag->isSettling());
    EXPECT_EQ(settled, (QList<std::pair<Corner, QString>>{{Corner::topLeft, QStringLiteral("A")}}));
    EXPECT_EQ(window->framePosition(), QPoint(20, 20));
}

TEST_F(SnapDragTest, ASettlingOriginIsWhereTheWindowComesToRest) {
    // The callback gets the chosen spot and replaces its origin, so the window rests at (7, 9)
    // instead of (20, 20). It doesn't affect which spot is chosen.
    drag->setSettlingOrigin([](const Corner& c, const DisplayInfo& d) {
        EXPECT_EQ(c, Corner::topLeft);
        return d.frame.topLeft() + QPointF(7, 9);
    });
    dragAlong(QPointF(450, 350), QPointF(250, 200), 3, 100);
    drag->ended(QPointF(250, 200));
    settleSpring();
    EXPECT_EQ(window->framePosition(), QPoint(7, 9));
    EXPECT_EQ(settled.size(), 1);
}

TEST_F(SnapDragTest, APressDuringASettleStopsTheWindowWhereItIs) {
    dragAlong(QPointF(450, 350), QPointF(900, 550), 10, 10);
    drag->ended(QPointF(900, 550));
    time.advance(50ms);
    ASSERT_TRUE(drag->isSettling());
    drag->began(QPointF(1000, 600));
    // The press cancels the spring. The release that follows is a mere click, so the window stays
    // off its spot and no settle is reported.
    EXPECT_FALSE(drag->isSettling());
    const QPoint there = window->framePosition();
    time.advance(2s);
    EXPECT_EQ(window->framePosition(), there);
    drag->ended(QPointF(1000, 600));
    EXPECT_TRUE(settled.isEmpty());
}

// A moving drag whose release never came (a window manager's grab took
// it) left the overlay dimming the display: the next press hides it.
TEST_F(SnapDragTest, APressReplacingAMovingDragHidesItsOverlay) {
    dragAlong(QPointF(450, 350), QPointF(600, 400), 5, 10);
    ASSERT_TRUE(overlay.isVisible());
    // No ended() came before this press. The click itself shows no overlay, so the one left by the
    // first drag has to be hidden here.
    drag->began(QPointF(600, 400));
    drag->ended(QPointF(600, 400));
    fadeOverlay();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(settled.isEmpty());
}

TEST_F(SnapDragTest, NoSpotsOrNoContentFrameLeaveTheWindowWhereItWasDropped) {
    drag = std::make_unique<WindowSnapDrag<Corner>>(
        *window, overlay, [](const DisplayInfo&, QSizeF) { return QList<SnapSpot<Corner>>{}; }, nullptr, displays, time,
        time);
    dragAlong(QPointF(450, 350), QPointF(600, 400), 5, 10);
    // The overlay appears even with no spots; there is just nothing to highlight, and the release
    // leaves the window where the pointer took it: (400 + 150, 300 + 50).
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.model().nearest(), std::nullopt);
    drag->ended(QPointF(600, 400));
    fadeOverlay();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(drag->isSettling());
    EXPECT_EQ(window->framePosition(), QPoint(550, 350));

    bool known = true;
    drag = std::make_unique<WindowSnapDrag<Corner>>(
        *window, overlay, &corners,
        [&]() -> std::optional<QRectF> {
            // Losing the content frame in mid-drag freezes the window: it had reached (650, 350),
            // and the move to x = 800 no longer shifts it. The release still has to hide the
            // overlay, but starts no settle.
            if (!known) return std::nullopt;
            return QRectF(window->frameGeometry());
        },
        displays, time, time);
    dragAlong(QPointF(600, 400), QPointF(700, 400), 5, 10);
    known = false;
    drag->moved(QPointF(800, 400));
    EXPECT_EQ(window->framePosition(), QPoint(650, 350));
    drag->ended(QPointF(800, 400));
    fadeOverlay();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(drag->isSettling());
}

TEST_F(SnapDragTest, TheWindowStillReachesItsSpotWhenTheDragGoesButNobodyHears) {
    dragAlong(QPointF(450, 350), QPointF(900, 550), 10, 10);
    drag->ended(QPointF(900, 550));
    // Destroying the drag must not stop the spring it started, or the window would be left between
    // spots. It must cut off the settle callback, though, whose owner may be gone too.
    drag.reset();
    for (int i = 0; i < 300; ++i) time.advance(17ms);
    EXPECT_EQ(window->framePosition(), QPoint(960, 580));
    EXPECT_TRUE(settled.isEmpty());
    // The spring has ended by itself and removed its timer, though nothing holds it any more.
    EXPECT_EQ(time.pendingCount(), 0);
}

}  // namespace
}  // namespace quillet
