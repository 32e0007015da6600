// The alert window on the offscreen platform: what kind of window it is,
// where it hangs, its shape following the pill, and that it goes once the
// pill has shrunk away.

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QTemporaryDir>

#include "app/alerts/MeetingAlertFakes.h"
#include "app/alerts/MeetingAlertWindow.h"
#include "app/alerts/MeetingPillPlacement.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/QuickViewFixture.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

// Runs the real alert window and controller against a fake model, clock and feedback. A test hands
// its meetings to the fixture's start(), which fills the model before it builds the controller, so
// the window is already up when start() returns. Later changes to the model invalidate the
// controller, and time.runDue() then lets it act on them. Animations move when the test steps
// them, so sizes and masks are read after enough frames have passed.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)

namespace {

using namespace quillet;
using namespace quillet::test;

// Holds what the controller is built from, and declares the controller last so that it would also
// be destroyed before the objects it was given. The engine and the animation driver come from the
// base class.
class MeetingAlertWindowTest : public QuickViewTest {
protected:
    // The preferences live in a temporary folder, so a test neither reads nor changes the user's
    // own. The folder is declared before the defaults because its path is needed to construct
    // them.
    MeetingAlertWindowTest() : defaults(dir.filePath(QStringLiteral("preferences.json"))) {
        registerDefaults(defaults);
        // The model keeps its own copy of the time, taken once here. Moving the fake clock later
        // does not move the model's.
        model.setNow(time.now());
    }

    void TearDown() override {
        // The window was made with the base class's engine, so the controller has to go before the
        // base class tears down.
        controller.reset();
        QuickViewTest::TearDown();
    }

    void start(const QList<AgendaEvent>& meetings) {
        model.setEvents(meetings);
        // The factory's callback reads the member each time it is called, so a test can change the
        // anchor after the start.
        controller = std::make_unique<MeetingAlertController>(
            model, defaults, time, feedback, MeetingAlertWindow::factory(engine, [this] { return anchor; }));
        // Set after construction. Without it, later model changes would not reach the controller.
        model.controller = controller.get();
    }

    MeetingAlertWindow* alertWindow() const { return dynamic_cast<MeetingAlertWindow*>(controller->panel()); }

    // Runs `ms` of animation, laying out the alert window frame by frame.
    void animate(int ms) {
        // Steps of at most 16 ms, the last one shorter: 1000 ms is 62 full frames and one of 8 ms.
        while (ms > 0) {
            const int frame = std::min(ms, 16);
            driver.step(frame);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            // Grabbing renders the window, which brings its layout up to date for that frame. The
            // window is looked up again each time because it may hide partway through the
            // animation.
            if (MeetingAlertWindow* w = alertWindow(); w && w->isVisible()) w->grabWindow();
            ms -= frame;
        }
    }

    // The visible shape is two levels down: the pill's surface has a surface of its own. Gives
    // null if the outer one is missing, but needs a window with a pill.
    QQuickItem* frame() const {
        auto* surface = alertWindow()->pill()->property("surface").value<QQuickItem*>();
        return surface ? surface->property("surface").value<QQuickItem*>() : nullptr;
    }

    static ScreenArea primaryArea() {
        QScreen* screen = QGuiApplication::primaryScreen();
        return {screen->geometry(), screen->availableGeometry()};
    }

