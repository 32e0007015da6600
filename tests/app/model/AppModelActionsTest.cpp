// Item actions on a real store folder: open and edit routing, delete with its
// question and spans, duplicate with undo and redo, move through the save
// operation, completion with its self-inverting undo, and copying.

#include "app/model/AppModelFixture.h"

#include "editing/EventSaveOperation.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreEvent.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;
using test::IcsTodo;
using Route = AppModel::Route;

// Calls the model's item actions directly and reads the result back from the agenda, the
// highlight, the undo history and the fixture's count of beeps. The rows are an editable event, a
// read-only one, a daily series and a reminder.
class AppModelActionsTest : public test::AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        shared = folder.collection(QStringLiteral("Shared"), QStringLiteral("events"));
        folder.setReadOnly(shared);
        home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
        folder.writeEvent(shared, {"r", "Readonly", berlin(2026, 3, 10, 14), berlin(2026, 3, 10, 15)});
        // Four daily occurrences from 11 to 14 March, so eventsNamed("Series") has indexes 0 to 3;
        // the deletion and move tests rely on these positions.
        folder.writeEvent(work, {"s", "Series", berlin(2026, 3, 11, 9), berlin(2026, 3, 11, 10),
                                 false, QStringLiteral("RRULE:FREQ=DAILY;COUNT=4\r\n")});
        folder.writeTodo(lists, IcsTodo{"t", "Task", berlin(2026, 3, 10), true});
        makeModel();
        // The tests hold the same manager as the model, so they can see what it registered and
        // undo it themselves.
        model->setUndoManager(&undo);
    }

    // Collects in agenda order, so the occurrences of a series come out by date. The events are
    // copies and stay as they were when the agenda reloads.
    QList<AgendaEvent> eventsNamed(const QString& title) {
        QList<AgendaEvent> out;
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.event() && item.event()->title() == title) out << *item.event();
        return out;
    }
    AgendaEvent eventNamed(const QString& title) {
        const QList<AgendaEvent> found = eventsNamed(title);
        if (found.isEmpty()) ADD_FAILURE() << "no " << title.toStdString();
        // value(0) gives a default event for an empty list where at(0) would abort, so the failure
        // above is reported and the test goes on.
        return found.value(0);
    }
    // Unlike eventNamed, a missing reminder is no failure here, since the deletion test expects it
    // to be gone.
    std::optional<AgendaReminder> task() {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaReminder& r : day.reminders)
                if (r.title == "Task") return r;
        return std::nullopt;
    }

    QString shared;
    QString home;
    UndoManager undo;
};

// ---- open and edit ------------------------------------------------------------------------

TEST_F(AppModelActionsTest, ReadOnlyEventsOpenInTheDetailEditableOnesInTheEditor) {
    const AgendaEvent readonly = eventNamed("Readonly");
    ASSERT_FALSE(readonly.canEdit());
    model->open(readonly);
    EXPECT_EQ(model->route(), Route::detail(readonly));
    EXPECT_EQ(model->highlightedEventID(), readonly.id());

    // A dummy step, so there is something to lose: without it the history would be empty anyway
    // and the last check would prove nothing.
    undo.registerUndo(nullptr, [] { return true; });
    const AgendaEvent alpha = eventNamed("Alpha");
    model->open(alpha);
    ASSERT_EQ(model->route().kind(), Route::Kind::editEvent);
    EXPECT_FALSE(model->route().eventEditor()->opensDetails);
    // Opening an event leaves the title alone; the edit shortcut, tested further down, focuses it.
    EXPECT_FALSE(model->route().eventEditor()->focusesTitle);
    EXPECT_FALSE(undo.canUndo()) << "an editor empties the undo history";
}

