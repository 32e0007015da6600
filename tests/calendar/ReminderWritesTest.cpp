// The reminder store's writes on a real folder, read back by the store and
// by todoman: additions and their undo, saves and deletions with the local
// state that shows them at once, and completion with its linger.

#include "calendar/ReminderStore.h"

#include "calendar/StoreFolder.h"
#include "calendar/WriteFixtures.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/store/support/CompatTools.h"
#include "platform/workspace/SystemBeep.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <chrono>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsTodo;

// Reminder ids are made of the list and the file's UID, as in "Reminders/ann", so the tests can
// build the id of a task they wrote themselves.
const QString kReminders = QStringLiteral("Reminders");
const QString kErrands = QStringLiteral("Errands");
const QString kArchive = QStringLiteral("Archive");

// A macro because GTEST_SKIP returns from the function it stands in. Inside a helper it would
// leave only the helper and the test would carry on.
#define QUILLET_REQUIRE_TODOMAN() \
    if (!test::CompatTools::todomanInstalled()) GTEST_SKIP() << "todoman is not installed"

class ReminderWritesTest : public test::StoreTest {
protected:
    void SetUp() override {
        folder.collection(kReminders, QStringLiteral("reminders"));
        folder.collection(kErrands, QStringLiteral("reminders"));
        folder.collection(kArchive, QStringLiteral("reminders"));
        folder.setReadOnly(kArchive);
        tools.setTaskLists(folder.root() + QStringLiteral("/*"));
    }

    void TearDown() override {
        // The store holds a reference to the connection, so it has to go before the base class
        // takes its own state down.
        reminders.reset();
        StoreTest::TearDown();
    }

    // A store with its first fetch applied.
    ReminderStore& makeStore(bool watch = true) {
        // Opened on first use, so a test can choose whether to watch the folder. Once a connection
        // exists it is kept and the argument has no effect.
        if (!connection) connection = folder.open(watch);
        reminders = std::make_unique<ReminderStore>(*connection, berlin(2026, 7, 8), defaults, time);
        // The linger's wait runs on the fake clock, so it ends only when a test advances the time.
        reminders->setScheduler(time);
        // Stands in for the animation: it counts the call and applies the change at once. The
        // change has to be run here, since it is what takes the reminder out of the days.
        reminders->setLingerAnimation([this](const std::function<void()>& change) {
            ++animated;
            change();
        });
        reminders->reload();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(test::drainFetches(*connection));
        return *reminders;
    }

    // Lets the fetches the writes started arrive.
    void fetched() { ASSERT_TRUE(test::drainFetches(*connection)); }

    // Joins the days in date order and keeps the order within each, so one comparison covers
    // filing and sorting.
    QStringList shown() const {
        QStringList titles;
        for (const QList<AgendaReminder>& day : reminders->remindersByDay()) {
            for (const AgendaReminder& r : day) titles << r.title;
        }
        return titles;
    }

    // Returns a copy of the first match, which stays usable after the reminder has left the days.
    // If there is none it records a failure and returns an empty reminder, so the test goes on
    // with that.
    AgendaReminder shownReminder(const QString& title) const {
        for (const QList<AgendaReminder>& day : reminders->remindersByDay()) {
            for (const AgendaReminder& r : day) {
                if (r.title == title) return r;
            }
        }
        ADD_FAILURE() << "not shown: " << title.toStdString();
        return {};
    }

    // Resets the connection first, so that the answer comes from the folder and not from what was
    // read earlier. An item that is missing and one that is no reminder both give no value.
    std::optional<store::StoreReminder> stored(const QString& id) {
        connection->reset();
        const std::optional<store::StoreItem> item = connection->item(id);
        if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return std::nullopt;
        return std::get<store::StoreReminder>(*item);
    }

    test::CompatTools tools;
    std::unique_ptr<ReminderStore> reminders;
    int animated = 0;
};

// Builds the expected due date. Without an hour it stays a plain date, and the comparison then
// also proves that no time or zone was stored.
store::DateComponents components(int year, int month, int day, std::optional<int> hour = std::nullopt,
                                 std::optional<int> minute = std::nullopt,
                                 std::optional<QTimeZone> zone = std::nullopt) {
    store::DateComponents c = store::DateComponents::fromDate(QDate(year, month, day));
    c.hour = hour;
    c.minute = minute;
    // Read back from a file, a time has its seconds.
    if (hour) c.second = 0;
    c.timeZone = zone;
    return c;
}