    QTemporaryDir dir;
    FakeTime time{tenOClock()};
    Defaults defaults;
    FakeModel model;
    RecordingFeedback feedback;
    // Empty until a test sets it, which stands for having no tray item to hang from.
    std::optional<PanelAnchor> anchor;
    std::unique_ptr<MeetingAlertController> controller;
};

TEST_F(MeetingAlertWindowTest, IsAClearWindowThatNeverTakesTheFocusAndStaysOnTop) {
    start({meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    MeetingAlertWindow* window = alertWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->pill());
    EXPECT_TRUE(window->isVisible());
    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Window types share bits, so the whole type is compared. testFlag(Qt::Tool) would also accept
    // a splash screen.
    EXPECT_EQ(window->flags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(window->color(), QColor(Qt::transparent));
    EXPECT_EQ(window->size(), kMeetingAlertWindowSize.toSize());
    EXPECT_EQ(window->requestedFormat().alphaBufferSize(), 8);
    EXPECT_NE(QGuiApplication::focusWindow(), window);
}

TEST_F(MeetingAlertWindowTest, HangsFromTheAnchorAndMovesWithIt) {
    const ScreenArea screen = primaryArea();
    anchor = PanelAnchor::at(QPointF(screen.available.center().x(), screen.available.top()));
    start({meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    MeetingAlertWindow* window = alertWindow();
    ASSERT_TRUE(window);
    const MeetingPillPlacement centred = placeMeetingPill(*anchor, screen);
    EXPECT_EQ(window->position(), centred.topLeft.toPoint());
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignHCenter));

    // The tray item moves to the right edge: a shown pill follows, hugging
    // the window's right side.
    anchor = PanelAnchor::at(QPointF(screen.available.right() - 4, screen.available.top()));
    // Changing the member alone moves nothing; this call makes the controller place the visible
    // window again.
    controller->anchorMoved();
    const MeetingPillPlacement right = placeMeetingPill(*anchor, screen);
    EXPECT_EQ(window->position(), right.topLeft.toPoint());
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignRight));
    animate(1000);
    // Right edge against right edge, checked after the pill has had time to grow.
    EXPECT_EQ(frame()->x() + frame()->width(), window->width());
}

TEST_F(MeetingAlertWindowTest, WithoutAnAnchorHangsFromTheTopRightCorner) {
    start({meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    const ScreenArea screen = primaryArea();
    EXPECT_EQ(alertWindow()->position(), placeMeetingPill(fallbackPanelAnchor(screen), screen).topLeft.toPoint());
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignRight));
}

TEST_F(MeetingAlertWindowTest, IsCutToThePillSoTheRestLetsClicksThrough) {
    start({meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    MeetingAlertWindow* window = alertWindow();
    ASSERT_TRUE(window);
    animate(1000);
    const QRect pill = frame()->mapRectToScene(QRectF(QPointF(), frame()->size())).toAlignedRect();
    ASSERT_GT(pill.width(), 56);
    EXPECT_EQ(window->mask(), window->pillRegion());
    const QRect bounds = window->mask().boundingRect();
    // The mask is one pixel larger than the pill on every side and then cut to the window, so a
    // side flush with the window's edge gains nothing.
    EXPECT_EQ(bounds, pill.adjusted(-1, -1, 1, 1).intersected(QRect(QPoint(), window->size())));
    // Rounded ends: the corners of the pill's box lie outside.
    EXPECT_TRUE(window->mask().contains(pill.center()));
    // Inside the pill's box but outside its rounded corner, so a plain rectangle as mask would
    // fail here.
    EXPECT_FALSE(window->mask().contains(QPoint(pill.right() - 1, pill.bottom() - 1)));
    EXPECT_FALSE(window->mask().contains(QPoint(2, window->height() - 2)));

    const QString folder = QStringLiteral("/tmp/pill-shots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grabWindow().save(folder + QStringLiteral("/window.png")));
}

TEST_F(MeetingAlertWindowTest, AHelpTagOnTheCloseButtonStaysInsideTheShape) {
    start({meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    MeetingAlertWindow* window = alertWindow();
    ASSERT_TRUE(window);
    animate(1000);
    QQuickItem* close = QuickViewTest::findItem(window->contentItem(), QStringLiteral("meetingPillClose"));
    ASSERT_TRUE(close);
    const QPoint centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    animate(16);
    EXPECT_TRUE(close->property("hovered").toBool());
    // The tag waits for its delay, then comes in.
    QRectF help;
    // The tag appears after a delay of its own, so this keeps stepping frames until the area is no
    // longer empty, for up to 5 seconds. The last area read stays in help for the checks below.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            animate(16);
            help = window->pill()->property("helpArea").toRectF();
            return !help.isEmpty();
        },
        5000));
    const QRect tag = help.toAlignedRect();
    EXPECT_TRUE(window->mask().contains(tag.center())) << tag.x() << "," << tag.y();
    // The shape has to hold the tag and the button together. Losing the button from the mask would
    // end the hover that keeps the tag up.
    EXPECT_TRUE(window->mask().contains(centre));
    const QString folder = QStringLiteral("/tmp/pill-shots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grabWindow().save(folder + QStringLiteral("/window-help.png")));

    // Leaving the button takes the tag, and its area, away.
    QTest::mouseMove(window, QPoint(2, window->height() - 2));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            animate(16);
            return window->pill()->property("helpArea").toRectF().isEmpty();
        },
        5000));
    EXPECT_EQ(window->mask(), window->pillRegion());
    // The tag's old place must let clicks through again, so the area may not linger in the mask.
    EXPECT_FALSE(window->mask().contains(tag.center()));
}

TEST_F(MeetingAlertWindowTest, GoesOnceThePillHasShrunkAwayAndComesBackForTheNext) {
    const AgendaEvent first = meetingAt(QStringLiteral("First"), QTime(10, 0));
    start({first});
    MeetingAlertWindow* window = alertWindow();
    ASSERT_TRUE(window);
    animate(1000);
    // Dismisses the pill now showing, by the content that belongs to its ID.
    controller->dismiss(controller->contentFor(controller->pillId()));
    time.runDue();
    EXPECT_TRUE(window->isVisible());  // while the pill shrinks
    animate(1000);
    EXPECT_FALSE(window->isVisible());

    // The first meeting is still listed and, with equal starts, stays ahead of the second. Having
    // been dismissed it is passed over, so the window returns for the second.
    model.setEvents({first, meetingAt(QStringLiteral("Second"), QTime(10, 0))});
    time.runDue();
    // Hiding keeps the window alive, so the next pill reuses the same object.
    EXPECT_EQ(alertWindow(), window);  // made once
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
