// The month grid's model over an app model: its pages and their identity,
// cells, hover, band, menus, the actions of clicks and buttons, and the
// swipe it drives.

#include "agenda/MonthGrid.h"

#include "AgendaTestValues.h"
#include "FakeMonthGridHost.h"
#include "agenda/MonthPage.h"
#include "kit/MotionSingleton.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWindow>
#include <chrono>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;

// Two colours suffice to tell dots apart and to show that a repeated colour gives a single dot.
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kBlue(0x1e, 0x88, 0xe5);

// Binds a real grid to the fake host, so a test can act on either side: call the grid and read
// host.calls, or change the host and look at the pages.
class MonthGridTest : public testing::Test {
protected:
    MonthGridTest() {
        // Thursday 5 March 2026, 14:00; 10 March selected.
        host.displayedMonth = berlin(2026, 3, 1);
        // State is set on the fields before bind(), which hands it over in one go; no setter runs
        // and no slide is set off by the setup.
        host.selectedDate = berlin(2026, 3, 10);
        // Three events in two colours: the tests expect the dots red and blue, in the order in
        // which the colours first appear.
        host.eventsByDay[berlin(2026, 3, 10)] = {test::event("a", kRed), test::event("b", kBlue),
                                                 test::event("c", kRed)};
        host.bind(&grid);
        // Each test starts from an empty record, whatever binding has called.
        host.calls.clear();
    }

    MonthPage* page(int index) const { return grid.pages()->at(index); }
    QList<QDateTime> pageMonths() const {
        QList<QDateTime> out;
        for (MonthPage* p : grid.pages()->pages()) out << p->month();
        return out;
    }
    // A cell of the displayed page by its day.
    const DayCellRow& cell(const QDateTime& day) const { return cellOf(grid.displayedPage(), day); }
    // A cell of `page` by its day.
    static const DayCellRow& cellOf(MonthPage* page, const QDateTime& day) {
        // Static, because the function returns a reference and needs something that outlives the
        // call when the cell is missing.
        static const DayCellRow none;
        // Compares exact instants, so the day has to be a midnight in Berlin. A day that is not on
        // the page gives -1, reported by a nonfatal check because a fatal one cannot be used in a
        // function that returns a value.
        const int index = int(page->days().indexOf(day));
        EXPECT_GE(index, 0) << day.toString(Qt::ISODate).toStdString();
        const DayCellRow* row = page->cells()->row(index);
        EXPECT_TRUE(row) << "no cell for " << day.toString(Qt::ISODate).toStdString();
        return row ? *row : none;
    }
    // Whether each page holds its 42 cells, in page order.
    QList<bool> cellsHeld() const {
        QList<bool> out;
        for (MonthPage* p : grid.pages()->pages()) {
            // A page is either filled or empty; a partly filled one fails here instead of passing
            // as not held.
            EXPECT_TRUE(p->cells()->count() == 0 || p->cells()->count() == 42);
            out << (p->cells()->count() == 42);
        }
        return out;
    }
    // Gives -1 for a day that is not on the displayed page.
    int indexOf(const QDateTime& day) const { return int(grid.displayedPage()->days().indexOf(day)); }
    // The grid on screen in `window`, and a swipe towards the next month
    // released over it (the settle starts).
    MonthSwipe* releaseSwipeTowardsNextMonth(QWindow& window) {
        // The window, the page width and the hover are in place before the first scroll event, as
        // they would be for a pointer over a visible grid.
        grid.appear(&window);
        grid.setPageAreaWidth(288);
        grid.setHovering(true);
        MonthSwipe* swipe = grid.swipe();
        double t = 10;
        // Two movements of -60 make -120 in total, on pages that are 300 wide, and the end adds
        // nothing. The time stamps rise by 0.01 per event. On return the swipe is released but not
        // committed; the caller advances the clock for that.
        EXPECT_TRUE(swipe->scroll(-60, 0, MonthSwipe::Began, false, t += 0.01));
        EXPECT_TRUE(swipe->scroll(-60, 0, MonthSwipe::Changed, false, t += 0.01));
        EXPECT_TRUE(swipe->scroll(0, 0, MonthSwipe::Ended, false, t += 0.01));
        return swipe;
    }

