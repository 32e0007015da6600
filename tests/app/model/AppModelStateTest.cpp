// The app model's state, routes and clock, its agenda days and rows, and its
// highlight, months and scrolling, over a real store folder.

#include "app/model/AppModelFixture.h"

#include "editing/EventSaveOperation.h"

#include <QSignalSpy>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;
using test::IcsTodo;
using Route = AppModel::Route;

// Runs the app model against event and reminder files in a store folder, with a test clock that
// stands at 10:00 on 10 March 2026 in Berlin. A test first writes its files and may move the
// clock, then calls makeModel, and from there on changes the model and reads its state, its
// signals or its agenda days. Files written after that count once reload has run. The lookups by
// title and by day read the model's current agenda, so they need a model; when they find nothing
// they fail the test and return an empty value.
class AppModelStateTest : public test::AppModelTest {
protected:
    // Searches the days in their agenda order and copies the first item with this title. An event
    // over several days has an item in each, with the same id, so the first one is enough to get
    // its id. A missing title fails the test without stopping it.
    AgendaEvent eventNamed(const QString& title) {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.event() && item.event()->title() == title) return *item.event();
        ADD_FAILURE() << "no event " << title.toStdString();
        return {};
    }
    // Compares date and time, so the argument has to be the start of the day: berlin(2026, 3, 10)
    // finds today, 15:00 on it would not.
    AgendaDay dayOf(const QDateTime& date) {
        for (const AgendaDay& day : model->agendaDays())
            if (day.date == date) return day;
        ADD_FAILURE() << "no day";
        return {};
    }
    // The uid doubles as the title, so a test can look for either. In the agenda such a reminder
    // has the row id "Reminders/" followed by its uid.
    void todo(const QString& uid, const QDateTime& due, bool dateOnly = false) {
        folder.writeTodo(lists, IcsTodo{uid, uid, due, dateOnly});
    }
};

// ---- initial state and write rules ----------------------------------------------------------

TEST_F(AppModelStateTest, StartsOnTodaysAgendaWithItsMonth) {
    // No file is written, so these are the bare defaults: the selection is today at midnight, the
    // month stands for its first day, and now keeps the time of day.
    AppModel& m = makeModel();
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(m.route(), Route::agenda());
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 10));
    EXPECT_FALSE(m.pickedDay());
    EXPECT_FALSE(m.highlightedEventID());
    EXPECT_FALSE(m.scrollRequest());
    EXPECT_FALSE(m.pendingDeletion());
    EXPECT_FALSE(m.isPanelOpen());
    EXPECT_FALSE(m.eventSave().isSaving());
    EXPECT_EQ(m.eventSave().generation(), 0);
    // What the views read.
    EXPECT_FALSE(m.property("pickedDay").toDateTime().isValid());
    EXPECT_EQ(m.property("routeKind").toInt(), int(Route::Kind::agenda));
    // Views see no optional: a missing highlight reads as an empty string, as a missing picked day
    // reads as an invalid date.
    EXPECT_EQ(m.property("highlightedEventID").toString(), QString());
    EXPECT_FALSE(m.property("hasPendingDeletion").toBool());
}

TEST_F(AppModelStateTest, WritingTheSameRouteKeepsTheSaveAndTheQuestion) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    AppModel& m = makeModel();
    const AgendaEvent alpha = eventNamed("Alpha");
    // The route has to come first. A change of route drops the question and cancels the save,
    // which the next two lines set up.
    m.setRoute(Route::detail(alpha));
    m.requestDeletion(AppModel::PendingDeletion::event(alpha));
    // The job never calls Finish, so the save stays under way until something cancels it, and
    // isSaving can turn false here for no other reason.
    m.eventSave().start([](const CancelFlag&, EventSaveOperation::Finish) {}, {});
    QSignalSpy routes(&m, &AppModel::routeChanged);

    // Routes are compared by what they show: a second detail route of the same event is no change,
    // so it emits nothing and touches neither the save nor the question.
    m.setRoute(Route::detail(alpha));
    EXPECT_EQ(routes.count(), 0);
    EXPECT_TRUE(m.eventSave().isSaving());
    EXPECT_TRUE(m.pendingDeletion());

    m.setRoute(Route::agenda());
    EXPECT_EQ(routes.count(), 1);
    EXPECT_FALSE(m.eventSave().isSaving()) << "a different route cancels the save";
    EXPECT_FALSE(m.pendingDeletion());
}

