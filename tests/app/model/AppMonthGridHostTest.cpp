// The app model as the month grid's host, over a real store folder: the
// state the grid binds and its signals, the dots and their reloads, the
// preference of the week band, the grid's actions on the model, and the
// swipe hearing of the model's navigations while it settles.

#include "app/model/AppModelFixture.h"
#include "app/model/AppMonthGridHost.h"

#include "agenda/MonthGrid.h"
#include "agenda/MonthPage.h"
#include "calendar/PreferenceDefaults.h"

#include <QSignalSpy>
#include <QWindow>
#include <memory>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;

// Puts the adapter between a real app model and a real month grid and checks both directions.
// State goes from the model through the adapter's properties and signals into the grid, and the
// grid's clicks, buttons and swipes come back as calls on the model. The adapter has to get its
// model before bindGrid, which reads the first values at once. Model, reloads and swipe animations
// depend on the same test clock, so a test can stop in the middle of a settling swipe.
class AppMonthGridHostTest : public test::AppModelTest {
protected:
    // The grid bound to the adapter as MonthGridView binds it.
    void bindGrid() {
        grid.setHostObject(adapter.hostObject());
        // Hands over the six values together. Each signal connected below runs the whole of it, so
        // it does not matter which one came.
        const auto sync = [this] {
            grid.setNow(adapter.now());
            grid.setDisplayedMonth(adapter.displayedMonth());
            grid.setSelectedDate(adapter.selectedDate());
            grid.setEventsRevision(adapter.eventsRevision());
            grid.setHighlightsSelectedWeek(adapter.highlightsSelectedWeek());
            grid.setNavigationRevision(adapter.navigationRevision());
        };
        sync();
        // The grid is the context of the connections, so they end with it and sync can't run for a
        // grid that is gone.
        for (auto signal : {&AppMonthGridHost::displayedMonthChanged, &AppMonthGridHost::selectedDateChanged,
                            &AppMonthGridHost::nowChanged, &AppMonthGridHost::eventsRevisionChanged,
                            &AppMonthGridHost::highlightsSelectedWeekChanged,
                            &AppMonthGridHost::navigationRevisionChanged})
            QObject::connect(&adapter, signal, &grid, sync);
        grid.appear(&window);
        grid.setPageAreaWidth(288);
        grid.setHovering(true);
    }

    // Looks at the displayed page alone, whose days include some of the neighbouring months. The
    // reference points into that page, so look the cell up again after a change instead of keeping
    // it.
    const DayCellRow& cell(const QDateTime& day) const {
        MonthPage* shown = grid.displayedPage();
        const int index = int(shown->days().indexOf(day));
        EXPECT_GE(index, 0) << day.toString(Qt::ISODate).toStdString();
        return *shown->cells()->row(index);
    }

    // A swipe towards the next month, released and still settling.
    void swipeTowardsNextMonth() {
        // Two moves of 60 to the left and a release, with timestamps of their own that are
        // independent of the test clock. A failed ASSERT leaves this helper but not the test that
        // called it.
        MonthSwipe* swipe = grid.swipe();
        double t = 10;
        ASSERT_TRUE(swipe->scroll(-60, 0, MonthSwipe::Began, false, t += 0.01));
        ASSERT_TRUE(swipe->scroll(-60, 0, MonthSwipe::Changed, false, t += 0.01));
        ASSERT_TRUE(swipe->scroll(0, 0, MonthSwipe::Ended, false, t += 0.01));
        // Long enough for the settling to be under way and too short for it to end; page 1, the
        // next month, is still pending.
        time.advance(80ms);
        ASSERT_EQ(swipe->settlingPage(), 1);
    }
    void runAnimations() {
        // One second in steps of 4 ms, so animations run through their frames instead of jumping
        // to the end.
        for (int i = 0; i < 250; ++i) time.advance(4ms);
    }

    // Members are destroyed in reverse order, so the grid goes before the adapter it has as its
    // host.
    AppMonthGridHost adapter;
    MonthGrid grid;
    QWindow window;
};