// ---- additions ------------------------------------------------------------------------

TEST_F(ReminderWritesTest, AddsWithATimeWithoutOneAndUndated) {
    QUILLET_REQUIRE_TODOMAN();
    ReminderStore& store = makeStore();
    const auto timed = store.add(QStringLiteral("Call Ann"), berlin(2026, 3, 12, 13, 5), true, std::nullopt);
    // The date passed in carries 13:05, but the flag says it has no time. The time must be
    // dropped, which the check for a plain 12 March without an alarm confirms.
    const auto dated = store.add(QStringLiteral("Buy stamps"), berlin(2026, 3, 12, 13, 5), false, kErrands);
    const auto undated = store.add(QStringLiteral("Someday"), std::nullopt, false, std::nullopt);
    ASSERT_TRUE(timed.has_value() && dated.has_value() && undated.has_value());
    // The add calls write to the folder and do not touch the days, unlike a save or a completion,
    // whose effect is visible at once.
    EXPECT_TRUE(shown().isEmpty()) << "an addition shows after the next reload";

    const auto a = stored(*timed);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->calendarIdentifier(), kReminders) << "the default list";
    EXPECT_EQ(a->dueDateComponents(), components(2026, 3, 12, 13, 5, QTimeZone("Europe/Berlin")));
    // A due time brings one alarm at that very moment. The dated and the undated reminder get
    // none.
    ASSERT_EQ(a->alarms().size(), 1u);
    EXPECT_EQ(a->alarms().front().absoluteDate, berlin(2026, 3, 12, 13, 5));
    const auto b = stored(*dated);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->calendarIdentifier(), kErrands);
    EXPECT_EQ(b->dueDateComponents(), components(2026, 3, 12));
    EXPECT_TRUE(b->alarms().empty());
    const auto c = stored(*undated);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->dueDateComponents().has_value());
    EXPECT_TRUE(c->alarms().empty());

    // A second program reads the same files, so this checks what is really on disk and not just
    // that the store understands its own output. The size is asserted before indexing.
    const QList<test::TodoEntry> listed = tools.todomanList();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].summary, u"Buy stamps");
    EXPECT_EQ(listed[1].summary, u"Call Ann");
    EXPECT_EQ(listed[1].due, berlin(2026, 3, 12, 13, 5).toSecsSinceEpoch());
    EXPECT_EQ(listed[2].summary, u"Someday");
    EXPECT_EQ(listed[2].due, std::nullopt);
}

// With no list given, an addition goes to the default list. Once a list is named there is no such
// fallback: a missing one and a read-only one fail with the same error.
TEST_F(ReminderWritesTest, AddingToAListThatIsGoneFailsEvenWithADefault) {
    ReminderStore& store = makeStore();
    for (const QString& list : {QStringLiteral("Deleted"), kArchive}) {
        const auto added = store.add(QStringLiteral("Call Ann"), std::nullopt, false, list);
        ASSERT_FALSE(added.has_value());
        EXPECT_EQ(errorDescription(added.error()), u"The chosen calendar or list is no longer available.");
    }
    // A failed addition leaves nothing behind, not even in the default list, which could have
    // taken it.
    EXPECT_TRUE(connection->reminders({}).empty());
}

// An addition is undone only if its title and due date are still the ones it was made with. The
// result has two layers: whether the operation worked, and inside it whether the reminder was
// removed.
TEST_F(ReminderWritesTest, UndoRemovesAnUnchangedAdditionOnly) {
    ReminderStore& store = makeStore();
    const auto undated = store.add(QStringLiteral("Someday"), std::nullopt, false, std::nullopt);
    ASSERT_TRUE(undated.has_value());
    EXPECT_TRUE(*store.removeReminderIfUnchanged(*undated, QStringLiteral("Someday"), std::nullopt));
    EXPECT_FALSE(stored(*undated));

    const QDateTime due = berlin(2026, 3, 12, 13, 5);
    const auto timed = store.add(QStringLiteral("Call Ann"), due, true, std::nullopt);
    ASSERT_TRUE(timed.has_value());
    // One minute of difference is enough to refuse, and so is passing no due date for a reminder
    // that has one.
    EXPECT_FALSE(*store.removeReminderIfUnchanged(*timed, QStringLiteral("Call Ann"), due.addSecs(60))) << "another due";
    EXPECT_FALSE(*store.removeReminderIfUnchanged(*timed, QStringLiteral("Call Ann"), std::nullopt));
    // Another program renames it.
    const QString uid = timed->section(u'/', 1);
    folder.writeTodo(kReminders, IcsTodo{uid, QStringLiteral("Call Ann back"), due});
    // This change came from outside the connection, so what it read before has to be dropped
    // before the comparison.
    connection->reset();
    EXPECT_FALSE(*store.removeReminderIfUnchanged(*timed, QStringLiteral("Call Ann"), due));
    EXPECT_TRUE(stored(*timed)) << "it stays";
    // With the current title the removal succeeds, so the refusal above was due to the title and
    // not to something else about the changed file.
    EXPECT_TRUE(*store.removeReminderIfUnchanged(*timed, QStringLiteral("Call Ann back"), due));
}