// The question belongs to the highlighted row. requestDeletion highlights its event itself, and
// writing another id or none takes the question away, so it can't stay open for a row that is no
// longer the highlighted one.
TEST_F(AppModelStateTest, HighlightingAnotherRowDropsTheDeleteQuestion) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    AppModel& m = makeModel();
    const AgendaEvent alpha = eventNamed("Alpha");
    m.requestDeletion(AppModel::PendingDeletion::event(alpha));
    EXPECT_EQ(m.highlightedEventID(), alpha.id());
    m.setHighlightedEventID(alpha.id());
    EXPECT_TRUE(m.pendingDeletion()) << "the same row again keeps it";
    // The id needs no row in the agenda; it is enough that it differs from the one in question.
    m.setHighlightedEventID(QStringLiteral("other"));
    EXPECT_FALSE(m.pendingDeletion());

    m.requestDeletion(AppModel::PendingDeletion::event(alpha));
    m.setHighlightedEventID(std::nullopt);
    EXPECT_FALSE(m.pendingDeletion()) << "clearing the highlight drops it too";
}

// State notifies on a change, a request on each call. Focus is a counter because two requests in a
// row would look like the same state, and the second would be lost: two calls give two signals and
// the value 2.
TEST_F(AppModelStateTest, UnchangedWritesDoNotNotifyAndCountersAlwaysDo) {
    AppModel& m = makeModel();
    QSignalSpy selected(&m, &AppModel::selectedDateChanged);
    QSignalSpy focus(&m, &AppModel::focusRequestChanged);
    m.setSelectedDate(m.selectedDate());
    m.setHasUnsavedEdits(false);
    EXPECT_EQ(selected.count(), 0);
    m.requestFocus();
    m.requestFocus();
    EXPECT_EQ(focus.count(), 2);
    EXPECT_EQ(m.focusRequest(), 2);
}

TEST_F(AppModelStateTest, TheUndoManagerReachesTheQuickEntryOnEveryWrite) {
    AppModel& m = makeModel();
    UndoManager manager;
    m.setUndoManager(&manager);
    EXPECT_EQ(quick->undoManager(), &manager);
    // Takes the manager away without the model knowing. The model still holds the same one, so a
    // setter that returned early on an equal value would leave the quick entry without it.
    quick->setUndoManager(nullptr);
    m.setUndoManager(&manager);
    EXPECT_EQ(quick->undoManager(), &manager) << "an unchanged write hands it over again";
}

// ---- screens ------------------------------------------------------------------------------

TEST_F(AppModelStateTest, CloseEditorFollowsTheRoute) {
    // Where an editor closes to depends on its session: made with opensDetails it goes to the
    // event's details, without it to the agenda. The details close to the agenda, and closing on
    // the agenda changes nothing.
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    AppModel& m = makeModel();
    const AgendaEvent alpha = eventNamed("Alpha");
    const auto session = [&](bool opensDetails) {
        return *EventEditSession::make(alpha, m.store(), opensDetails, false);
    };
    struct Case {
        const char* name;
        Route from;
        Route to;
    };
    const Case cases[] = {
        {"agenda", Route::agenda(), Route::agenda()},
        {"detail", Route::detail(alpha), Route::agenda()},
        {"editor from the detail", Route::editEvent(session(true)), Route::detail(alpha)},
        {"editor from the agenda", Route::editEvent(session(false)), Route::agenda()},
    };
    for (const Case& c : cases) {
        m.setRoute(c.from);
        m.closeEditor();
        EXPECT_EQ(m.route(), c.to) << c.name;
    }
}

TEST_F(AppModelStateTest, BackToAgendaAsksForFocusOnlyInALaterTurn) {
    AppModel& m = makeModel();
    // An empty event will do, as the test needs a route other than the agenda and not its
    // contents.
    m.setRoute(Route::detail(AgendaEvent{}));
    m.backToAgenda();
    EXPECT_EQ(m.route(), Route::agenda());
    EXPECT_EQ(m.focusRequest(), 0);
    // Runs what backToAgenda left with the scheduler. The count is 0 until then, so whoever
    // listens to the route has dealt with its change before the focus is asked for.
    time.runDue();
    EXPECT_EQ(m.focusRequest(), 1);
}

