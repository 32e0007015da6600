// The reminder editor on a real store folder with two accounts: the
// toggles' rules, saving, deleting and moving to another account's list
// (read back by todoman), and a reminder that another program removed or
// made read-only, or whose new list went away, while its editor was open.

#include "editing/ReminderEditor.h"

#include "FakeEditorHost.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreReminder.h"
#include "platform/store/support/CompatTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

namespace quillet {
namespace {

using test::berlin;
using test::IcsTodo;
using Priority = ReminderFields::Priority;

// Two accounts, each a folder of lists: "work" (Tasks, Archive read-only)
// and "Home" (Errands, Groceries).
const QString kTasks = QStringLiteral("work/Tasks");
const QString kArchive = QStringLiteral("work/Archive");
const QString kErrands = QStringLiteral("Home/Errands");
const QString kGroceries = QStringLiteral("Home/Groceries");

// A macro and not a function, because GTEST_SKIP returns from the function it is written in:
// inside a helper it would leave only the helper, and the test would run on.
#define QUILLET_REQUIRE_TODOMAN() \
    if (!test::CompatTools::todomanInstalled()) GTEST_SKIP() << "todoman is not installed"

qint64 epoch(const QDateTime& t) { return t.toSecsSinceEpoch(); }

// Builds a chain in which each part uses the one before: the store reads through the connection,
// the host is given the store, and the editor is given the host. Tests call open() for an editor,
// act on it, then look at the host's recorded calls, at the store through stored(), or at the
// files through fileOf() and listed().
class ReminderEditorTest : public test::StoreTest {
protected:
    void SetUp() override {
        // The folders and files have to exist before the connection is opened and the store
        // reloaded further down, so that the first fetch finds them.
        for (const QString& list : {kTasks, kArchive, kErrands, kGroceries})
            folder.collection(list, QStringLiteral("reminders"));
        folder.setReadOnly(kArchive);
        tools.setTaskLists(folder.root() + QStringLiteral("/*/*"));
        // The three reminders cover the three kinds of due date: "ann" has a day and a time,
        // "stamps" a day only (the trailing true), and "someday" none.
        folder.writeTodo(kTasks, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 12, 14, 30)});
        folder.writeTodo(kTasks, IcsTodo{QStringLiteral("stamps"), QStringLiteral("Buy stamps"), berlin(2026, 3, 12),
                                         true});
        folder.writeTodo(kTasks, IcsTodo{QStringLiteral("someday"), QStringLiteral("Someday"), std::nullopt});
        connection = folder.open(false);
        store = std::make_unique<ReminderStore>(*connection, berlin(2026, 7, 8), defaults, time);
        store->setScheduler(time);
        store->reload();
        // Wait for the fetches that reload() started, since the tests go on to open editors on
        // what the store has loaded.
        ASSERT_TRUE(test::drainFetches(*connection));
        host = std::make_unique<test::FakeEditorHost>(*store, time.now(), store->calendar());
    }

    void TearDown() override {
        // Take the chain down from its user end: the editor was given a reference to the host, and
        // the host one to the store, so neither may outlive what it uses.
        editor.reset();
        host.reset();
        store.reset();
        StoreTest::TearDown();
    }

    // The editor of `uid` in Tasks, as the app opens it.
    ReminderEditor& open(const QString& uid, bool focusesTitle = false) {
        // An id is the list's path followed by the uid, as in "work/Tasks/ann". Each call replaces
        // the editor, so a reference returned by an earlier call must not be used afterwards.
        const QString id = kTasks + QLatin1Char('/') + uid;
        AgendaReminder reminder;
        reminder.id = id;
        // The same day is passed for every uid, even for "someday", which has no due date; the
        // editor's own due value comes from the stored reminder.
        reminder.due = berlin(2026, 3, 12);
        std::optional<ReminderEditSession> session = ReminderEditSession::make(reminder, *store, focusesTitle, time.now());
        EXPECT_TRUE(session) << id.toStdString();
        // When no session could be made, the expectation above has already failed the test. The
        // empty session only lets this function return a valid reference.
        editor = std::make_unique<ReminderEditor>(*host, session.value_or(ReminderEditSession{}));
        return *editor;
    }

    // Resets the connection first, so that the answer reflects the folder as it is now and not
    // what was read earlier. An unknown id and an item that is not a reminder both give nullopt.
    std::optional<store::StoreReminder> stored(const QString& id) {
        connection->reset();
        const std::optional<store::StoreItem> item = connection->item(id);
        if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return std::nullopt;
        return std::get<store::StoreReminder>(*item);
    }