TEST_F(AppModelActionsTest, AnEditorSessionCarriesTheStoredEventsFacts) {
    // The last two arguments are opensDetails and focusesTitle, in that order. This session passes
    // false and true, Alpha's below true and false, so swapped flags would be noticed.
    const std::optional<EventEditSession> series =
        EventEditSession::make(eventsNamed("Series").at(1), model->store(), false, true);
    ASSERT_TRUE(series);
    EXPECT_TRUE(series->isRepeating);
    EXPECT_FALSE(series->isDetached);
    EXPECT_FALSE(series->hasGuests);
    EXPECT_TRUE(series->focusesTitle);
    EXPECT_EQ(series->original.title, "Series");
    // The choices are where the event may go, so the writable Work and Home are in and the
    // read-only Shared is out.
    QStringList calendars;
    for (const CalendarChoice& choice : series->calendars) calendars << choice.id;
    EXPECT_TRUE(calendars.contains("Work"));
    EXPECT_TRUE(calendars.contains(home));
    EXPECT_FALSE(calendars.contains(shared)) << "read-only calendars take no events";

    const std::optional<EventEditSession> alpha = EventEditSession::make(eventNamed("Alpha"), model->store(), true, false);
    ASSERT_TRUE(alpha);
    EXPECT_FALSE(alpha->isRepeating);
    EXPECT_TRUE(alpha->opensDetails);

    const std::optional<ReminderEditSession> reminder =
        ReminderEditSession::make(*task(), model->store().reminders(), true, time.now());
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->original.title, "Task");
}

TEST_F(AppModelActionsTest, TheEditShortcutFollowsTheScreen) {
    const AgendaEvent alpha = eventNamed("Alpha");
    model->setRoute(Route::detail(alpha));
    model->editCurrent();
    ASSERT_EQ(model->route().kind(), Route::Kind::editEvent);
    // From the detail screen the editor opens with its details shown, as these were already on
    // screen.
    EXPECT_TRUE(model->route().eventEditor()->opensDetails);
    EXPECT_TRUE(model->route().eventEditor()->focusesTitle);
    // A counter and not a flag, so that a repeated request is still seen as a new one. The editor
    // stays as it is and just the count goes up.
    const int focus = model->titleFocusRequest();
    model->editCurrent();
    EXPECT_EQ(model->titleFocusRequest(), focus + 1) << "an open editor only focuses its title";
    model->closeEditor();
    // Closing goes back to where the editor was opened from: the detail screen here, the agenda
    // further down.
    EXPECT_EQ(model->route(), Route::detail(alpha));

    model->backToAgenda();
    model->setHighlightedEventID(alpha.id());
    model->editCurrent();
    ASSERT_EQ(model->route().kind(), Route::Kind::editEvent);
    model->closeEditor();
    EXPECT_EQ(model->route(), Route::agenda());

    model->setHighlightedEventID(task()->id);
    model->editCurrent();
    ASSERT_EQ(model->route().kind(), Route::Kind::editReminder);
    EXPECT_TRUE(model->route().reminderEditor()->focusesTitle);

    model->backToAgenda();
    // On the agenda the shortcut needs a highlighted row; with none it leaves the screen alone.
    model->setHighlightedEventID(std::nullopt);
    model->editCurrent();
    EXPECT_EQ(model->route(), Route::agenda());
}

TEST_F(AppModelActionsTest, EditingWhatCannotBeEditedBeeps) {
    model->edit(eventNamed("Readonly"), false);
    EXPECT_EQ(beeps, 1);
    AgendaEvent gone = eventNamed("Alpha");
    // Changed on a local copy: the id and both identifiers name an event the store does not have,
    // so it cannot be found by any of them.
    gone.setId(gone.mutableDetails().eventIdentifier = QStringLiteral("Work/none"));
    gone.mutableDetails().calendarItemIdentifier = gone.eventIdentifier();
    model->edit(gone, false);
    EXPECT_EQ(beeps, 2);
    AgendaReminder missing = *task();
    missing.id = QStringLiteral("Reminders/none");
    model->edit(missing, true);
    // The count runs on through the test, one beep for each refused edit: read-only, event gone,
    // reminder gone.
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(model->route(), Route::agenda());
}