TEST_F(AppModelStateTest, ShowHighlightsTheSavedEventEvenOnTheAgenda) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    AppModel& m = makeModel();
    const AgendaEvent alpha = eventNamed("Alpha");
    // The flag decides about the details, not about the highlight: with false the route stays as
    // it is and the event is highlighted all the same.
    m.show(alpha, false);
    EXPECT_EQ(m.highlightedEventID(), alpha.id());
    EXPECT_EQ(m.route(), Route::agenda());
    m.show(alpha, true);
    EXPECT_EQ(m.route(), Route::detail(alpha));
}

// ---- the minute clock ---------------------------------------------------------------------

TEST_F(AppModelStateTest, TheClockTicksAtEachWholeMinute) {
    // Moving the clock before the model exists lets it start within a minute. A plain timer of 60
    // seconds would first tick at 11:00:40; one aimed at the whole minute ticks after 20 seconds,
    // at 11:00:00.
    time.advance(59min + 40s);  // 10:59:40
    AppModel& m = makeModel();
    const QDateTime created = m.now();
    time.advance(19s);
    EXPECT_EQ(m.now(), created);
    time.advance(1s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 11));
    time.advance(60s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 11, 1));
    // 11:01:30 lies between two ticks. now gives the time of the last tick and not the current
    // one, so it stays at 11:01.
    time.advance(30s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 11, 1));
}

TEST_F(AppModelStateTest, TheClockIsAimedAgainAfterSleepAndAClockChange) {
    AppModel& m = makeModel();
    time.advance(20s);  // 10:00:20
    // The tick was aimed at 10:01, which has long passed on waking. The model takes the time as it
    // is, seconds included, and aims at 13:01, 40 seconds on.
    time.sleep(3h);     // wakes at 13:00:20
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 13, 0, 20)) << "the time is brought up at once";
    time.advance(39s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 13, 0, 20));
    time.advance(1s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 13, 1));

    // Going back would hurt more: the next tick was due at 13:02, and the shown time would stand
    // still for over three hours. Instead the new time is taken at once and the next tick is 9:31,
    // 45 seconds on.
    time.setNow(berlin(2026, 3, 10, 9, 30, 15));  // the clock set back
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 9, 30, 15));
    time.advance(45s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 9, 31));
    EXPECT_EQ(time.pendingCount() > 0, true);
}

// An event that comes with a reload brings its own moments: the clock ticks
// at its start although it was aimed at the next whole minute before.
TEST_F(AppModelStateTest, TheClockIsAimedAgainWhenTheEventsChange) {
    AppModel& m = makeModel();
    time.advance(3min + 10s);  // 10:03:10, the clock aimed at 10:04:00
    // Starts at a second that no whole-minute tick meets, so the test can tell a tick for the
    // event from an ordinary one.
    folder.writeEvent(work, {"s", "Seconds", berlin(2026, 3, 10, 10, 3, 40), berlin(2026, 3, 10, 10, 30)});
    reload();
    // Stops one millisecond short of the start, at 10:03:39.999. now still shows the tick of
    // 10:03, so the reload aimed the clock again without moving the shown time.
    time.advance(30s - 1ms);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 10, 3));
    time.advance(1ms);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 10, 3, 40));
    // After the event's start the clock returns to whole minutes: 20 seconds on from 10:03:40 is
    // 10:04.
    time.advance(20s);
    EXPECT_EQ(m.now(), berlin(2026, 3, 10, 10, 4));
}

// ---- agenda days and rows -----------------------------------------------------------------