    // The order of these members matters. The host refers to the clock and the grid to the host,
    // and destruction runs in reverse, so the grid goes first and the clock last.
    FakeTime time{berlin(2026, 3, 5, 14)};
    test::FakeMonthGridHost host{time, test::sundayCalendar()};
    MonthGrid grid;
};

TEST_F(MonthGridTest, ShowsTheDisplayedMonthBetweenItsNeighbours) {
    EXPECT_EQ(pageMonths(), (QList<QDateTime>{berlin(2026, 2, 1), berlin(2026, 3, 1), berlin(2026, 4, 1)}));
    // The displayed month is the middle one of three pages.
    EXPECT_EQ(grid.displayedPageIndex(), 1);
    EXPECT_FALSE(page(0)->isDisplayed());
    EXPECT_TRUE(page(1)->isDisplayed());
    EXPECT_FALSE(page(2)->isDisplayed());
    // Out of view at rest, the neighbours hold no cells.
    EXPECT_EQ(page(0)->cells()->count(), 0);
    EXPECT_EQ(page(1)->cells()->count(), 42);
    EXPECT_EQ(page(2)->cells()->count(), 0);
    EXPECT_FALSE(grid.showsNeighbours());
    EXPECT_EQ(grid.monthName(), QStringLiteral("March"));
    EXPECT_EQ(grid.year(), QStringLiteral("2026"));
    EXPECT_EQ(grid.weekdaySymbols(), (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // Columns count from 0 at the calendar's first weekday, so with Sunday first a Thursday is
    // column 4.
    EXPECT_EQ(grid.todayColumn(), 4);
}

TEST_F(MonthGridTest, TheNeighboursHaveTheirCellsWhileThePointerIsOverTheGrid) {
    host.eventsByDay[berlin(2026, 2, 20)] = {test::event("p", kBlue)};
    host.eventsByDay[berlin(2026, 4, 8)] = {test::event("q", kRed)};
    // Changing the map tells the grid nothing; the new revision is what makes it read the events
    // again.
    grid.setEventsRevision(1);
    grid.setHovering(true);
    EXPECT_TRUE(grid.showsNeighbours());
    EXPECT_EQ(cellsHeld(), (QList<bool>{true, true, true}));
    // February's grid begins on Sunday 1 February and ends with 14 March.
    EXPECT_EQ(page(0)->cells()->row(0)->cell.day, berlin(2026, 2, 1));
    EXPECT_EQ(page(0)->cells()->row(0)->number, QStringLiteral("1"));
    EXPECT_EQ(cellOf(page(0), berlin(2026, 2, 20)).cell.dots, QList<QColor>{kBlue});
    EXPECT_TRUE(cellOf(page(0), berlin(2026, 2, 20)).cell.isInMonth);
    // 5 March is also a cell of February's page. There it is outside the month, yet it is still
    // marked as today, and 10 March as selected with its dots.
    EXPECT_FALSE(cellOf(page(0), berlin(2026, 3, 5)).cell.isInMonth);
    EXPECT_TRUE(cellOf(page(0), berlin(2026, 3, 5)).cell.isToday);
    EXPECT_TRUE(cellOf(page(0), berlin(2026, 3, 10)).cell.isSelected);
    EXPECT_EQ(cellOf(page(0), berlin(2026, 3, 10)).cell.dots, (QList<QColor>{kRed, kBlue}));
    EXPECT_EQ(cellOf(page(2), berlin(2026, 4, 8)).cell.dots, QList<QColor>{kRed});
    EXPECT_EQ(cellOf(page(2), berlin(2026, 4, 8)).accessibleName, QStringLiteral("Wednesday, April 8, 2026"));

    grid.setHovering(false);
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false}));
    // What changes meanwhile is there when they come back.
    host.eventsByDay[berlin(2026, 2, 20)] = {test::event("p", kRed)};
    // February holds no cells at this point, and the revision does not bring them back. They are
    // filled from the host when the pointer returns, which is why the dot is red then.
    grid.setEventsRevision(2);
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false}));
    grid.setHovering(true);
    EXPECT_EQ(cellOf(page(0), berlin(2026, 2, 20)).cell.dots, QList<QColor>{kRed});
    grid.disappear();
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false})) << "nothing is over a grid off screen";
}