    // What the store's change notice does once another program changed the
    // folder: reads it afresh.
    void storeChanged() {
        // The reset comes before the reload, otherwise the reload could be answered from what the
        // connection read before the change.
        connection->reset();
        store->reload();
        ASSERT_TRUE(test::drainFetches(*connection));
    }

    // A file that can't be opened gives an empty array. Callers comparing contents should check
    // for that first, since two failed reads would compare equal.
    QByteArray fileOf(const QString& uid) const {
        QFile file(folder.root() + QLatin1Char('/') + kTasks + QLatin1Char('/') + uid + QStringLiteral(".ics"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns the first entry with exactly this summary, whatever its list, so a test that looks
    // for a title needs it to be unique across both accounts.
    std::optional<test::TodoEntry> listed(const QString& summary) {
        for (const test::TodoEntry& entry : tools.todomanList())
            if (entry.summary == summary) return entry;
        return std::nullopt;
    }

    test::CompatTools tools;
    // Declared in order of dependence: members are destroyed in reverse, so the editor would still
    // go before the host and the host before the store without TearDown().
    std::unique_ptr<ReminderStore> store;
    std::unique_ptr<test::FakeEditorHost> host;
    std::unique_ptr<ReminderEditor> editor;
};

TEST_F(ReminderEditorTest, ASessionCarriesTheWritableListsAndTheStoresCalendar) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    QStringList ids;
    for (const CalendarChoice& choice : e.session().lists) ids << choice.id;
    // Four folders less the read-only one leave three.
    EXPECT_EQ(ids.size(), 3) << "the read-only Archive is no destination";
    EXPECT_FALSE(ids.contains(kArchive));
    EXPECT_TRUE(e.session().calendar.isGregorian());
    EXPECT_EQ(e.session().calendar.timeZoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(e.listTitle(), QStringLiteral("Tasks"));

    // Sections by account title in the localized order ("Home" before
    // "work" whatever the case), each keeping the store's order.
    QStringList rows;
    for (const QVariant& row : e.listRows()) {
        const QVariantMap map = row.toMap();
        // Joins kind and title into one string, such as "header Home", so that a single comparison
        // checks the grouping, the order and the kind of each row.
        rows << map.value(QStringLiteral("kind")).toString() + QLatin1Char(' ') +
                    map.value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(rows, (QStringList{"header Home", "entry Errands", "entry Groceries", "header work", "entry Tasks"}));

    QStringList priorities;
    for (const QVariant& row : e.priorityRows()) priorities << row.toMap().value(QStringLiteral("title")).toString();
    EXPECT_EQ(priorities, (QStringList{"None", "Low", "Medium", "High"}));
}

TEST_F(ReminderEditorTest, TheTogglesKeepTheWorkingCopyConsistent) {
    // One action and the state expected right after it. All steps act on the same editor, so each
    // starts from where the previous one ended and the order of the table matters.
    struct Step {
        const char* what;
        std::function<void(ReminderEditor&)> act;
        bool hasDate;
        bool hasTime;
        QDateTime due;
        bool changed;
    };
    // This value is expected after every step: turning the date or the time off hides 14:30
    // without erasing it, which is why turning both on again gives the loaded state and no
    // changes.
    const QDateTime loaded = berlin(2026, 3, 12, 14, 30);
    const Step steps[] = {
        {"date off: the time goes too, the day stays", [](ReminderEditor& e) { e.setHasDate(false); }, false, false,
         loaded, true},
        {"date on again: the same day, no time", [](ReminderEditor& e) { e.setHasDate(true); }, true, false, loaded,
         true},
        {"time on: 14:30 stays", [](ReminderEditor& e) { e.setHasTime(true); }, true, true, loaded, false},
        {"time off, then date off, then time on: the date comes back",
         [](ReminderEditor& e) {
             e.setHasTime(false);
             e.setHasDate(false);
             // A time needs a day, so turning the time on with the date off has to turn the date
             // on as well.
             e.setHasTime(true);
         },
         true, true, loaded, false},
    };
    ReminderEditor& e = open(QStringLiteral("ann"));
    for (const Step& s : steps) {
        s.act(e);
        EXPECT_EQ(e.hasDate(), s.hasDate) << s.what;
        EXPECT_EQ(e.hasTime(), s.hasTime) << s.what;
        EXPECT_EQ(e.due(), s.due) << s.what;
        EXPECT_EQ(e.hasChanges(), s.changed) << s.what;
    }
}

// A date without a time is held as midnight. Turning the time on moves 12 March 00:00 to 09:00,
// whereas the 14:30 of "ann" in the test above is a real time and is kept.
TEST_F(ReminderEditorTest, ADayWithoutATimeGetsNineOClockWhenTheTimeIsTurnedOn) {
    ReminderEditor& e = open(QStringLiteral("stamps"));
    ASSERT_TRUE(e.hasDate());
    ASSERT_FALSE(e.hasTime());
    EXPECT_EQ(e.due(), berlin(2026, 3, 12));
    e.setHasTime(true);
    EXPECT_EQ(e.due(), berlin(2026, 3, 12, 9));
    // Turned off again, the moved time stays in the copy: still changed,
    // though the store would write the same date without a time.
    e.setHasTime(false);
    EXPECT_EQ(e.due(), berlin(2026, 3, 12, 9));
    EXPECT_TRUE(e.hasChanges());
}

TEST_F(ReminderEditorTest, AnUndatedReminderOffersTheNextWholeHour) {
    ReminderEditor& e = open(QStringLiteral("someday"));
    EXPECT_FALSE(e.hasDate());
    EXPECT_FALSE(e.hasTime());
    // At exactly 10:00 the offer is 11:00, not 10:00 itself. The day is the clock's 10 March, not
    // the 12 March that open() passes along.
    e.setHasDate(true);
    EXPECT_EQ(e.due(), berlin(2026, 3, 10, 11)) << "opened at 10:00";
}

TEST_F(ReminderEditorTest, UndoingAnEditByHandLeavesTheFormUnchanged) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    // Attached after the editor is open, so that only the edits below are counted.
    QSignalSpy state(&e, &EditorModel::stateChanged);
    e.setTitle(QStringLiteral("Call Ann back"));
    EXPECT_TRUE(e.hasChanges());
    EXPECT_TRUE(e.showsDone());
    EXPECT_EQ(e.backLabel(), QStringLiteral("Cancel"));
    e.setTitle(QStringLiteral("Call Ann"));
    // Changes are found by comparing with the loaded values, not by remembering that something was
    // edited, so typing the old title back clears them.
    EXPECT_FALSE(e.hasChanges());
    EXPECT_FALSE(e.showsDone());
    EXPECT_EQ(e.backLabel(), QStringLiteral("Thursday")) << "the due day, two days ahead";
    // One signal for the edit and one for taking it back.
    EXPECT_EQ(state.count(), 2);
    e.setTitle(QStringLiteral("Call Ann"));
    EXPECT_EQ(state.count(), 2) << "the same value again changes nothing";
}

TEST_F(ReminderEditorTest, AnUnchangedSaveWritesNothingAndGoesBackHighlighted) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    // Comparing the bytes also catches a rewrite that leaves the fields the same but alters
    // something else in the file.
    const QByteArray written = fileOf(QStringLiteral("ann"));
    ASSERT_FALSE(written.isEmpty());
    e.done();
    EXPECT_EQ(host->calls, (QStringList{"highlight work/Tasks/ann", "backToAgenda"}));
    EXPECT_EQ(fileOf(QStringLiteral("ann")), written);
}

TEST_F(ReminderEditorTest, SavingWritesTheChangedFieldsThatTodomanReads) {
    QUILLET_REQUIRE_TODOMAN();
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setTitle(QStringLiteral("Call Ann back"));
    e.setDue(berlin(2026, 3, 13, 16, 45));
    e.setPriority(Priority::high);
    // The markup must come back literally, as notes are plain text.
    e.setNotes(QStringLiteral("About the <b>offer</b>"));
    e.done();
    EXPECT_EQ(host->calls, (QStringList{"highlight work/Tasks/ann", "backToAgenda"}));
    EXPECT_TRUE(e.errorMessage().isEmpty());

    const std::optional<test::TodoEntry> entry = listed(QStringLiteral("Call Ann back"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->list, QStringLiteral("Tasks"));
    EXPECT_EQ(entry->due, epoch(berlin(2026, 3, 13, 16, 45)));
    // The high priority is stored as the number 1; a reminder without a priority reads as 0.
    EXPECT_EQ(entry->priority, 1);
    EXPECT_EQ(stored(kTasks + QStringLiteral("/ann"))->notes(), QStringLiteral("About the <b>offer</b>"));

    // The date without its time: todoman reads a date.
    ReminderEditor& again = open(QStringLiteral("ann"));
    again.setHasTime(false);
    again.done();
    const std::optional<store::StoreReminder> dated = stored(kTasks + QStringLiteral("/ann"));
    ASSERT_TRUE(dated && dated->dueDateComponents());
    EXPECT_FALSE(dated->dueDateComponents()->hasTime());
    EXPECT_TRUE(listed(QStringLiteral("Call Ann back")));
}

TEST_F(ReminderEditorTest, AMoveToAnotherAccountsListMovesTheFile) {
    QUILLET_REQUIRE_TODOMAN();
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setListID(kGroceries);
    EXPECT_EQ(e.listTitle(), QStringLiteral("Groceries"));
    e.done();
    // The list is part of the id, so the move turns work/Tasks/ann into Home/Groceries/ann. The
    // uid stays the same.
    EXPECT_EQ(host->calls, (QStringList{"highlight Home/Groceries/ann", "backToAgenda"}))
        << "the highlight follows the reminder to its new name";
    EXPECT_FALSE(stored(kTasks + QStringLiteral("/ann")));
    EXPECT_TRUE(stored(kGroceries + QStringLiteral("/ann")));
    EXPECT_FALSE(QFile::exists(folder.root() + QLatin1Char('/') + kTasks + QStringLiteral("/ann.ics")));
    const std::optional<test::TodoEntry> entry = listed(QStringLiteral("Call Ann"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->list, QStringLiteral("Groceries"));
    // The move carries the due date and time along unchanged.
    EXPECT_EQ(entry->due, epoch(berlin(2026, 3, 12, 14, 30)));
}

TEST_F(ReminderEditorTest, DeletingAsksWithTheLoadedTitleThenRemovesTheFile) {
    QUILLET_REQUIRE_TODOMAN();
    ReminderEditor& e = open(QStringLiteral("ann"));
    // This edit is never saved. The question must still name the reminder by the title it has in
    // the store, not by the one in the form.
    e.setTitle(QStringLiteral("Call Ann back"));
    e.requestDelete();
    ASSERT_TRUE(e.question().isPending());
    EXPECT_EQ(e.question().title(), QString::fromUtf8("Delete \u201CCall Ann\u201D?"));
    EXPECT_FALSE(e.isFormEnabled());
    // Escape takes the question away first, then leaves.
    e.escape();
    EXPECT_FALSE(e.question().isPending());
    // The first Escape only took the question away, so the host has not been called yet.
    EXPECT_TRUE(host->calls.isEmpty());
    e.requestDelete();
    // Index 0 is the delete answer. Afterwards there is nothing left to highlight, hence
    // "highlight none" before going back.
    e.question().choose(0);
    EXPECT_FALSE(e.question().isPending());
    EXPECT_EQ(host->calls, (QStringList{"highlight none", "backToAgenda"}));
    EXPECT_FALSE(stored(kTasks + QStringLiteral("/ann")));
    EXPECT_FALSE(listed(QStringLiteral("Call Ann")));
    // The neighbour in the same list is still there, so only the one file was removed.
    EXPECT_TRUE(listed(QStringLiteral("Buy stamps")));
}

TEST_F(ReminderEditorTest, WhileTheDeleteQuestionShowsCtrlReturnStillSaves) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.requestDelete();
    // Submitting goes to the save and does not answer the pending question. As nothing was edited,
    // it ends like an unchanged save.
    e.submit();
    EXPECT_EQ(host->calls, (QStringList{"highlight work/Tasks/ann", "backToAgenda"}));
    EXPECT_TRUE(stored(kTasks + QStringLiteral("/ann"))) << "not deleted";
}

TEST_F(ReminderEditorTest, AReminderRemovedByAnotherProgramKeepsTheEditorAndItsCopy) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setTitle(QStringLiteral("Call Ann back"));
    // The store is not told of the removal, so it is the save itself that has to find the reminder
    // gone.
    folder.remove(kTasks, QStringLiteral("ann"));
    e.done();
    EXPECT_EQ(host->calls, QStringList{"alert"});
    EXPECT_EQ(e.errorMessage(), QString::fromUtf8("Couldn\u2019t save the reminder. It has been deleted or changed elsewhere."));
    EXPECT_EQ(e.title(), QStringLiteral("Call Ann back"));
    EXPECT_TRUE(e.hasChanges());

    // Cleared so that the next comparison sees only the calls of the delete.
    host->calls.clear();
    e.requestDelete();
    e.question().choose(0);
    EXPECT_EQ(host->calls, QStringList{"alert"});
    EXPECT_EQ(e.errorMessage(),
              QString::fromUtf8("Couldn\u2019t delete the reminder. It has been deleted or changed elsewhere."));

    // Unchanged, it just goes back.
    host->calls.clear();
    // With the loaded title back there is nothing to save, so done() leaves by the unchanged path
    // and the missing file no longer matters.
    e.setTitle(QStringLiteral("Call Ann"));
    e.done();
    EXPECT_EQ(host->calls, (QStringList{"highlight work/Tasks/ann", "backToAgenda"}));
}

TEST_F(ReminderEditorTest, AListMadeReadOnlyElsewhereRefusesTheSave) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setPriority(Priority::low);
    // Made read-only after the editor was opened, so the session still lists Tasks as writable and
    // the refusal has to come at saving time.
    folder.setReadOnly(kTasks);
    storeChanged();
    e.done();
    EXPECT_EQ(host->calls, QStringList{"alert"});
    EXPECT_EQ(e.errorMessage(), QString::fromUtf8("Couldn\u2019t save the reminder. It has been deleted or changed elsewhere."));
    // Still 0, the priority from before: the refused save left the stored reminder as it was.
    EXPECT_EQ(stored(kTasks + QStringLiteral("/ann"))->priority(), 0);
}

TEST_F(ReminderEditorTest, ANewListThatWentAwaySaysSo) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setListID(kErrands);
    // The list is chosen while it exists and vanishes afterwards. The reminder itself is intact,
    // so the message has to name the destination and not the reminder.
    ASSERT_TRUE(QDir(folder.root() + QLatin1Char('/') + kErrands).removeRecursively());
    storeChanged();
    e.done();
    EXPECT_EQ(host->calls, QStringList{"alert"});
    EXPECT_EQ(e.errorMessage(),
              QString::fromUtf8("Couldn\u2019t save the reminder. The chosen calendar or list is no longer available."));
    EXPECT_EQ(e.listID(), kErrands) << "the copy stays";
    // A move that fails must leave the reminder in its old list.
    EXPECT_TRUE(stored(kTasks + QStringLiteral("/ann")));
}