struct OverdueCase {
    // The first two fields set up the case, the late reminders and whether their group is open;
    // the other three are what today must then show.
    int overdue;
    bool expanded;
    // Stays 0 as long as no group forms, although there are late reminders in the day.
    int overdueCount;
    bool collapsed;
    // Counts today's own reminder too. Three late ones leave 1 when their group is collapsed, as
    // it takes them out of the list, and 4 when it is expanded.
    int remindersLeft;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test, so the
// helpers above serve here as well.
class AppModelOverdueTest : public AppModelStateTest, public testing::WithParamInterface<OverdueCase> {};

TEST_P(AppModelOverdueTest, OverdueRemindersFormAGroupFromThree) {
    const OverdueCase c = GetParam();
    // The late reminders alternate between 8 and 9 March, each an hour later in the day: 8 March
    // 9:00, 9 March 10:00, 8 March 11:00. late0 is the earliest, which is why it must lead the
    // expanded group.
    for (int i = 0; i < c.overdue; ++i) todo(QStringLiteral("late%1").arg(i), berlin(2026, 3, 8 + i % 2, 9 + i));
    todo("today", berlin(2026, 3, 10), true);
    folder.writeEvent(work, {"allday", "Holiday", berlin(2026, 3, 10), berlin(2026, 3, 11), true});
    folder.writeEvent(work, {"talk", "Talk", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16)});
    AppModel& m = makeModel();
    m.setShowsOverdueReminders(c.expanded);
    const AgendaDay today = dayOf(berlin(2026, 3, 10));
    EXPECT_EQ(today.overdueCount, c.overdueCount);
    EXPECT_EQ(today.isOverdueCollapsed, c.collapsed);
    EXPECT_EQ(today.reminders.size(), c.remindersLeft);
    const QStringList rows = AppModel::rowIDs(today);
    EXPECT_EQ(rows.first(), eventNamed("Holiday").id());
    EXPECT_EQ(rows.last(), eventNamed("Talk").id());
    EXPECT_EQ(rows.contains(AppModel::kOverdueRowID), c.overdueCount > 0);
    if (c.overdueCount > 0) {
        EXPECT_EQ(rows.at(1), AppModel::kOverdueRowID);
        // all-day, marker, (overdue when expanded), today's reminder, timed
        EXPECT_EQ(rows.size(), 4 + (c.expanded ? 3 : 0));
        if (c.expanded) {
            EXPECT_EQ(rows.at(2), QStringLiteral("Reminders/late0"));
        }
    } else {
        // Without a group the rows are the all-day event, the reminders and the timed event: with
        // two late ones and today's that makes 5.
        EXPECT_EQ(rows.size(), 2 + c.remindersLeft);
    }
}

// Two late reminders are the highest count without a group and three the lowest with one; the
// group is then tried closed and open.
INSTANTIATE_TEST_SUITE_P(Cases, AppModelOverdueTest,
                         testing::Values(OverdueCase{2, false, 0, false, 3}, OverdueCase{3, false, 3, true, 1},
                                         OverdueCase{3, true, 3, false, 4}));

TEST_F(AppModelStateTest, AReminderDueAtMidnightTodayIsNotOverdue) {
    // At 10:00 this moment is ten hours past, but the day decides and not the time. The other
    // three are from yesterday, 23:59 included, and just reach the three that form a group, so
    // this one alone is left in the collapsed day.
    todo("a", berlin(2026, 3, 10, 0, 0));
    todo("b", berlin(2026, 3, 9, 23, 59));
    todo("c", berlin(2026, 3, 9, 12));
    todo("e", berlin(2026, 3, 9, 8));
    makeModel();
    const AgendaDay today = dayOf(berlin(2026, 3, 10));
    EXPECT_EQ(today.overdueCount, 3);
    ASSERT_EQ(today.reminders.size(), 1);
    EXPECT_EQ(today.reminders.first().title, "a");
}

TEST_F(AppModelStateTest, SelectedAndPickedDaysOutsideTheRangeAppearEmpty) {
    AppModel& m = makeModel();
    // Both days lie far past what is loaded. The agenda adds an empty day for each, and the two
    // are independent: picking a day does not remove the selected one.
    m.setSelectedDate(berlin(2027, 1, 5));
    m.setPickedDay(berlin(2027, 2, 7));
    const AgendaDay selected = dayOf(berlin(2027, 1, 5));
    const AgendaDay picked = dayOf(berlin(2027, 2, 7));
    EXPECT_TRUE(selected.items().isEmpty());
    EXPECT_TRUE(picked.items().isEmpty());
    // Called for its check alone: today must still be among the days, or dayOf fails the test.
    dayOf(berlin(2026, 3, 10));
}

TEST_F(AppModelStateTest, AHiddenReminderIsNoHighlightedRow) {
    for (int i = 0; i < 3; ++i) todo(QStringLiteral("late%1").arg(i), berlin(2026, 3, 9, 9 + i));
    AppModel& m = makeModel();
    m.setShowsOverdueReminders(true);
    m.setHighlightedEventID(QStringLiteral("Reminders/late1"));
    ASSERT_TRUE(m.highlightedReminder());
    EXPECT_EQ(m.highlightedRowID(), QStringLiteral("Reminders/late1"));
    // Closing the group takes late1's row away, so there is no highlighted row to report even
    // though its id was set. The group's own marker has a row and can be highlighted instead.
    m.setShowsOverdueReminders(false);
    EXPECT_FALSE(m.highlightedRowID());
    m.setHighlightedEventID(AppModel::kOverdueRowID);
    EXPECT_EQ(m.highlightedRowID(), AppModel::kOverdueRowID);
}