TEST_F(MonthGridTest, AfterASwipeTheNewMonthsNeighboursAreRight) {
    // May has no page yet. Its cells are filled when the swipe creates the page, so no new
    // revision is needed for this event.
    host.eventsByDay[berlin(2026, 5, 20)] = {test::event("m", kBlue)};
    QWindow window;
    MonthSwipe* swipe = releaseSwipeTowardsNextMonth(window);
    EXPECT_EQ(cellsHeld(), (QList<bool>{true, true, true}));
    // Long enough for the settle to end, and its end is what commits the month.
    time.advance(1000ms);
    // Fatal, since the pages below are those of April only if the step was made.
    ASSERT_EQ(host.calls, QStringList{"stepMonth 1"});
    ASSERT_EQ(swipe->offset(), 0);
    EXPECT_EQ(pageMonths(), (QList<QDateTime>{berlin(2026, 3, 1), berlin(2026, 4, 1), berlin(2026, 5, 1)}));
    // The pointer is still over the grid: a swipe on may follow at once.
    EXPECT_EQ(cellsHeld(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(cellOf(page(0), berlin(2026, 3, 5)).cell.isToday);
    EXPECT_TRUE(cellOf(page(0), berlin(2026, 3, 10)).cell.isInMonth);
    EXPECT_EQ(cellOf(page(0), berlin(2026, 3, 10)).cell.dots, (QList<QColor>{kRed, kBlue}));
    // 1 May 2026 is a Friday, column 5, so five April days lead and the first cell is 26 April.
    EXPECT_EQ(page(2)->cells()->row(0)->cell.day, berlin(2026, 4, 26));
    EXPECT_EQ(cellOf(page(2), berlin(2026, 5, 20)).cell.dots, QList<QColor>{kBlue});
    EXPECT_FALSE(cellOf(page(2), berlin(2026, 4, 30)).cell.isInMonth);
    EXPECT_FALSE(cellOf(page(1), berlin(2026, 4, 2)).cell.isToday);

    grid.setHovering(false);
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false}));
}

TEST_F(MonthGridTest, ThePageThatWasDisplayedKeepsItsCellsWhileItSlidesOut) {
    grid.setPageAreaWidth(288);
    MonthPage* march = page(1);
    // The agenda scrolled into April, the pointer elsewhere.
    host.setDisplayedMonth(berlin(2026, 4, 1));
    // The new month takes the middle at once and the row of pages is shifted by one page width, so
    // March is still what is seen when the slide begins. That is why its cells must stay.
    ASSERT_EQ(grid.swipe()->offset(), 300);
    // The same object, now the left neighbour, rather than a new page for March.
    EXPECT_EQ(page(0), march);
    EXPECT_EQ(cellsHeld(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(cellOf(march, berlin(2026, 3, 5)).cell.isToday);
    // Looks in the middle of the slide, before the 1000 ms below let it finish.
    time.advance(100ms);
    ASSERT_TRUE(grid.swipe()->isAnimating());
    EXPECT_EQ(cellsHeld(), (QList<bool>{true, true, true}));
    time.advance(1000ms);
    ASSERT_FALSE(grid.swipe()->isAnimating());
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false})) << "once at rest";

    // Without a slide the page that goes out of view lets its cells go at
    // once.
    MotionSingleton::instance()->withoutAnimation([&] { host.setDisplayedMonth(berlin(2026, 3, 1)); });
    EXPECT_EQ(grid.swipe()->offset(), 0);
    EXPECT_EQ(cellsHeld(), (QList<bool>{false, true, false}));
    EXPECT_EQ(grid.displayedPage(), march);
    EXPECT_TRUE(cell(berlin(2026, 3, 5)).cell.isToday);
    QCoreApplication::processEvents();  // the kit's motion is released
}