// ---- saving and deleting ------------------------------------------------------------------

TEST_F(ReminderWritesTest, ASavedReminderShowsItsNewValuesAtOnce) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("bob"), QStringLiteral("Call Bob"), berlin(2026, 3, 12, 10)});
    ReminderStore& store = makeStore();
    ASSERT_EQ(shown(), (QStringList{QStringLiteral("Call Ann"), QStringLiteral("Call Bob")}));
    const QString ann = kReminders + QStringLiteral("/ann");
    // Saving takes the edited fields along with those the edit began from, so both start as the
    // same reading of the stored reminder.
    const ReminderFields original = ReminderFields::fromStore(*store.editableReminder(ann), store.calendar().gregorian(), time.now());
    ReminderFields fields = original;
    fields.title = QStringLiteral("Call Ann again");
    // Moves it from 9:00 to 11:00, past "Call Bob" at 10:00. The changed order shows that the days
    // were sorted again and not just relabelled.
    fields.due = berlin(2026, 3, 12, 11);
    ASSERT_TRUE(store.save(fields, original, ann).has_value());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Call Bob"), QStringLiteral("Call Ann again")})) << "before any fetch";
    EXPECT_EQ(shownReminder(QStringLiteral("Call Ann again")).due, berlin(2026, 3, 12, 11));
    fetched();
    // The fetched result agrees with what was shown locally, so the reminder neither jumps back
    // nor appears twice.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Call Bob"), QStringLiteral("Call Ann again")}));

    // Read again after the first save. The earlier fields no longer describe what is stored and
    // would be a wrong starting point for the next edit.
    const ReminderFields saved = ReminderFields::fromStore(*store.editableReminder(ann), store.calendar().gregorian(), time.now());
    fields = saved;
    fields.hasDate = false;
    ASSERT_TRUE(store.save(fields, saved, ann).has_value());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Bob")}) << "without a due date it leaves at once";

    // Without a due date the reminder is gone from the days but still exists, so it can be read
    // for editing by its id.
    fields = ReminderFields::fromStore(*store.editableReminder(ann), store.calendar().gregorian(), time.now());
    ReminderFields moved = fields;
    moved.listID = QStringLiteral("Deleted");
    const auto failed = store.save(moved, fields, ann);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(errorDescription(failed.error()), u"The chosen calendar or list is no longer available.");
}

TEST_F(ReminderWritesTest, ASaveGivesTheIdentifierTheReminderHasNow) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    const QString ann = kReminders + QStringLiteral("/ann");
    const ReminderFields original =
        ReminderFields::fromStore(*store.editableReminder(ann), store.calendar().gregorian(), time.now());
    ReminderFields fields = original;
    fields.title = QStringLiteral("Call Ann again");
    // A failed save would give an empty string here and fail the comparison, with no separate
    // check needed.
    EXPECT_EQ(store.save(fields, original, ann).value_or(QString()), ann);

    const ReminderFields saved =
        ReminderFields::fromStore(*store.editableReminder(ann), store.calendar().gregorian(), time.now());
    fields = saved;
    // Moving changes the first part of the id, from "Reminders/ann" to "Errands/ann". A caller
    // that kept the old id would no longer find the reminder.
    fields.listID = kErrands;
    const CalendarResult<QString> moved = store.save(fields, saved, ann);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, kErrands + QStringLiteral("/ann")) << "a move to another list names it anew";
    EXPECT_TRUE(stored(*moved));
    EXPECT_FALSE(stored(ann));
    // No fetch was awaited, so the reminder on show already carries the new id from the save
    // itself, and the next action on it reaches the right file.
    EXPECT_EQ(shownReminder(QStringLiteral("Call Ann again")).id, *moved);
}