// A trip from 9 to 11 March has a row on each day: the highlight means the
// one on the selected day, else the trip's first; none without a row.
TEST_F(AppModelStateTest, TheHighlightedRowsDayIsTheSelectedDayOrTheFirst) {
    // The end of an all-day event is the day after its last one, so 12 March has no row.
    folder.writeEvent(work, {"trip", "Trip", berlin(2026, 3, 9), berlin(2026, 3, 12), true});
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    AppModel& m = makeModel();
    EXPECT_FALSE(m.highlightedRowDay()) << "nothing highlighted";
    m.setHighlightedEventID(eventNamed("Trip").id());
    const struct {
        QDateTime selected;
        QDateTime day;
    } cases[] = {
        {berlin(2026, 3, 10), berlin(2026, 3, 10)},
        {berlin(2026, 3, 11, 15), berlin(2026, 3, 11)},  // a time of the day
        {berlin(2026, 3, 9), berlin(2026, 3, 9)},
        {berlin(2026, 3, 20), berlin(2026, 3, 9)},  // not on the trip: its first row
    };
    for (const auto& c : cases) {
        // Selecting a day leaves the highlight's id alone; what changes with each case is which of
        // the trip's rows it means.
        m.setSelectedDate(c.selected);
        EXPECT_EQ(m.highlightedRowDay(), c.day) << c.selected.toString().toStdString();
        EXPECT_EQ(m.highlightedRowID(), eventNamed("Trip").id());
    }
    // An id that no event has. Both answers are then empty, and the selected day is not offered in
    // place of a row.
    m.setHighlightedEventID(QStringLiteral("gone"));
    EXPECT_FALSE(m.highlightedRowDay());
    EXPECT_FALSE(m.highlightedRowID());
}

TEST_F(AppModelStateTest, TheOverdueMarkerWithoutAGroupIsNoRow) {
    // Two late reminders are one short of a group, so the marker's id can be set while there is no
    // row for it. The checks therefore have to look at the rows and not just compare ids.
    for (int i = 0; i < 2; ++i) todo(QStringLiteral("late%1").arg(i), berlin(2026, 3, 9, 9 + i));
    AppModel& m = makeModel();
    m.setHighlightedEventID(AppModel::kOverdueRowID);
    EXPECT_FALSE(m.highlightedRowID());
    EXPECT_FALSE(m.isOverdueRowHighlighted());
}

TEST_F(AppModelStateTest, TheAgendaTellsWhenItsInputsChange) {
    AppModel& m = makeModel();
    QSignalSpy agenda(&m, &AppModel::agendaChanged);
    m.setPickedDay(berlin(2026, 3, 20));
    m.setShowsOverdueReminders(true);
    time.advance(60s);
    // One signal for each of the three inputs: the picked day, the opened group and the minute
    // tick.
    EXPECT_EQ(agenda.count(), 3);
    // Eight months on is November 2026, past the loaded range, so more days have to be loaded and
    // the agenda changes with them.
    m.stepMonth(8);
    EXPECT_EQ(agenda.count(), 4) << "the loaded range grew";
    settleStore();
}