TEST_F(MonthGridTest, PagesKeepTheirIdentityWhenTheMonthMoves) {
    MonthPage* march = page(1);
    MonthPage* april = page(2);
    // Set before the move, to see that it stays with March's page object and not with the position
    // in the list.
    march->hover(3, true);
    grid.showNextMonth();
    EXPECT_EQ(host.calls, QStringList{"stepMonth 1"});
    // February's page is dropped and May's added; March and April only change places.
    EXPECT_EQ(pageMonths(), (QList<QDateTime>{berlin(2026, 3, 1), berlin(2026, 4, 1), berlin(2026, 5, 1)}));
    EXPECT_EQ(page(0), march);
    EXPECT_EQ(page(1), april);
    EXPECT_TRUE(april->isDisplayed());
    EXPECT_FALSE(march->isDisplayed());
    EXPECT_EQ(march->hoveredIndex(), 3) << "each page keeps its own hover";
    EXPECT_EQ(grid.monthName(), QStringLiteral("April"));
    EXPECT_EQ(grid.todayColumn(), -1) << "today is not in April";
}

TEST_F(MonthGridTest, ReducedMotionShowsOnlyTheDisplayedMonth) {
    MonthPage* march = page(1);
    grid.setReduceMotion(true);
    // With no slide to show, the neighbours are not needed. The displayed page keeps its object
    // but moves from index 1 to 0, so an index must not be kept across this change.
    EXPECT_EQ(pageMonths(), QList<QDateTime>{berlin(2026, 3, 1)});
    EXPECT_EQ(page(0), march);
    EXPECT_EQ(grid.displayedPageIndex(), 0);
    grid.setReduceMotion(false);
    EXPECT_EQ(pageMonths().size(), 3);
    EXPECT_EQ(grid.displayedPageIndex(), 1);
}

TEST_F(MonthGridTest, CellsShowTodayTheSelectionAndDots) {
    const DayCellRow& today = cell(berlin(2026, 3, 5));
    EXPECT_TRUE(today.cell.isToday);
    EXPECT_FALSE(today.cell.isSelected);
    EXPECT_EQ(today.number, QStringLiteral("5"));
    EXPECT_EQ(today.accessibleName, QStringLiteral("Thursday, March 5, 2026"));

    const DayCellRow& selected = cell(berlin(2026, 3, 10));
    EXPECT_TRUE(selected.cell.isSelected);
    EXPECT_EQ(selected.cell.dots, (QList<QColor>{kRed, kBlue}));

    const DayCellRow& outside = cell(berlin(2026, 4, 2));
    EXPECT_FALSE(outside.cell.isInMonth);
    EXPECT_EQ(grid.displayedPage()->selectedIndex(), indexOf(berlin(2026, 3, 10)));
    // 10 March has index 9 in a grid that starts on 1 March, and 9 / 7 is row 1.
    EXPECT_EQ(grid.displayedPage()->bandRow(), 1);
    // February's grid ends with 10 March in its last row; April's does not
    // reach back that far.
    EXPECT_EQ(page(0)->selectedIndex(), 37);
    EXPECT_EQ(page(0)->bandRow(), 5);
    // April's grid starts on Sunday 29 March, after the selected day.
    EXPECT_EQ(page(2)->selectedIndex(), -1);
    EXPECT_EQ(page(2)->bandRow(), -1);

    const QModelIndex index = grid.displayedPage()->cells()->index(indexOf(berlin(2026, 3, 10)));
    const DayCellModel* cells = grid.displayedPage()->cells();
    EXPECT_EQ(cells->data(index, DayCellModel::CircleRole).toInt(), int(DayLook::Circle::Selected));
    EXPECT_EQ(cells->data(index, DayCellModel::DotsRole).toList().size(), 2);
    EXPECT_EQ(cells->data(index, DayCellModel::AccessibleValueRole).toString(), QStringLiteral("Has events"));
    // Row and column come from the same index 9: 9 / 7 = 1 and 9 % 7 = 2, the Tuesday column.
    EXPECT_EQ(cells->data(index, DayCellModel::WeekRole).toInt(), 1);
    EXPECT_EQ(cells->data(index, DayCellModel::WeekdayColumnRole).toInt(), 2);
}