TEST_F(ReminderEditorTest, ShowInRemindersClosesThePanelFirstOrSoundsTheAlertWithoutAnApplication) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    e.setTitle(QStringLiteral("Changed"));
    host->hasApplication = false;
    e.openInApp();
    EXPECT_EQ(host->calls, QStringList{"alert"}) << "no panel closed onto nothing";
    host->calls.clear();
    host->hasApplication = true;
    e.openInApp();
    // The order matters: the panel is dismissed before the application is asked to show the
    // reminder. The unsaved title plays no part, as the reminder is named by its id.
    EXPECT_EQ(host->calls, (QStringList{"dismissPanel", "showInReminders work/Tasks/ann"}));
    EXPECT_TRUE(e.hasChanges()) << "nothing saved, the copy kept";
    EXPECT_EQ(stored(kTasks + QStringLiteral("/ann"))->title(), QStringLiteral("Call Ann"));
}

TEST_F(ReminderEditorTest, TitleFocusRequestsAndTheClockReachTheEditor) {
    ReminderEditor& e = open(QStringLiteral("ann"), true);
    EXPECT_TRUE(e.focusesTitle());
    QSignalSpy focus(&e, &EditorModel::titleFocusRequested);
    QSignalSpy keyboard(&e, &EditorModel::focusRequested);
    QSignalSpy now(&e, &ReminderEditor::nowChanged);
    // The requests are made on the host while the spies listen to the editor, so each count of one
    // shows that the editor passes the host's signal on once.
    host->requestTitleFocus();
    host->requestEditorFocus();
    // One minute after the 10:00 at which the host was created.
    host->setNow(berlin(2026, 3, 10, 10, 1));
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(keyboard.count(), 1);
    EXPECT_EQ(now.count(), 1);
    EXPECT_EQ(e.now(), berlin(2026, 3, 10, 10, 1));
    e.cancel();
    // Cancelling closes the editor without the highlight and backToAgenda calls that follow
    // done().
    EXPECT_EQ(host->calls, QStringList{"closeEditor"});
}

TEST_F(ReminderEditorTest, ReturnInAFieldSavesUnlessAModifierOrAnInputMethodHoldsIt) {
    ReminderEditor& e = open(QStringLiteral("ann"));
    // False means that the editor did not act on the key. With Shift, Alt or Meta held nothing is
    // saved and the host is not called.
    EXPECT_FALSE(e.returnPressed(Qt::ShiftModifier));
    EXPECT_FALSE(e.returnPressed(Qt::AltModifier));
    EXPECT_FALSE(e.returnPressed(Qt::MetaModifier));
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_TRUE(e.returnPressed(Qt::NoModifier));
    EXPECT_TRUE(e.returnPressed(Qt::ControlModifier));
    // Plain Return and Ctrl+Return each went back once. The fake host only records the call, so
    // the same editor can take the second key.
    EXPECT_EQ(host->calls.count(QStringLiteral("backToAgenda")), 2);
}

}  // namespace
}  // namespace quillet