// The days are built again only when an input changed, and then only the
// days whose events changed get new lists: a clock tick within the day and
// a reload that finds the files as they were keep the very lists, and a new
// event leaves the other days' lists alone.
TEST_F(AppModelStateTest, TheDaysAreBuiltAgainOnlyForWhatChanged) {
    folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
    folder.writeEvent(work, {"review", "Review", berlin(2026, 3, 12, 15), berlin(2026, 3, 12, 16)});
    makeModel();
    // Compares where a list is stored, not what it holds. dayOf returns a copy, but Qt's lists
    // share their storage until one is written to, so the address is that of the model's own list,
    // and constData reads it without detaching. The pointers are compared and never followed.
    const auto storageOf = [&](const QDateTime& date) { return dayOf(date).events.constData(); };
    const AgendaEvent* today = storageOf(berlin(2026, 3, 10));
    const AgendaEvent* later = storageOf(berlin(2026, 3, 12));
    // Guards the comparisons below: an empty list may have no storage at all, and two null
    // pointers would pass for a list that was kept.
    ASSERT_EQ(dayOf(berlin(2026, 3, 10)).timedCount(), 1);

    time.advance(60s);
    EXPECT_EQ(storageOf(berlin(2026, 3, 10)), today) << "a tick within the day";
    reload();
    EXPECT_EQ(storageOf(berlin(2026, 3, 10)), today) << "a reload of unchanged files";
    EXPECT_EQ(storageOf(berlin(2026, 3, 12)), later);

    // Lunch falls on the day of the review, so 12 March needs a new list with two timed events
    // while the one of 10 March stays where it is.
    folder.writeEvent(work, {"lunch", "Lunch", berlin(2026, 3, 12, 12), berlin(2026, 3, 12, 13)});
    reload();
    EXPECT_EQ(storageOf(berlin(2026, 3, 10)), today) << "a day the change did not touch";
    EXPECT_EQ(dayOf(berlin(2026, 3, 12)).timedCount(), 2);
    EXPECT_NE(storageOf(berlin(2026, 3, 12)), later);
}

// ---- scrolling and months ------------------------------------------------------------------

TEST_F(AppModelStateTest, ScrollReportsWaitForTheRequestedScroll) {
    AppModel& m = makeModel();
    // A requested scroll passes other days on its way, and the agenda reports them like a scroll
    // by hand. Such reports are dropped while a request stands, or the selection would wander
    // along with it.
    m.goToToday(true);
    const AppModel::ScrollRequest first = *m.scrollRequest();
    m.agendaDidScroll(berlin(2026, 3, 20, 8));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10)) << "ignored while the request runs";

    // The target is the same but the id is new. finishScroll compares the request it is given with
    // the current one, so the late end of the first can't clear the second.
    m.goToToday(true);
    const AppModel::ScrollRequest second = *m.scrollRequest();
    EXPECT_NE(first.id, second.id);
    m.finishScroll(first);
    EXPECT_EQ(m.scrollRequest(), second) << "the newer request stays";
    m.finishScroll(second);
    EXPECT_FALSE(m.scrollRequest());

    // The selection is today at midnight and the report says 18:00 of the same day. Days are
    // compared, so the time is not taken over; a report from another day is taken with its time,
    // as the next one shows.
    m.agendaDidScroll(berlin(2026, 3, 10, 18));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10)) << "same day: nothing";
    m.agendaDidScroll(berlin(2026, 4, 2, 8));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 4, 2, 8)) << "not moved to the start of its day";
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
}

TEST_F(AppModelStateTest, MonthsLoadWithTheirMarginsAndLeaveTheSelection) {
    AppModel& m = makeModel();
    // Nine months on from March is December 2026. The range then ends 60 days after the start of
    // the following month, while its start stays at 24 January, 45 days before 10 March.
    m.stepMonth(9);
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 12, 1));
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10));
    EXPECT_EQ(m.store().loadedRange().end, berlin(2027, 1, 1).addDays(60));
    EXPECT_EQ(m.store().loadedRange().start, berlin(2026, 1, 24)) << "the range never shrinks";
    // Fourteen months back from December 2026 is October 2025, and the range now begins a week
    // before the first of that month.
    m.stepMonth(-14);
    EXPECT_EQ(m.displayedMonth(), berlin(2025, 10, 1));
    EXPECT_EQ(m.store().loadedRange().start, berlin(2025, 9, 24));
    m.showMonth(berlin(2025, 10, 20));
    EXPECT_EQ(m.displayedMonth(), berlin(2025, 10, 1));
}

// ---- the highlight ------------------------------------------------------------------------