TEST_F(AppMonthGridHostTest, IsAHostOnlyWithAnAppModel) {
    EXPECT_EQ(adapter.hostObject(), nullptr);
    EXPECT_FALSE(adapter.displayedMonth().isValid());
    // The adapter serves here as some QObject that is not an AppModel; the setter ends up with no
    // model instead of a wrong one.
    adapter.setAppModelObject(&adapter);  // not an AppModel
    EXPECT_EQ(adapter.appModel(), nullptr);

    QSignalSpy changed(&adapter, &AppMonthGridHost::appModelChanged);
    adapter.setAppModel(&makeModel());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(adapter.hostObject(), &adapter);
    EXPECT_NE(qobject_cast<MonthGridHost*>(adapter.hostObject()), nullptr);
    EXPECT_EQ(&adapter.scheduler(), static_cast<Scheduler*>(&time));

    // Destroying the model is enough: the adapter notices it, signals the change and stops being a
    // host, so it keeps no pointer to a model that is gone.
    model.reset();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(adapter.hostObject(), nullptr);
    EXPECT_FALSE(adapter.selectedDate().isValid());
}

TEST_F(AppMonthGridHostTest, ForwardsTheModelsStateAndSignals) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    EXPECT_EQ(adapter.displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(adapter.selectedDate(), berlin(2026, 3, 10));
    EXPECT_EQ(adapter.now(), m.now());

    QSignalSpy month(&adapter, &AppMonthGridHost::displayedMonthChanged);
    QSignalSpy selected(&adapter, &AppMonthGridHost::selectedDateChanged);
    QSignalSpy now(&adapter, &AppMonthGridHost::nowChanged);
    m.stepMonth(2);
    EXPECT_EQ(month.count(), 1);
    EXPECT_EQ(adapter.displayedMonth(), berlin(2026, 5, 1));
    // The selection moves within March while May is displayed; month and selection are forwarded
    // separately.
    m.setSelectedDate(berlin(2026, 3, 12));
    EXPECT_EQ(selected.count(), 1);
    time.advance(std::chrono::minutes(1));  // the minute clock
    EXPECT_GE(now.count(), 1);
    EXPECT_EQ(adapter.now(), m.now());
}

TEST_F(AppMonthGridHostTest, DotsComeFromTheStoreAndFollowItsReloads) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 12, 9), berlin(2026, 3, 12, 10)});
    folder.writeEvent(work, {"x", "Called off", berlin(2026, 3, 13, 9), berlin(2026, 3, 13, 10), false,
                             "STATUS:CANCELLED\r\n"});
    adapter.setAppModel(&makeModel());
    bindGrid();
    EXPECT_EQ(cell(berlin(2026, 3, 12)).cell.dots.size(), 1);
    EXPECT_TRUE(cell(berlin(2026, 3, 13)).cell.dots.isEmpty()) << "cancelled events have no dot";
    EXPECT_TRUE(cell(berlin(2026, 3, 14)).cell.dots.isEmpty());

    QSignalSpy revision(&adapter, &AppMonthGridHost::eventsRevisionChanged);
    folder.writeEvent(work, {"b", "Beta", berlin(2026, 3, 14, 9), berlin(2026, 3, 14, 10)});
    // The reload raises the feed's revision, the adapter passes it on, and sync gives it to the
    // grid, whose cells then show the new dot.
    reload();
    EXPECT_GE(revision.count(), 1);
    EXPECT_EQ(adapter.eventsRevision(), model->store().feed().revision());
    EXPECT_EQ(cell(berlin(2026, 3, 14)).cell.dots.size(), 1);
}

TEST_F(AppMonthGridHostTest, TheWeekBandFollowsThePreference) {
    adapter.setAppModel(&makeModel());
    bindGrid();
    EXPECT_TRUE(adapter.highlightsSelectedWeek()) << "on by default";
    EXPECT_EQ(grid.displayedPage()->bandRow(), 1);  // 10 March, second week

    QSignalSpy changed(&adapter, &AppMonthGridHost::highlightsSelectedWeekChanged);
    defaults.setValue(QString(prefs::highlightsSelectedWeek), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(adapter.highlightsSelectedWeek());
    // Rows count from 0, and -1 stands for no band.
    EXPECT_EQ(grid.displayedPage()->bandRow(), -1);
    // Another key must not signal, or each change of any preference would reach the grid.
    defaults.setValue(QStringLiteral("someOtherKey"), true);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppMonthGridHostTest, ChoosingADayMovesTheModel) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    bindGrid();
    m.setHighlightedEventID(QStringLiteral("something"));
    // 2 April, in the trailing days of March's grid.
    MonthPage* shown = grid.displayedPage();
    // A day of the next month is chosen by its place in March's page, so the model has to change
    // the month as well as the selection.
    shown->select(int(shown->days().indexOf(berlin(2026, 4, 2))));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 4, 2));
    EXPECT_EQ(m.pickedDay(), std::optional<QDateTime>(berlin(2026, 4, 2)));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
    EXPECT_FALSE(m.highlightedEventID());
    ASSERT_TRUE(m.scrollRequest());
    EXPECT_EQ(m.scrollRequest()->target, berlin(2026, 4, 2));
    EXPECT_TRUE(m.scrollRequest()->animated);
    EXPECT_EQ(grid.monthName(), QStringLiteral("April"));
    EXPECT_TRUE(cell(berlin(2026, 4, 2)).cell.isSelected);
}