// ---- delete -------------------------------------------------------------------------------

TEST_F(AppModelActionsTest, DeletingARepeatingEventFollowsTheAnswer) {
    struct Case {
        EditAnswer answer;
        int left;
    };
    // Taken once, before the deletions. The second request below still uses an occurrence from
    // this list after the first one has changed the series.
    const QList<AgendaEvent> series = eventsNamed("Series");
    ASSERT_EQ(series.size(), 4);
    // Asking already highlights the row; nothing is deleted before the answer.
    model->requestDeletion(AppModel::PendingDeletion::event(series.at(2)));
    EXPECT_EQ(model->highlightedEventID(), series.at(2).id());
    model->confirmDeletion(EditAnswer::deleteThisEvent);
    EXPECT_FALSE(model->pendingDeletion());
    settleStore();
    // Index 2 is 13 March; without it 11, 12 and 14 March remain.
    EXPECT_EQ(eventsNamed("Series").size(), 3) << "only this one";
    model->requestDeletion(AppModel::PendingDeletion::event(series.at(1)));
    model->confirmDeletion(EditAnswer::deleteFutureEvents);
    settleStore();
    // Index 1 is 12 March; it and the later 14 March go, which leaves 11 March.
    EXPECT_EQ(eventsNamed("Series").size(), 1) << "this and the later ones";
    EXPECT_EQ(beeps, 0);

    model->confirmDeletion(EditAnswer::deleteItem);
    EXPECT_EQ(beeps, 0) << "nothing pending: nothing happens";
}

TEST_F(AppModelActionsTest, DeletingAReminderAndAFailure) {
    model->requestDeletion(AppModel::PendingDeletion::reminder(*task()));
    model->confirmDeletion(EditAnswer::deleteItem);
    settleStore();
    EXPECT_FALSE(task());
    // Asking about a read-only event is possible; the store's refusal comes with the confirmation
    // and is answered by a beep.
    model->requestDeletion(AppModel::PendingDeletion::event(eventNamed("Readonly")));
    model->confirmDeletion(EditAnswer::deleteItem);
    EXPECT_EQ(beeps, 1);
}

// ---- duplicate, undo, redo ----------------------------------------------------------------