TEST_F(AppModelStateTest, TheFirstArrowPressStartsAtTheNextItemWithoutStepping) {
    folder.writeEvent(work, {"m1", "Morning", berlin(2026, 3, 10, 8), berlin(2026, 3, 10, 9)});
    folder.writeEvent(work, {"m2", "Later", berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17)});
    folder.writeEvent(work, {"m0", "LastWeek", berlin(2026, 3, 3, 16), berlin(2026, 3, 3, 17)});
    time.advance(4h);  // 14:00
    AppModel& m = makeModel();
    // At 14:00 Morning is over and Later is still to come, so the first press skips the rows of
    // the past.
    m.moveHighlight(1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("Later").id());
    m.setHighlightedEventID(std::nullopt);
    // Without a highlight the direction makes no difference: a press upwards places it on Later
    // too, where a real step back would have given Morning.
    m.moveHighlight(-1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("Later").id());

    // Steps, clamped at both ends.
    m.moveHighlight(1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("Later").id());
    m.moveHighlight(-1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("Morning").id());
    m.moveHighlight(-1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("LastWeek").id());
    m.moveHighlight(-1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("LastWeek").id());

    // Nothing qualifies from a selected day far ahead: the first row.
    m.setHighlightedEventID(QStringLiteral("gone"));
    // An id without a row counts as no highlight, so the next press places it anew, looking from
    // the selected day. That day has to be set here because the steps above moved the selection to
    // 3 March.
    m.setSelectedDate(berlin(2026, 6, 1));
    m.moveHighlight(1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("LastWeek").id());
}

// The grid shows the day of the highlighted row, and with it its month; an
// event over several days, with a row of the same id in each, is stepped
// through day by day rather than sent back to its first day.
TEST_F(AppModelStateTest, TheHighlightSelectsItsRowsDay) {
    // Ending on 12 March, the trip has its last row on the 11th. The rows around today are then
    // the trip on the 9th, the trip and Later on the 10th, the trip and Tomorrow on the 11th, and
    // after them April.
    folder.writeEvent(work, {"trip", "Trip", berlin(2026, 2, 20), berlin(2026, 3, 12), true});
    folder.writeEvent(work, {"m2", "Later", berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17)});
    folder.writeEvent(work, {"m3", "Tomorrow", berlin(2026, 3, 11, 9), berlin(2026, 3, 11, 10)});
    folder.writeEvent(work, {"m4", "April", berlin(2026, 4, 2, 9), berlin(2026, 4, 2, 10)});
    AppModel& m = makeModel();
    const QString trip = eventNamed("Trip").id();
    const QString later = eventNamed("Later").id();

    // One press and where it must lead. The day is part of it because the trip's id is the same in
    // several rows and can't tell which of them is meant.
    struct Step {
        int step;
        QString id;
        QDateTime day;
    };
    const std::vector<Step> steps = {
        {1, later, berlin(2026, 3, 10)},  // the first press: the next item, not the trip begun before
        {-1, trip, berlin(2026, 3, 10)},  // today's row of the trip
        {-1, trip, berlin(2026, 3, 9)},   // and yesterday's
        {1, trip, berlin(2026, 3, 10)},
        {1, later, berlin(2026, 3, 10)},  // not the row after the trip's first day in February
        {1, trip, berlin(2026, 3, 11)},
        {1, eventNamed("Tomorrow").id(), berlin(2026, 3, 11)},
        {1, eventNamed("April").id(), berlin(2026, 4, 2)},
    };
    // The steps build on each other: the id and the selected day together give the place of the
    // highlight, and each press starts from where the last one left it. Changing one entry shifts
    // those after it.
    for (const Step& s : steps) {
        m.moveHighlight(s.step);
        EXPECT_EQ(m.highlightedEventID(), s.id) << s.day.toString().toStdString();
        EXPECT_EQ(m.selectedDate(), s.day);
    }
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
    // Goes back over the edge of the month: the last row before 2 April is Tomorrow on 11 March,
    // and the grid's month returns with it.
    m.moveHighlight(-1);
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 11));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 3, 1));
}

TEST_F(AppModelStateTest, TimedRemindersWalkInTimeOrder) {
    folder.writeEvent(work, {"m2", "Later", berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17)});
    // Due at 18:00, two hours after Later begins. Seen from 10:00 the event is the nearer one, so
    // the first press must not stop at the reminder.
    todo("r", berlin(2026, 3, 10, 18));
    AppModel& m = makeModel();
    m.moveHighlight(1);
    EXPECT_EQ(m.highlightedEventID(), eventNamed("Later").id());
}