TEST_F(AppMonthGridHostTest, HeaderButtonsAndTheMenuReachTheModel) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    bindGrid();
    grid.showNextMonth();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
    // Twice, as the button before went to April: back over March to February.
    grid.showPreviousMonth();
    grid.showPreviousMonth();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 2, 1));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10)) << "paging leaves the selection";

    grid.goToToday();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
    ASSERT_TRUE(m.scrollRequest());
    EXPECT_EQ(m.scrollRequest()->target, berlin(2026, 3, 10));

    grid.newItem(berlin(2026, 3, 20), false);
    EXPECT_EQ(m.pickedDay(), std::optional<QDateTime>(berlin(2026, 3, 20)));
    // The offset is +01:00 because summer time in Berlin begins on 29 March 2026, after this day.
    EXPECT_EQ(quick->calls.last(), QStringLiteral("prepare 2026-03-20T00:00:00+01:00 event"));
    EXPECT_EQ(adapter.reminderAccess(), m.store().reminders().access());
}

TEST_F(AppMonthGridHostTest, CountsNewScrollRequestsOnly) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    QSignalSpy navigated(&adapter, &AppMonthGridHost::navigationRevisionChanged);
    m.goToToday(true);
    // The target is the same as before, but it is a new request, so it counts again.
    m.goToToday(true);
    EXPECT_EQ(adapter.navigationRevision(), 2);
    m.finishScroll(*m.scrollRequest());  // cleared: no navigation
    m.stepMonth(1);                      // no scroll request
    EXPECT_EQ(navigated.count(), 2);
}

// Today pressed while a swipe from today's month towards the next one still
// settles: the model's month does not change, so only the navigation tells
// the swipe that its pending page must not be committed.
TEST_F(AppMonthGridHostTest, TodayDuringASettleStaysOnTodaysMonth) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    bindGrid();
    swipeTowardsNextMonth();

    // The new scroll request raises the navigation revision, which reaches the swipe through the
    // grid and drops the pending page at once.
    grid.goToToday();
    EXPECT_FALSE(grid.swipe()->settlingPage());
    // Lets the time of the settling pass, so that a commit left over from it would show as April.
    runAnimations();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(grid.monthName(), QStringLiteral("March"));
    EXPECT_TRUE(cell(berlin(2026, 3, 10)).cell.isToday);
    EXPECT_EQ(grid.swipe()->offset(), 0);
    EXPECT_FALSE(grid.swipe()->isAnimating());
}

TEST_F(AppMonthGridHostTest, ButtonsAndGesturesDuringASettle) {
    AppModel& m = makeModel();
    adapter.setAppModel(&m);
    bindGrid();

    // Next Month while settling towards it: one month ahead, not two.
    swipeTowardsNextMonth();
    // The swipe was already on its way to April, so the button must not add its month to the
    // swipe's: March leads to April and not to May.
    grid.showNextMonth();
    runAnimations();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
    EXPECT_EQ(grid.swipe()->offset(), 0);

    // A new gesture while settling commits the page at once.
    swipeTowardsNextMonth();
    // The swipe before was settling from April towards May. The new gesture can't start from a
    // page in motion, so May is committed first, and its own 5 to the left is too little to go on
    // to June.
    ASSERT_TRUE(grid.swipe()->scroll(-5, 0, MonthSwipe::Began, false, 20));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 5, 1));
    ASSERT_TRUE(grid.swipe()->scroll(0, 0, MonthSwipe::Ended, false, 20.01));
    runAnimations();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 5, 1)) << "a short slow drag springs back";

    // Today from far away while settling: at once on today's month.
    swipeTowardsNextMonth();
    // Settling from May towards June, and this time the month does change. Offset and animation
    // are checked before any time passes, and again the month afterwards.
    grid.goToToday();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(grid.swipe()->offset(), 0);
    EXPECT_FALSE(grid.swipe()->isAnimating());
    runAnimations();
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
}

}  // namespace
}  // namespace quillet