TEST_F(MonthGridTest, ANewRevisionRereadsTheEvents) {
    host.eventsByDay[berlin(2026, 3, 12)] = {test::event("x", kBlue, true)};
    host.eventsByDay[berlin(2026, 3, 13)] = {test::event("y", kBlue)};
    // The events are in the map, but until the revision changes the cells show what was read
    // before.
    EXPECT_TRUE(cell(berlin(2026, 3, 13)).cell.dots.isEmpty());
    QSignalSpy changes(grid.displayedPage()->cells(), &QAbstractItemModel::dataChanged);
    grid.setEventsRevision(1);
    EXPECT_TRUE(cell(berlin(2026, 3, 12)).cell.dots.isEmpty()) << "a cancelled event has no dot";
    EXPECT_EQ(cell(berlin(2026, 3, 13)).cell.dots, QList<QColor>{kBlue});
    // 12 March was read again too, but a cancelled event leaves its cell as it was, so 13 March
    // alone is reported.
    EXPECT_EQ(changes.count(), 1) << "only the changed cell";
}

TEST_F(MonthGridTest, TheWeekBandFollowsThePreferenceAndTheSelection) {
    EXPECT_EQ(grid.displayedPage()->bandRow(), 1);
    grid.setHighlightsSelectedWeek(false);
    EXPECT_EQ(grid.displayedPage()->bandRow(), -1);
    grid.setHighlightsSelectedWeek(true);
    // Paging away from the selected day: no band on the pages without it.
    grid.showNextMonth();
    // Two steps lead to May, whose grid starts on 26 April and so cannot hold 10 March.
    grid.showNextMonth();
    EXPECT_EQ(grid.displayedPage()->bandRow(), -1);
    EXPECT_EQ(host.selectedDate, berlin(2026, 3, 10)) << "paging does not move the selection";
}

TEST_F(MonthGridTest, HoverEntersAndLeavesCellByCell) {
    MonthPage* shown = grid.displayedPage();
    QSignalSpy changes(shown->cells(), &QAbstractItemModel::dataChanged);
    shown->hover(8, true);
    EXPECT_EQ(shown->hoveredIndex(), 8);
    shown->hover(9, true);
    // The leave of the first cell arrives after the enter of the next.
    shown->hover(8, false);
    EXPECT_EQ(shown->hoveredIndex(), 9);
    EXPECT_TRUE(shown->cells()->row(9)->cell.isHovered);
    EXPECT_FALSE(shown->cells()->row(8)->cell.isHovered);
    shown->hover(9, false);
    EXPECT_EQ(shown->hoveredIndex(), -1);
    EXPECT_FALSE(shown->hoveredDay());
    // enter 8; enter 9 (cells 8 and 9 together); the late leave of 8 changes
    // nothing; leave 9.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(MonthGridTest, ClickingADaySelectsItAndScrollsTheAgenda) {
    grid.displayedPage()->select(indexOf(berlin(2026, 3, 19)));
    // The order is part of what is checked: the day is selected and its month shown before the
    // scroll is requested. showMonth is recorded even though March is already displayed, and
    // changes nothing.
    EXPECT_EQ(host.calls, (QStringList{"selectedDate 2026-03-19T00:00:00+01:00", "pickedDay 2026-03-19T00:00:00+01:00",
                                       "showMonth 2026-03-19T00:00:00+01:00", "highlight none",
                                       "scroll 2026-03-19T00:00:00+01:00 animated"}));
    EXPECT_TRUE(cell(berlin(2026, 3, 19)).cell.isSelected);
    // 19 March is cell 18, in row 18 / 7 = 2.
    EXPECT_EQ(grid.displayedPage()->bandRow(), 2);
    EXPECT_EQ(grid.monthName(), QStringLiteral("March"));
}

TEST_F(MonthGridTest, ClickingATrailingDayMovesToItsMonth) {
    grid.setPageAreaWidth(288);
    // The last cell of March's grid, index 41, ten days past the end of the month.
    grid.displayedPage()->select(41);  // Saturday 11 April
    EXPECT_EQ(host.selectedDate, berlin(2026, 4, 11));
    EXPECT_EQ(grid.displayedMonth(), berlin(2026, 4, 1));
    EXPECT_EQ(grid.monthName(), QStringLiteral("April"));
    EXPECT_TRUE(cell(berlin(2026, 4, 11)).cell.isSelected);
    // In April's own grid three March days lead, so 11 April is cell 13 and row 1, where March's
    // grid had it in row 5.
    EXPECT_EQ(grid.displayedPage()->bandRow(), 1);
    // One month later: the pages slide in from the right.
    EXPECT_EQ(grid.swipe()->offset(), 300);
    time.advance(1000ms);
    EXPECT_EQ(grid.swipe()->offset(), 0);
}