TEST_F(AppModelStateTest, AnUntimedReminderOfTodayComesFirstInTheWalk) {
    folder.writeEvent(work, {"m2", "Later", berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17)});
    // With no time of day it can't be past at 10:00, so it still qualifies today and comes before
    // the event at 16:00.
    todo("u", berlin(2026, 3, 10), true);
    AppModel& m = makeModel();
    m.moveHighlight(1);
    ASSERT_TRUE(m.highlightedReminder());
    EXPECT_EQ(m.highlightedReminder()->title, "u");
}

TEST_F(AppModelStateTest, TheCollapsedGroupsRowIsNeitherEventNorReminder) {
    for (int i = 0; i < 3; ++i) todo(QStringLiteral("late%1").arg(i), berlin(2026, 3, 9, 9 + i));
    AppModel& m = makeModel();
    // The marker can be highlighted like a row but has no item behind it. Code that acts on the
    // highlight has to ask isOverdueRowHighlighted too, since the event and the reminder are both
    // empty.
    m.setHighlightedEventID(AppModel::kOverdueRowID);
    EXPECT_TRUE(m.isOverdueRowHighlighted());
    EXPECT_FALSE(m.highlightedEvent());
    EXPECT_FALSE(m.highlightedReminder());
    m.setHighlightedEventID(std::nullopt);
    EXPECT_FALSE(m.isOverdueRowHighlighted());
}

// ---- new items and revealed additions -----------------------------------------------------

TEST_F(AppModelStateTest, NewItemShowsAnEmptyDayOutsideTheRange) {
    AppModel& m = makeModel();
    m.setHighlightedEventID(QStringLiteral("x"));
    // The date is used in two ways: selection, picked day and scroll target take the start of 20
    // November, while the quick entry is prepared with the 15:00 that was asked for. true asks for
    // a reminder.
    m.newItem(berlin(2026, 11, 20, 15), true);
    EXPECT_EQ(m.selectedDate(), berlin(2026, 11, 20));
    EXPECT_EQ(m.pickedDay(), berlin(2026, 11, 20));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 11, 1));
    EXPECT_FALSE(m.highlightedEventID());
    ASSERT_TRUE(m.scrollRequest());
    EXPECT_EQ(m.scrollRequest()->target, berlin(2026, 11, 20));
    EXPECT_TRUE(m.scrollRequest()->animated);
    EXPECT_EQ(m.focusRequest(), 1);
    EXPECT_TRUE(quick->calls.contains(QStringLiteral("prepare %1 reminder").arg(berlin(2026, 11, 20, 15).toString(Qt::ISODate))));
    EXPECT_TRUE(dayOf(berlin(2026, 11, 20)).items().isEmpty());
    // 30 January 2027 is 60 days after 1 December, the start of the month that follows the shown
    // one.
    EXPECT_GE(m.store().loadedRange().end, berlin(2027, 1, 30));
}

TEST_F(AppModelStateTest, RevealMovesTheAgendaForEventsOnly) {
    AppModel& m = makeModel();
    QuickEntryConfirmation reminder;
    reminder.kind = QuickEntryConfirmation::Kind::reminder;
    reminder.title = "Call";
    reminder.start = berlin(2026, 4, 3, 9);  // a dated reminder names no list
    // The reminder has a start date, so it is its kind, and not a missing date, that keeps the
    // agenda where it is.
    m.reveal(reminder);
    EXPECT_EQ(m.selectedDate(), berlin(2026, 3, 10));
    EXPECT_FALSE(m.pickedDay());
    EXPECT_FALSE(m.scrollRequest());

    QuickEntryConfirmation event;
    event.kind = QuickEntryConfirmation::Kind::event;
    event.start = berlin(2026, 4, 3, 9);
    // Sets an old highlight so that its removal can be seen. Left alone, it would point to another
    // event than the one just added.
    m.setHighlightedEventID(QStringLiteral("old"));
    m.reveal(event);
    EXPECT_EQ(m.selectedDate(), berlin(2026, 4, 3));
    EXPECT_EQ(m.pickedDay(), berlin(2026, 4, 3));
    EXPECT_EQ(m.displayedMonth(), berlin(2026, 4, 1));
    EXPECT_TRUE(m.scrollRequest());
    EXPECT_FALSE(m.highlightedEventID()) << "no row known yet";
    event.agendaEventID = QStringLiteral("row");
    // The id is taken as given: no event of the agenda has it, and it is highlighted all the same.
    m.reveal(event);
    EXPECT_EQ(m.highlightedEventID(), QStringLiteral("row"));
}

}  // namespace
}  // namespace quillet