// After the first deletion the days change without a fetch. "Old" stays because its list is
// read-only but still shown.
TEST_F(ReminderWritesTest, DeletingTakesAReminderAwayAtOnce) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    folder.writeTodo(kArchive, IcsTodo{QStringLiteral("old"), QStringLiteral("Old"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    ASSERT_TRUE(store.deleteReminder(kReminders + QStringLiteral("/ann")).has_value());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Old")});
    EXPECT_FALSE(stored(kReminders + QStringLiteral("/ann")));
    // Two different reasons with one answer: the first reminder is already gone, the second lies
    // in a list that cannot be written.
    for (const QString& id : {kReminders + QStringLiteral("/ann"), kArchive + QStringLiteral("/old")}) {
        const auto again = store.deleteReminder(id);
        ASSERT_FALSE(again.has_value());
        EXPECT_EQ(errorDescription(again.error()), u"It has been deleted or changed elsewhere.");
    }
}

// ---- completion ----------------------------------------------------------------------------

TEST_F(ReminderWritesTest, ACompletedReminderLingersThenLeavesAnimated) {
    QUILLET_REQUIRE_TODOMAN();
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    // A copy from before the completion. It is used once more below, after the reminder has left
    // the days.
    const AgendaReminder ann = shownReminder(QStringLiteral("Call Ann"));
    ASSERT_TRUE(store.setCompleted(ann, true));
    EXPECT_TRUE(store.completedIDs().contains(ann.id));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")}) << "drawn as completed, in its place";
    // A fetch does not return completed reminders, so from here on only the lingering copy keeps
    // this one visible.
    fetched();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")}) << "a fetch in between keeps it";
    // One millisecond short of the 1.5 seconds. Together with the next step this pins the end of
    // the wait to exactly 1500 ms.
    time.advance(1499ms);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")});
    EXPECT_EQ(animated, 0);
    time.advance(1ms);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(animated, 1);
    // When the linger ends, the completed mark, the token of its wait and the lingering copy all
    // go together. A leftover would affect the next completion of the same reminder.
    EXPECT_TRUE(store.completedIDs().isEmpty());
    EXPECT_TRUE(store.completionTokens().isEmpty());
    EXPECT_TRUE(store.lingering().isEmpty());

    EXPECT_TRUE(tools.todomanList().isEmpty());
    const QList<test::TodoEntry> all = tools.todomanList({QStringLiteral("--status"), QStringLiteral("ANY")});
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all.front().completed);
    EXPECT_EQ(all.front().percent, 100);

    // Undone after it left: it comes back at once, before any fetch.
    ASSERT_TRUE(store.setCompleted(ann, false));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")});
    EXPECT_FALSE(store.completedIDs().contains(ann.id));
    fetched();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")});
    EXPECT_TRUE(store.lingering().isEmpty()) << "a fetch begun after the change has it";
    const QList<test::TodoEntry> open = tools.todomanList();
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open.front().completed);
}

// Each completion starts its own wait, and a wait that ends does something only if it belongs to
// the latest completion. Earlier ones run out without effect.
TEST_F(ReminderWritesTest, OnlyTheLatestCompletionsWaitEndsTheLinger) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    const AgendaReminder ann = shownReminder(QStringLiteral("Call Ann"));

    // Completed and un-completed within the wait: it stays, not completed.
    ASSERT_TRUE(store.setCompleted(ann, true));
    time.advance(500ms);
    ASSERT_TRUE(store.setCompleted(ann, false));
    // Takes the clock to 2000 ms, beyond the 1500 ms at which the first wait ends. Since it was
    // undone at 500 ms, the reminder stays and nothing is animated.
    time.advance(1500ms);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")});
    EXPECT_FALSE(store.completedIDs().contains(ann.id));
    EXPECT_EQ(animated, 0);
    fetched();

    // Completed again twice over: it leaves 1.5 s after the last completion.
    ASSERT_TRUE(store.setCompleted(ann, true));
    time.advance(1000ms);
    ASSERT_TRUE(store.setCompleted(ann, false));
    // At 1000 ms a second wait begins, which ends at 2500 ms. The first one still ends at 1500 ms.
    ASSERT_TRUE(store.setCompleted(ann, true));
    // Now at 2000 ms, between the two ends. If the first wait still counted, the reminder would be
    // gone by now.
    time.advance(1000ms);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")}) << "the first wait has ended without effect";
    time.advance(500ms);
    EXPECT_TRUE(shown().isEmpty());
    // One animation for two completions, so the outdated wait did not run it either.
    EXPECT_EQ(animated, 1);
}