TEST_F(MonthGridTest, TheDayMenuStartsANewItem) {
    MonthPage* shown = grid.displayedPage();
    const int fifth = indexOf(berlin(2026, 3, 5));
    QVariantList items = shown->menuItems(fifth);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value("title").toString(), QStringLiteral("New Event on March 5"));
    EXPECT_FALSE(items[0].toMap().value("isReminder").toBool());
    EXPECT_EQ(items[1].toMap().value("title").toString(), QStringLiteral("New Reminder on March 5"));

    // Access is read anew each time the items are asked for, so the change needs no signal to the
    // grid. Denied access removes the reminder and leaves the event.
    host.reminders = CalendarAccess::denied;
    items = shown->menuItems(fifth);
    ASSERT_EQ(items.size(), 1);

    shown->chooseMenuItem(fifth, false);
    // The choice is passed on as given; access decides what the menu offers, not what this call
    // does.
    shown->chooseMenuItem(fifth, true);
    EXPECT_EQ(host.calls, (QStringList{"newItem 2026-03-05T00:00:00+01:00 event",
                                       "newItem 2026-03-05T00:00:00+01:00 reminder"}))
        << "opening the menu selects nothing";
    // An index outside the 42 cells gives an empty menu.
    EXPECT_TRUE(shown->menuItems(99).isEmpty());
}

TEST_F(MonthGridTest, HeaderButtonsCallTheModel) {
    grid.showPreviousMonth();
    grid.goToToday();
    EXPECT_EQ(host.calls, (QStringList{"stepMonth -1", "goToToday animated"}));
    // The first call went to February. Today is 5 March on the fake clock, which brings the grid
    // back.
    EXPECT_EQ(grid.displayedMonth(), berlin(2026, 3, 1));
}

TEST_F(MonthGridTest, TheSwipeFollowsTheGridsHooks) {
    MonthSwipe* swipe = grid.swipe();
    ASSERT_TRUE(swipe);
    QWindow window;
    grid.appear(&window);
    EXPECT_TRUE(swipe->hasMonitor());
    EXPECT_TRUE(swipe->followsFingers());
    grid.setPageAreaWidth(288);
    // A step from page to page is 12 wider than the page area: 288 becomes 300, the offset that
    // the slides start from.
    EXPECT_EQ(swipe->pageWidth(), 300);
    grid.setHovering(true);
    EXPECT_TRUE(swipe->isHovering());
    grid.setReduceMotion(true);
    // Reduced motion leaves one page, so there is no neighbour for the fingers to drag in.
    EXPECT_FALSE(swipe->followsFingers());
    grid.disappear();
    EXPECT_FALSE(swipe->hasMonitor());
    grid.setReduceMotion(false);
    // Appearing again has to restore both the monitor and the following of fingers, since
    // disappear() took the monitor away and the motion setting changed while the grid was hidden.
    grid.appear(&window);
    EXPECT_TRUE(swipe->hasMonitor());
    EXPECT_TRUE(swipe->followsFingers());
}

TEST_F(MonthGridTest, ASwipeCommitsThroughTheModelWithoutSlidingAgain) {
    QWindow window;
    MonthSwipe* swipe = releaseSwipeTowardsNextMonth(window);
    // Releasing the swipe asks nothing of the host; the step comes once the pages have settled.
    EXPECT_TRUE(host.calls.isEmpty());
    time.advance(1000ms);
    EXPECT_EQ(host.calls, QStringList{"stepMonth 1"});
    EXPECT_EQ(grid.monthName(), QStringLiteral("April"));
    // The committed month returns through the host like any other change of month, which would
    // normally set the offset to 300 and slide. The swipe has already moved the pages, so the
    // offset must stay 0.
    EXPECT_EQ(swipe->offset(), 0);
    EXPECT_FALSE(swipe->isAnimating());
    EXPECT_FALSE(swipe->isHandingOff());
}

