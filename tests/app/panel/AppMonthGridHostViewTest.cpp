// The month grid in the running panel, over a real store folder: bound to
// the app model through AppMonthGridHost, paged by synthesized touchpad
// scrolling (with and without phases) while mouse wheels pass through, and
// screenshots of the grid in every theme and in the middle of a swipe under
// /tmp/panel-shots/.

#include "agenda/MonthGrid.h"
#include "agenda/MonthPage.h"
#include "agenda/MonthSwipe.h"
#include "app/model/AppMonthGridHost.h"
#include "app/panel/PanelViewFixture.h"

#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

// Each test drives the month grid from outside: it puts the pointer over the page, sends wheel
// events to the panel window, lets time pass and then compares the grid, its swipe and the app
// model. The swipe's offset follows the fingers at once, while the model's month changes only
// after the page has settled, so the waits between steps are part of what is tested. The fixture
// writes its events before the model is built, and its pointers into the grid are valid only while
// that panel exists.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

const QPointingDevice* touchpad() {
    // The device is static because events keep a pointer to it. Its type and its Scroll capability
    // present it as a touchpad, in contrast to the primary pointing device used for mouse wheels.
    static const QPointingDevice device(QStringLiteral("test touchpad"), 4243, QInputDevice::DeviceType::TouchPad,
                                        QPointingDevice::PointerType::Finger,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
    return &device;
}

class AppMonthGridHostViewTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
        folder.writeEvent(work, {"review", "Design review", berlin(2026, 3, 18, 15), berlin(2026, 3, 18, 16)});
        // The end of an all-day event is exclusive, so the trip covers April 2 and 3.
        folder.writeEvent(work, {"trip", "Trip", berlin(2026, 4, 2), berlin(2026, 4, 4), true});
        makeModel();
        showPanel();
        view = find("monthGrid");
        ASSERT_NE(view, nullptr);
        grid = qobject_cast<MonthGrid*>(view->property("grid").value<QObject*>());
        ASSERT_NE(grid, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use view,
        // grid and the swipe without checking them again.
        ASSERT_NE(grid->swipe(), nullptr) << "the grid has the app model as its host";
    }

    // Moves both clocks: the program's (the swipe, the gesture's idle gap)
    // and Qt's animations.
    void run(int ms) {
        // Small alternating steps keep the two clocks within 16 ms of each other, so neither the
        // gesture nor an animation sees one large jump. For example, 150 ms runs as nine steps of
        // 16 and one of 6.
        while (ms > 0) {
            const int step = std::min(ms, 16);
            time.advance(std::chrono::milliseconds(step));
            advance(step);
            ms -= step;
        }
    }

    QPointF pageCentre() const {
        QQuickItem* area = part("pageArea");
        return area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    }
    void hoverGrid() {
        // From outside first: a move to where the pointer already is (as
        // the last test left it) would not count as entering.
        QTest::mouseMove(panel.get(), QPoint(4, panel->height() - 4));
        advance(20);
        QTest::mouseMove(panel.get(), pageCentre().toPoint());
        advance(50);
        // Scrolling is tested with the pointer inside the grid, so every scrolling test calls this
        // first. A failure here ends only this helper; the test itself goes on.
        ASSERT_TRUE(grid->swipe()->isHovering());
    }

    // One wheel event over the grid, `ms` after the previous one. Returns
    // whether it reached the window's content (was not swallowed).
    void wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase, const QPointingDevice* device, int ms = 10) {
        run(ms);
        // Event timestamps grow by the same gap as the clocks, so eight scrolls 12 ms apart are
        // stamped 500012 to 500096. Time spent in run() between events is not added.
        stamp += ms;
        const QPointF at = pageCentre();
        QWheelEvent event(at, panel->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false,
                          Qt::MouseEventNotSynthesized, device);
        event.setTimestamp(stamp);
        QCoreApplication::sendEvent(panel.get(), &event);
    }
    // X11 touchpad scrolling: pixel deltas, no phases.
    void touchpadScroll(int dx, int dy, int ms = 10) {
        // The angle is eight times the pixel delta: 20 pixels to the left give an angle of -160.
        wheel(QPoint(dx, dy), QPoint(dx * 8, dy * 8), Qt::NoScrollPhase, touchpad(), ms);
    }

    // The item named `name` inside the grid.
    QQuickItem* part(const char* name) const {
        QQuickItem* found = findItem(view, QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    double stackX() const { return part("pageStack")->x(); }
    // The distance between neighbouring pages includes the gap. At rest the stack stands at
    // kPageSpacing - pageStep(), which is minus the width of the page area: with a width of 300, x
    // is -300, and -460 during a swipe of -160.
    double pageStep() const { return part("pageArea")->width() + MonthGrid::kPageSpacing; }

    QImage gridShot(const QString& name) const {
        const QImage whole = screenshot(name + QStringLiteral("-panel"));
        // The crop leaves a margin of 16 at the sides and 8 above and below. Scene coordinates
        // serve as pixel coordinates, which holds at a device pixel ratio of 1.
        const QRectF r = view->mapRectToScene(QRectF(-16, -8, view->width() + 32, view->height() + 16));
        const QImage part = whole.copy(r.toAlignedRect());
        part.save(QStringLiteral("/tmp/panel-shots/") + name + QStringLiteral(".png"));
        return part;
    }

    QQuickItem* view = nullptr;
    MonthGrid* grid = nullptr;
    quint64 stamp = 500000;
};

TEST_F(AppMonthGridHostViewTest, ShowsTheModelsMonthWithItsDots) {
    EXPECT_EQ(grid->monthName(), QStringLiteral("March"));
    EXPECT_EQ(grid->year(), QStringLiteral("2026"));
    MonthPage* shown = grid->displayedPage();
    ASSERT_NE(shown, nullptr);
    const auto dots = [&](const QDateTime& day) {
        return shown->cells()->row(int(shown->days().indexOf(day)))->cell.dots.size();
    };
    EXPECT_EQ(dots(berlin(2026, 3, 10)), 1);
    EXPECT_EQ(dots(berlin(2026, 3, 18)), 1);
    EXPECT_EQ(dots(berlin(2026, 4, 2)), 1) << "trailing days of April show their dots too";
    EXPECT_EQ(dots(berlin(2026, 3, 11)), 0);
    // March 1, 2026 is a Sunday, so with weeks starting on Sunday row 0 is March 1 to 7 and row 1,
    // March 8 to 14, holds the selected March 10. The last row then runs from March 29 to April 4,
    // which is why April 2 is on this page.
    EXPECT_EQ(shown->bandRow(), 1) << "the selected week has its band";
    EXPECT_EQ(stackX(), MonthGrid::kPageSpacing - pageStep());
}

TEST_F(AppMonthGridHostViewTest, ATouchpadSwipeWithoutPhasesPagesTheModel) {
    hoverGrid();
    // Eight scrolls of -20 add up to the offset of -160 expected below. The 12 ms between them is
    // short enough to keep them one gesture.
    for (int i = 0; i < 8; ++i) touchpadScroll(-20, 0, 12);
    EXPECT_DOUBLE_EQ(grid->swipe()->offset(), -160);
    EXPECT_EQ(stackX(), MonthGrid::kPageSpacing - pageStep() - 160);
    gridShot(QStringLiteral("month-swipe-halfway"));
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1)) << "the month changes only once settled";

    run(150);  // the idle gap ends the gesture; the spring takes over
    EXPECT_EQ(grid->swipe()->settlingPage(), 1);
    gridShot(QStringLiteral("month-swipe-settling"));
    run(800);
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 4, 1));
    EXPECT_EQ(grid->monthName(), QStringLiteral("April"));
    EXPECT_EQ(grid->swipe()->offset(), 0);
    EXPECT_EQ(stackX(), MonthGrid::kPageSpacing - pageStep());
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 10)) << "paging leaves the selection";
    gridShot(QStringLiteral("month-swipe-title-fading"));
    run(500);  // the title's cross-fade
    gridShot(QStringLiteral("month-swipe-april"));
}