TEST_F(AppModelActionsTest, ADuplicateCanBeUndoneAndRedone) {
    const AgendaEvent original = eventNamed("Alpha");
    model->duplicate(original);
    settleStore();
    ASSERT_EQ(eventsNamed("Alpha").size(), 2);
    EXPECT_EQ(undo.undoActionName(), "Duplicate");
    // The highlight is how the test learns the copy's id, since both events have the same title.
    const std::optional<QString> copyID = model->highlightedEventID();
    ASSERT_TRUE(copyID);
    EXPECT_NE(*copyID, original.id());
    EXPECT_TRUE(model->highlightedRowID()) << "the copy is a row of the agenda";

    ASSERT_TRUE(undo.undo());
    // Undo and redo change the store, and the agenda follows after it has settled, so each count
    // below waits first.
    settleStore();
    EXPECT_EQ(eventsNamed("Alpha").size(), 1);
    ASSERT_TRUE(undo.canRedo());
    ASSERT_TRUE(undo.redo());
    settleStore();
    EXPECT_EQ(eventsNamed("Alpha").size(), 2);
    // Redo creates the copy anew. Its id is compared with the original's only; nothing here
    // requires it to equal the first copy's.
    EXPECT_NE(model->highlightedEventID(), original.id());
    EXPECT_TRUE(model->highlightedRowID()) << "the re-created copy is highlighted";
    // The second undo has to remove the re-created copy, so redo must have registered an undo for
    // that one.
    ASSERT_TRUE(undo.undo());
    settleStore();
    EXPECT_EQ(eventsNamed("Alpha").size(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(AppModelActionsTest, UndoOfAChangedDuplicateBeepsAndKeepsIt) {
    model->duplicate(eventNamed("Alpha"));
    settleStore();
    const QString copyID = *model->highlightedEventID();
    AgendaEvent copy;
    for (const AgendaEvent& e : eventsNamed("Alpha"))
        if (e.id() == copyID) copy = e;
    // The copy is changed directly through the fixture's connection, past the model, so the undo
    // step still expects the unchanged one.
    std::optional<store::StoreEvent> stored = model->store().ekEvent(copy);
    ASSERT_TRUE(stored);
    stored->setTitle(QStringLiteral("Renamed"));
    ASSERT_TRUE(connection->saveEvent(*stored, store::Span::ThisEvent));
    // Undoing would delete the copy together with the new title, so it is refused, with a beep as
    // the sign.
    EXPECT_FALSE(undo.undo());
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(undo.canRedo()) << "a failed undo offers no redo";
    reload();
    // Read again from the store, the renamed copy is still there.
    EXPECT_EQ(eventsNamed("Renamed").size(), 1);
}

TEST_F(AppModelActionsTest, DuplicatingAGoneEventBeeps) {
    AgendaEvent gone = eventNamed("Alpha");
    // Both identifiers are replaced while id() still names Alpha, so the id by itself must not be
    // enough to find an event to duplicate.
    gone.mutableDetails().eventIdentifier = gone.mutableDetails().calendarItemIdentifier = QStringLiteral("Work/none");
    model->duplicate(gone);
    EXPECT_EQ(beeps, 1);
    // A failed duplicate must not leave an undo step that has nothing to undo.
    EXPECT_FALSE(undo.canUndo());
}

// ---- complete -----------------------------------------------------------------------------

TEST_F(AppModelActionsTest, CompletionUndoAndRedoAlternate) {
    const AgendaReminder reminder = *task();
    model->setCompleted(reminder, true);
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(reminder.id));
    EXPECT_EQ(undo.undoActionName(), "Mark as Completed");
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(model->store().reminders().completedIDs().contains(reminder.id));
    // The redo name is that of the change the undo has just made, not of what redo will do: each
    // step registers its own inverse under its own name.
    EXPECT_EQ(undo.redoActionName(), "Mark as Not Completed");
    ASSERT_TRUE(undo.redo());
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(reminder.id));
    // After a full round the history is as it was after the first completion, so the steps can go
    // on alternating.
    EXPECT_EQ(undo.undoActionName(), "Mark as Completed");
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(AppModelActionsTest, AFailedCompletionRegistersNothing) {
    AgendaReminder missing = *task();
    missing.id = QStringLiteral("Reminders/none");
    model->setCompleted(missing, true);
    // The store has no such reminder; an undo step would offer to reverse a change that never took
    // place.
    EXPECT_FALSE(undo.canUndo());
}

// ---- overdue group ------------------------------------------------------------------------

TEST_F(AppModelActionsTest, CollapsingMovesTheHighlightOffAHiddenReminder) {
    // Three reminders due on 9 March at 9, 10 and 11 o'clock, the day before the fixture's today,
    // which makes them overdue.
    for (int i = 0; i < 3; ++i)
        folder.writeTodo(lists, IcsTodo{QStringLiteral("late%1").arg(i), "Late", berlin(2026, 3, 9, 9 + i)});
    // SetUp has already made a model. Dropping the connection and making the model again brings in
    // the files just written.
    connection.reset();
    makeModel();
    // The group must be open first, so that late1 is a visible row when it gets the highlight.
    model->setShowsOverdueReminders(true);
    model->setHighlightedEventID(QStringLiteral("Reminders/late1"));
    model->toggleOverdueReminders();
    EXPECT_FALSE(model->showsOverdueReminders());
    // Its row is hidden by the collapse, so the highlight goes to the group's own row, which
    // remains.
    EXPECT_EQ(model->highlightedEventID(), AppModel::kOverdueRowID);

    // Opens the group again, so that the next toggle is once more a collapse.
    model->toggleOverdueReminders();
    model->setHighlightedEventID(task()->id);
    model->toggleOverdueReminders();
    EXPECT_EQ(model->highlightedEventID(), task()->id) << "a reminder due today stays highlighted";
}

// ---- move ---------------------------------------------------------------------------------

TEST_F(AppModelActionsTest, MovingGoesThroughTheSaveOperation) {
    const AgendaEvent alpha = eventNamed("Alpha");
    // Stops before the save operation, so no save is started and the event is not rewritten.
    model->move(alpha, alpha.calendarID());
    EXPECT_FALSE(model->eventSave().isSaving()) << "its own calendar: nothing";

    model->move(alpha, home);
    EXPECT_TRUE(model->eventSave().isSaving());
    // The number marks the running save. If the second move had started one of its own, it would
    // be different below.
    const qint64 generation = model->eventSave().generation();
    model->move(eventNamed("Series"), home);
    EXPECT_EQ(model->eventSave().generation(), generation) << "refused while a save runs";

    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
    settleStore();
    // Looked up again by title; the highlight must be on the event as it is after the move,
    // whatever its id is now.
    const AgendaEvent moved = eventNamed("Alpha");
    EXPECT_EQ(moved.calendarID(), home);
    EXPECT_EQ(model->highlightedEventID(), moved.id());
    // Confirms the refusal by its result: the second move was dropped, not queued until the first
    // had finished.
    EXPECT_EQ(eventNamed("Series").calendarID(), QStringLiteral("Work"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(AppModelActionsTest, AMoveAbandonedByARouteChangeReportsNothing) {
    const AgendaEvent alpha = eventNamed("Alpha");
    model->move(alpha, QStringLiteral("Shared"));  // read-only: the save would fail
    model->setRoute(Route::detail(alpha));
    // The route change ends the save at once, before its result is known.
    EXPECT_FALSE(model->eventSave().isSaving());
    // Leaves time for a late result to come in; checking straight away would find silence even if
    // the failure were still to be reported.
    test::settle(100);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(model->highlightedEventID(), std::nullopt);
}

TEST_F(AppModelActionsTest, AFailedMoveBeeps) {
    model->move(eventNamed("Alpha"), QStringLiteral("Shared"));
    // The failure arrives after move() has returned, so the beep can be counted when the save has
    // ended and not before.
    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
    EXPECT_EQ(beeps, 1);
}

TEST_F(AppModelActionsTest, MovingOneOccurrenceMovesTheLaterOnesToo) {
    const QList<AgendaEvent> series = eventsNamed("Series");
    // Index 2 is 13 March, so 14 March has to come along with it.
    model->move(series.at(2), home);
    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
    settleStore();
    // The store moves a series as a whole item; what matters here is that
    // the chosen occurrence and the later ones are in the new calendar.
    const QList<AgendaEvent> after = eventsNamed("Series");
    // Still four: moving must not lose or double an occurrence.
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.at(2).calendarID(), home);
    EXPECT_EQ(after.at(3).calendarID(), home);
}

// ---- copy ---------------------------------------------------------------------------------

TEST_F(AppModelActionsTest, CopyFollowsTheScreenAndTheHighlight) {
    // The result tells the caller whether there was something to copy; false comes with no copy
    // made.
    EXPECT_FALSE(model->copyCurrentItem()) << "nothing highlighted";
    EXPECT_TRUE(copied.isEmpty());
    model->setHighlightedEventID(eventNamed("Alpha").id());
    EXPECT_TRUE(model->copyCurrentItem());
    model->setHighlightedEventID(task()->id);
    EXPECT_TRUE(model->copyCurrentItem());
    // Task was the last row highlighted, but on the detail screen it is the event shown there that
    // is copied.
    model->setRoute(Route::detail(eventNamed("Readonly")));
    EXPECT_TRUE(model->copyCurrentItem());
    // Three entries for four calls, in the order they were made; the first had nothing to copy.
    EXPECT_EQ(copied, (QStringList{"event Alpha", "reminder Task", "event Readonly"}));
}

}  // namespace
}  // namespace quillet