TEST_F(MonthGridTest, TodayFromFarAwayDoesNotSlide) {
    grid.setPageAreaWidth(288);
    // October is seven months from March, so March is not among its neighbouring pages and there
    // is nothing to slide to.
    host.setDisplayedMonth(berlin(2026, 10, 1));
    time.advance(1000ms);
    grid.goToToday();
    EXPECT_EQ(grid.displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(grid.swipe()->offset(), 0);
    // Runs what is already due without moving the clock, to catch a slide that was scheduled but
    // has not begun.
    time.runDue();
    EXPECT_FALSE(grid.swipe()->isAnimating());
    EXPECT_TRUE(cell(berlin(2026, 3, 5)).cell.isSelected);
    // 5 March is now both today and selected, and today's circle wins; 10 March, selected but not
    // today, has the selected one.
    EXPECT_EQ(cell(berlin(2026, 3, 5)).cell.circle(), DayLook::Circle::Today);
}

// The next month slides in; the same change made without animation shows
// at once.
TEST_F(MonthGridTest, AMonthChangeMadeWithoutAnimationDoesNotSlide) {
    grid.setPageAreaWidth(288);
    host.setDisplayedMonth(berlin(2026, 4, 1));
    // The animation begins with work that is due on the scheduler, not inside the setter.
    time.runDue();
    EXPECT_TRUE(grid.swipe()->isAnimating());
    time.advance(1000ms);
    ASSERT_FALSE(grid.swipe()->isAnimating());

    MotionSingleton::instance()->withoutAnimation([&] { host.setDisplayedMonth(berlin(2026, 3, 1)); });
    EXPECT_EQ(grid.swipe()->offset(), 0);
    // Gives a scheduled slide the same chance to start as above, so the next check would notice
    // it.
    time.runDue();
    EXPECT_FALSE(grid.swipe()->isAnimating());
    EXPECT_EQ(grid.monthName(), QStringLiteral("March"));
    QCoreApplication::processEvents();  // the kit's motion is released
    ASSERT_FALSE(MotionSingleton::instance()->isSuspended());
}

TEST_F(MonthGridTest, TodayDuringASettleFromTodaysMonthStaysThere) {
    QWindow window;
    MonthSwipe* swipe = releaseSwipeTowardsNextMonth(window);
    time.advance(80ms);
    // Makes sure the test acts in the middle of the settle, while the next month is still the page
    // being settled on.
    ASSERT_EQ(swipe->settlingPage(), 1);
    // March is still the displayed month, so the host's setter returns early and the grid sees no
    // change of month. The settle has to be called off all the same, or its end would step to
    // April.
    grid.goToToday();
    time.advance(1000ms);
    EXPECT_EQ(host.calls, QStringList{"goToToday animated"}) << "no page is committed";
    EXPECT_EQ(grid.monthName(), QStringLiteral("March"));
    EXPECT_EQ(swipe->offset(), 0);
}

TEST_F(MonthGridTest, MidnightMovesToday) {
    // Set on the grid alone; the fake clock stays at 5 March, so the cells must follow the value
    // they are given.
    grid.setNow(berlin(2026, 3, 6, 0, 1));
    EXPECT_FALSE(cell(berlin(2026, 3, 5)).cell.isToday);
    EXPECT_TRUE(cell(berlin(2026, 3, 6)).cell.isToday);
    EXPECT_EQ(grid.todayColumn(), 5);
}

TEST_F(MonthGridTest, AGoneHostIsNoLongerCalled) {
    {
        // The inner block ends the life of this host while the grid still points to it.
        test::FakeMonthGridHost other{time, test::sundayCalendar()};
        grid.setHost(&other);
        EXPECT_EQ(grid.host(), &other);
    }
    // The grid has let go of the destroyed host by itself; nobody called setHost() again.
    EXPECT_EQ(grid.host(), nullptr);
    // Without a host, a button and a click are silently ignored, and neither falls back to the
    // first host.
    grid.showNextMonth();
    grid.displayedPage()->select(3);
    EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
}  // namespace quillet