// The replacements map an old id to the id of the copy made in its place. Completing a reminder
// follows the map step by step, here from the original over the second to the third, since
// somebody may still hold the oldest one.
TEST_F(ReminderWritesTest, CompletionFollowsReplacementsToTheNewestReminder) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("first"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    const AgendaReminder original = shownReminder(QStringLiteral("Call Ann"));
    // Redone twice: two re-created copies, the first of them gone again.
    const auto second = store.add(QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9), true, std::nullopt);
    const auto third = store.add(QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9), true, std::nullopt);
    ASSERT_TRUE(second.has_value() && third.has_value());
    folder.remove(kReminders, QStringLiteral("first"));
    ASSERT_TRUE(store.deleteReminder(*second).has_value());
    // Neither the original nor the second exists any more. Stopping after one step would end at a
    // deleted reminder.
    store.setReplacements({{original.id, *second}, {*second, *third}});

    ASSERT_TRUE(store.setCompleted(original, true));
    // The state is kept under the id that was reached and not under the one passed in, so it
    // matches what the next fetch returns.
    EXPECT_EQ(store.completedIDs(), QSet<QString>{*third});
    EXPECT_TRUE(store.lingering().contains(*third));
    EXPECT_TRUE(stored(*third)->isCompleted());

    // A chain that comes back on itself ends instead of going round.
    store.setReplacements({{*third, original.id}, {original.id, *third}});
    // The map now leads from the third to the original and back. The call has to return, and it
    // still changes the third, the only one of the two that exists.
    EXPECT_TRUE(store.setCompleted(store.lingering().value(*third), false));
    EXPECT_FALSE(stored(*third)->isCompleted());
}

// A reminder that cannot be edited, here because its list is read-only, gives a beep and a reload,
// since the view may be out of date. No completed mark is left behind.
TEST_F(ReminderWritesTest, ARemindersThatCannotBeChangedBeepsAndReloads) {
    folder.writeTodo(kArchive, IcsTodo{QStringLiteral("old"), QStringLiteral("Old"), berlin(2026, 3, 12, 9)});
    ReminderStore& store = makeStore();
    const AgendaReminder old = shownReminder(QStringLiteral("Old"));
    workspace::BeepCapture beeps;
    // Read before the call, so the test measures the one reload that the call causes, whatever
    // came before.
    const qint64 generation = store.fetchGeneration();
    EXPECT_FALSE(store.setCompleted(old, true));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(store.fetchGeneration(), generation + 1) << "reloaded";
    EXPECT_TRUE(store.completedIDs().isEmpty());
}

TEST_F(ReminderWritesTest, ARefusedSaveIsLoggedAndChangesNothingHere) {
    folder.writeTodo(kReminders, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 9)});
    // A connection that does not hear of the file going bad under it.
    ReminderStore& store = makeStore(false);
    const AgendaReminder ann = shownReminder(QStringLiteral("Call Ann"));
    // Replaces the file with content that is no valid calendar and has another UID. The store
    // still shows what it fetched earlier and learns of the trouble only when it tries to save.
    test::writeRawItem(folder, kReminders, QStringLiteral("ann"), QStringLiteral("BEGIN:VTODO\r\nUID:other\r\nEND:VTODO\r\n"));
    log::LogCapture logs;
    workspace::BeepCapture beeps;
    const qint64 generation = store.fetchGeneration();
    EXPECT_FALSE(store.setCompleted(ann, true));
    EXPECT_EQ(beeps.count(), 1);
    // The log says what failed but replaces the details with <private>, so no reminder text ends
    // up in it.
    EXPECT_TRUE(logs.contains(QStringLiteral("Saving reminder failed: <private>"))) << logs.messages().join(u'\n').toStdString();
    // Unlike a reminder that cannot be edited, a save that fails does not reload. The mark and the
    // linger are set only after a successful save, so there is nothing to take back.
    EXPECT_EQ(store.fetchGeneration(), generation) << "no reload";
    EXPECT_TRUE(store.completedIDs().isEmpty());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Call Ann")});
}

}  // namespace
}  // namespace quillet