TEST_F(AppMonthGridHostViewTest, ReportedPhasesAndMomentumArePaged) {
    hoverGrid();
    wheel(QPoint(30, 0), QPoint(240, 0), Qt::ScrollBegin, touchpad());
    for (int i = 0; i < 5; ++i) wheel(QPoint(30, 0), QPoint(240, 0), Qt::ScrollUpdate, touchpad());
    wheel(QPoint(0, 0), QPoint(0, 0), Qt::ScrollEnd, touchpad());
    // Momentum arriving after the fingers lift must not turn a second page: the swipe ends in
    // February, not January.
    wheel(QPoint(10, 0), QPoint(80, 0), Qt::ScrollMomentum, touchpad());
    run(900);
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 2, 1)) << "a rightward swipe shows the previous month";
    EXPECT_EQ(grid->swipe()->offset(), 0);
}

TEST_F(AppMonthGridHostViewTest, MouseWheelsAndVerticalScrollsPass) {
    hoverGrid();
    // Sideways mouse wheel steps carry an angle but no pixel delta, and must not page although
    // their direction is that of a swipe.
    for (int i = 0; i < 4; ++i) wheel(QPoint(), QPoint(-120, 0), Qt::NoScrollPhase, QPointingDevice::primaryPointingDevice());
    for (int i = 0; i < 4; ++i) wheel(QPoint(), QPoint(0, -120), Qt::NoScrollPhase, QPointingDevice::primaryPointingDevice());
    // The pause separates the mouse steps from the touchpad scrolls, so the vertical movement is
    // judged as a gesture of its own.
    run(200);
    for (int i = 0; i < 6; ++i) touchpadScroll(0, -30);
    run(900);
    EXPECT_EQ(grid->swipe()->offset(), 0);
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1));
}

TEST_F(AppMonthGridHostViewTest, TodayDuringASettlePaintsTodaysMonth) {
    hoverGrid();
    for (int i = 0; i < 8; ++i) touchpadScroll(-20, 0, 12);
    run(150);
    ASSERT_EQ(grid->swipe()->settlingPage(), 1);
    // The model still shows March here while the grid is on its way to April, so Today asks for
    // the month the model already has. The pending settle must be dropped all the same, and the
    // 900 ms that follow would be enough for it to reach April.
    QMetaObject::invokeMethod(part("todayButton"), "clicked");
    run(900);
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(grid->monthName(), QStringLiteral("March"));
    EXPECT_EQ(stackX(), MonthGrid::kPageSpacing - pageStep());
}

TEST_F(AppMonthGridHostViewTest, EveryTheme) {
    for (const char* theme : {"glass", "darkList", "midnight", "paper"}) {
        for (const char* mode : {"light", "dark"}) {
            SCOPED_TRACE(std::string(theme) + " " + mode);
            // The settings change under a panel that is already open, so this also covers
            // switching live. The short wait lets the change reach the view. Only the theme is
            // compared; the mode shows in the eight screenshots.
            defaults.setValue(QStringLiteral("panelTheme"), QString::fromUtf8(theme));
            defaults.setValue(QStringLiteral("panelMode"), QString::fromUtf8(mode));
            advance(100);
            EXPECT_EQ(view->property("theme").toString(), QString::fromUtf8(theme));
            gridShot(QStringLiteral("month-%1-%2").arg(QString::fromUtf8(theme), QString::fromUtf8(mode)));
        }
    }
}

}  // namespace
}  // namespace quillet::test
