// The reminder store over a real folder of tasks: access, lists, fetching,
// filing by day, stale and late results, and the preferences it keeps.

#include "calendar/ReminderStore.h"

#include "calendar/PreferenceDefaults.h"
#include "calendar/StoreFolder.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/ApplicationLauncher.h"
#include "platform/workspace/Launcher.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <memory>

namespace quillet {
namespace {

using test::berlin;
using test::IcsTodo;

// The list names double as identifiers: the tests compare hidden list IDs, list titles and the
// first part of reminder ids such as "Errands/f" with these same strings.
const QString kReminders = QStringLiteral("Reminders");
const QString kErrands = QStringLiteral("Errands");
const QString kArchive = QStringLiteral("Archive");

class ReminderStoreTest : public test::StoreTest {
protected:
    // Creates the folder's lists and marks one read-only before the connection is opened, so every
    // test starts with three lists of which two can be written.
    void SetUp() override {
        folder.collection(kReminders, QStringLiteral("reminders"));
        folder.collection(kErrands, QStringLiteral("reminders"));
        folder.collection(kArchive, QStringLiteral("reminders"));
        folder.setReadOnly(kArchive);
        // Opened without watching: nothing reloads or notifies on its own, and each test decides
        // when the store reads the folder again. The one test here that needs change notices opens
        // a second connection with true.
        connection = folder.open(false);
    }

    // Builds a store on the fixture's connection, preferences and fake clock, and replaces the one
    // before. A reference returned by an earlier call dangles after the next call, so a test must
    // not go on using it.
    ReminderStore& makeStore(const QDateTime& horizon = berlin(2026, 7, 8)) {
        store = std::make_unique<ReminderStore>(*connection, horizon, defaults, time);
        return *store;
    }

    // Reloads and waits until the fetch it started (if any) came back.
    void reloadAndWait(const std::optional<QDateTime>& until = std::nullopt) {
        store->reload(until);
        // An ASSERT in a helper returns from the helper only. If the wait fails, the test is
        // marked as failed but its body still runs on.
        ASSERT_TRUE(test::drainFetches(*connection));
    }

    // Keeps the order of the list it is given, so a comparison with expected titles checks the
    // sorting as well as the content.
    static QStringList titles(const QList<AgendaReminder>& reminders) {
        QStringList out;
        for (const AgendaReminder& r : reminders) out << r.title;
        return out;
    }

    std::unique_ptr<ReminderStore> store;
};

TEST_F(ReminderStoreTest, ReadsItsStartingStateWithoutFetching) {
    // Written before the store is built, because the constructor is what reads it. A later write
    // straight to the preferences would not show that the starting state is loaded.
    defaults.setValue(prefs::hiddenReminderListIDs, QStringList{kErrands});
    ReminderStore& reminders = makeStore();
    EXPECT_EQ(reminders.access(), CalendarAccess::granted);
    EXPECT_TRUE(reminders.isEnabled()) << "the registered default";
    EXPECT_EQ(reminders.hiddenListIDs(), QSet<QString>{kErrands});
    EXPECT_EQ(reminders.horizon(), berlin(2026, 7, 8));
    // Generation 0 means that no reload has run. The folder already has three lists, yet groups
    // and days stay empty until the first one.
    EXPECT_EQ(reminders.fetchGeneration(), 0);
    EXPECT_TRUE(reminders.listGroups().isEmpty());
    EXPECT_TRUE(reminders.remindersByDay().isEmpty());
}

// Preferences that never had the defaults registered (or lost the value)
// read as the registered default: reminders shown.
TEST_F(ReminderStoreTest, AMissingSwitchReadsAsItsRegisteredDefault) {
    // A preferences file of its own, on which no defaults are registered. The fixture's
    // preferences would answer with the registered value and hide the case.
    Defaults bare(test::configHome() + QStringLiteral("/quillet/bare-preferences.json"));
    // Makes sure the lookup really finds no value, so the true below can only come from the
    // store's own fallback.
    ASSERT_FALSE(bare.boolValue(prefs::showReminders).has_value());
    const ReminderStore reminders(*connection, berlin(2026, 7, 8), bare, time);
    EXPECT_TRUE(reminders.isEnabled());
}

// Today is 10 March 2026 here. A reminder is filed under the midnight that starts its due day, but
// never under a day before today: "Yesterday", due 9 March at 17:00, lands under 10 March. Within
// a day the order is by due time, then title, then id. Completed and undated reminders are left
// out.
TEST_F(ReminderStoreTest, FilesOverdueAndEarlierTodayUnderTodayInReminderOrder) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Yesterday"), berlin(2026, 3, 9, 17)});
    folder.writeTodo(kReminders, {QStringLiteral("b"), QStringLiteral("This morning"), berlin(2026, 3, 10, 8)});
    folder.writeTodo(kReminders, {QStringLiteral("c"), QStringLiteral("Tomorrow"), berlin(2026, 3, 11, 9)});
    // Written with "Call 10" before "Call 9" and with the same due time, so neither the order of
    // writing nor the due time can produce the expected result.
    folder.writeTodo(kErrands, {QStringLiteral("d"), QStringLiteral("Call 10"), berlin(2026, 3, 12, 9)});
    folder.writeTodo(kErrands, {QStringLiteral("e"), QStringLiteral("Call 9"), berlin(2026, 3, 12, 9)});
    folder.writeTodo(kErrands, {QStringLiteral("f"), QStringLiteral("Same"), berlin(2026, 3, 13, 9)});
    folder.writeTodo(kErrands, {QStringLiteral("g"), QStringLiteral("Same"), berlin(2026, 3, 13, 9)});
    // The flag after the date makes this a whole-day reminder. In "Done" that flag is false and
    // the next one marks it completed.
    folder.writeTodo(kErrands, {QStringLiteral("h"), QStringLiteral("Whole day"), berlin(2026, 3, 14), true});
    folder.writeTodo(kErrands, {QStringLiteral("i"), QStringLiteral("Done"), berlin(2026, 3, 11, 9), false, true});
    folder.writeTodo(kErrands, {QStringLiteral("j"), QStringLiteral("Someday"), std::nullopt});
    ReminderStore& reminders = makeStore();
    reloadAndWait();

    const RemindersByDay& days = reminders.remindersByDay();
    // The keys are the starts of days in Berlin time, in ascending order. No key exists for a day
    // without reminders, and none for 9 March.
    EXPECT_EQ(days.keys(), (QList<QDateTime>{berlin(2026, 3, 10), berlin(2026, 3, 11), berlin(2026, 3, 12),
                                             berlin(2026, 3, 13), berlin(2026, 3, 14)}));
    EXPECT_EQ(titles(days.value(berlin(2026, 3, 10))), (QStringList{QStringLiteral("Yesterday"), QStringLiteral("This morning")}));
    // "Done" is due at the same moment as "Tomorrow", so finding a single title here shows that
    // completed reminders are dropped.
    EXPECT_EQ(titles(days.value(berlin(2026, 3, 11))), QStringList{QStringLiteral("Tomorrow")});
    // Titles compare by the value of the numbers in them. A plain comparison by character would
    // put "Call 10" first, because 1 sorts before 9.
    EXPECT_EQ(titles(days.value(berlin(2026, 3, 12))), (QStringList{QStringLiteral("Call 9"), QStringLiteral("Call 10")}));
    // Due time and title are equal for these two, which leaves the id to decide: "/f" before "/g".
    // The size is asserted first so that the indexing below stays in range.
    ASSERT_EQ(days.value(berlin(2026, 3, 13)).size(), 2);
    EXPECT_EQ(days.value(berlin(2026, 3, 13))[0].id, kErrands + QStringLiteral("/f"));
    EXPECT_EQ(days.value(berlin(2026, 3, 13))[1].id, kErrands + QStringLiteral("/g"));
    EXPECT_FALSE(days.value(berlin(2026, 3, 14)).first().hasDueTime);
}

// Both collections are sorted by title with numbers compared by value, so "Project 9" precedes
// "Project 10". The read-only Archive is in the groups but not among the writable lists.
TEST_F(ReminderStoreTest, ListsEveryListAndTheWritableOnesSortedByTitle) {
    folder.collection(QStringLiteral("Project 10"), QStringLiteral("reminders"));
    folder.collection(QStringLiteral("Project 9"), QStringLiteral("reminders"));
    ReminderStore& reminders = makeStore();
    // The spies are attached before the first reload, so the counts at the end cover both reloads:
    // the one that fills the lists and the one that finds them the same.
    QSignalSpy groups(&reminders, &ReminderStore::listGroupsChanged);
    QSignalSpy writable(&reminders, &ReminderStore::writableListsChanged);
    reloadAndWait();
    // Asserted before first() is called, which must not be used on an empty list. The lists all
    // share one group here.
    ASSERT_EQ(reminders.listGroups().size(), 1);
    QStringList all;
    for (const store::StoreCalendar& list : reminders.listGroups().first().calendars) all << list.title;
    EXPECT_EQ(all, (QStringList{kArchive, kErrands, QStringLiteral("Project 9"), QStringLiteral("Project 10"), kReminders}));
    QStringList canWrite;
    for (const store::StoreCalendar& list : reminders.writableLists()) canWrite << list.title;
    EXPECT_EQ(canWrite, (QStringList{kErrands, QStringLiteral("Project 9"), QStringLiteral("Project 10"), kReminders}));

    reloadAndWait();
    EXPECT_EQ(groups.count(), 2) << "groups notify on every write";
    EXPECT_EQ(writable.count(), 1) << "the same lists are no change";
}

// Loads a reminder while access is still granted, so the empty results later prove that the store
// clears what it held and not merely that it never read anything.
TEST_F(ReminderStoreTest, WithoutAccessNothingIsListedOrFetched) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Pay rent"), berlin(2026, 3, 9, 17)});
    ReminderStore& reminders = makeStore();
    reloadAndWait();
    ASSERT_FALSE(reminders.remindersByDay().isEmpty());

    folder.loseAccess();
    // Attached after the first reload, so it counts only what the reload without access does. With
    // no fetch started, the wait inside reloadAndWait has nothing outstanding.
    QSignalSpy fetches(&reminders, &ReminderStore::fetchStarted);
    reloadAndWait();
    EXPECT_EQ(reminders.access(), CalendarAccess::denied);
    EXPECT_TRUE(reminders.listGroups().isEmpty());
    EXPECT_TRUE(reminders.writableLists().isEmpty());
    EXPECT_TRUE(reminders.fetched().isEmpty());
    EXPECT_TRUE(reminders.remindersByDay().isEmpty());
    EXPECT_EQ(fetches.count(), 0);
}

// Access is checked twice, once when a reload decides whether to fetch and again when a result
// comes in. This test loses access between the two.
TEST_F(ReminderStoreTest, AResultThatArrivesAfterAccessWasLostIsDiscarded) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Pay rent"), berlin(2026, 3, 9, 17)});
    ReminderStore& reminders = makeStore();
    reloadAndWait();
    ASSERT_EQ(reminders.fetched().size(), 1);

    folder.writeTodo(kReminders, {QStringLiteral("b"), QStringLiteral("Water plants"), berlin(2026, 3, 11, 9)});
    QSignalSpy fetches(&reminders, &ReminderStore::fetchStarted);
    reminders.reload();  // access is granted now: a fetch starts
    ASSERT_EQ(fetches.count(), 1);
    folder.loseAccess();  // ... and is gone when its result arrives
    ASSERT_TRUE(test::drainFetches(*connection));
    // The late result would have brought "Water plants" too. Seeing only "Pay rent" shows that the
    // result was dropped whole and that the earlier data was neither replaced nor cleared.
    EXPECT_EQ(titles(reminders.fetched()), QStringList{QStringLiteral("Pay rent")});
    EXPECT_EQ(reminders.remindersByDay().size(), 1);

    reloadAndWait();  // the next reload clears
    EXPECT_TRUE(reminders.fetched().isEmpty());
    EXPECT_TRUE(reminders.remindersByDay().isEmpty());
}

// A result counts only if it belongs to the newest reload. The first fetch leaves out Errands and
// would give "In reminders"; the second leaves out Reminders and gives "In errands". Different
// answers make it visible which of them was applied.
TEST_F(ReminderStoreTest, OfTwoQuickReloadsOnlyTheSecondResultIsApplied) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("In reminders"), berlin(2026, 3, 10, 12)});
    folder.writeTodo(kErrands, {QStringLiteral("b"), QStringLiteral("In errands"), berlin(2026, 3, 10, 12)});
    ReminderStore& reminders = makeStore();
    QSignalSpy fetched(&reminders, &ReminderStore::fetchedChanged);
    QSignalSpy fetches(&reminders, &ReminderStore::fetchStarted);
    // Each write of the hidden lists reloads; the two fetches read different lists.
    reminders.setHiddenListIDs({kErrands});
    reminders.setHiddenListIDs({kReminders});
    // Both fetches must be under way before either result is taken in. Draining between the two
    // calls would apply the first result and the test would lose its point.
    ASSERT_EQ(fetches.count(), 2);
    ASSERT_TRUE(test::drainFetches(*connection));
    EXPECT_EQ(titles(reminders.fetched()), QStringList{QStringLiteral("In errands")});
    // One notification for two fetches: the outdated result is dropped before it touches the
    // fetched list, rather than being applied and then overwritten.
    EXPECT_EQ(fetched.count(), 1);
}

TEST_F(ReminderStoreTest, SwitchedOffOrEveryListHiddenStillListsButFetchesNothing) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Pay rent"), berlin(2026, 3, 9, 17)});
    // Two ways to end up with nothing to fetch. Each pass builds a new store and first loads a
    // reminder, so there is something to clear.
    for (bool switchedOff : {true, false}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "every list hidden");
        ReminderStore& reminders = makeStore();
        reloadAndWait();
        ASSERT_FALSE(reminders.remindersByDay().isEmpty());
        QSignalSpy fetches(&reminders, &ReminderStore::fetchStarted);
        if (switchedOff) {
            reminders.setEnabled(false);
        } else {
            reminders.setHiddenListIDs({kReminders, kErrands, kArchive});
        }
        // Both setters reload by themselves, so no call to reload is needed here. Draining would
        // also bring in a fetch that was started by mistake.
        ASSERT_TRUE(test::drainFetches(*connection));
        EXPECT_EQ(fetches.count(), 0);
        EXPECT_TRUE(reminders.remindersByDay().isEmpty());
        EXPECT_TRUE(reminders.fetched().isEmpty());
        // The lists stay available without a fetch, and hiding does not affect them: Reminders and
        // Errands still count as writable in the pass where all three lists are hidden.
        EXPECT_EQ(reminders.listGroups().size(), 1);
        EXPECT_EQ(reminders.writableLists().size(), 2);
        // Takes back what this pass stored, so the next store starts from the defaults again:
        // switched on and with nothing hidden.
        defaults.remove(prefs::showReminders);
        defaults.remove(prefs::hiddenReminderListIDs);
    }
}

// Setting the value it already has sends no signal, but still stores the value and reloads. Only a
// real change notifies.
TEST_F(ReminderStoreTest, TheSwitchIsWrittenAndReloadsEvenWhenUnchanged) {
    ReminderStore& reminders = makeStore();
    QSignalSpy enabled(&reminders, &ReminderStore::isEnabledChanged);
    reminders.setEnabled(true);
    EXPECT_EQ(enabled.count(), 0);
    // Reading the switch would give true with or without a stored value, because the registered
    // default is true. Asking for a stored value is what proves the write.
    EXPECT_TRUE(defaults.hasStoredValue(prefs::showReminders));
    EXPECT_EQ(reminders.fetchGeneration(), 1);
    reminders.setEnabled(false);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(defaults.boolValue(prefs::showReminders), false);
    // This call replaces the store, so the reference above must not be used after it. The new
    // store can know about the switch only from the preferences.
    EXPECT_FALSE(makeStore().isEnabled()) << "read again at the next start";
}

// Assigning a whole set notifies only if it differs from the current one, while inserting a single
// ID notifies each time, even if the ID is already there.
TEST_F(ReminderStoreTest, HiddenListsNotifyOnEveryChangeInPlaceAndPersist) {
    ReminderStore& reminders = makeStore();
    QSignalSpy hidden(&reminders, &ReminderStore::hiddenListIDsChanged);
    reminders.setHiddenListIDs({});
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_EQ(reminders.fetchGeneration(), 1) << "persisting reloads";
    reminders.insertHiddenListID(kErrands);
    reminders.insertHiddenListID(kErrands);
    // The second insertion leaves the set as it was and is still counted. A listener must
    // therefore expect a notification without a difference.
    EXPECT_EQ(hidden.count(), 2);
    reminders.insertHiddenListID(QStringLiteral("No such list"));
    // An ID that matches no list is stored like the others, and Errands appears once although it
    // was inserted twice. The comparison depends on order, which a QSet does not provide by
    // itself.
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenReminderListIDs),
              (QStringList{kErrands, QStringLiteral("No such list")}));
    reminders.removeHiddenListID(kErrands);
    reloadAndWait();
    // A reload does not tidy up IDs of lists that it cannot find, so a hidden list that is absent
    // for a while would still be hidden on its return.
    EXPECT_EQ(reminders.hiddenListIDs(), QSet<QString>{QStringLiteral("No such list")});
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenReminderListIDs), QStringList{QStringLiteral("No such list")});
}

// The horizon is the upper limit of a fetch. A later date passed to reload moves it, an earlier
// one is ignored, and there is no lower limit: a reminder from 2020 is still fetched and filed
// under today.
TEST_F(ReminderStoreTest, TheHorizonOnlyMovesForward) {
    folder.writeTodo(kReminders, {QStringLiteral("old"), QStringLiteral("Ancient"), berlin(2020, 1, 1, 9)});
    folder.writeTodo(kReminders, {QStringLiteral("soon"), QStringLiteral("Soon"), berlin(2026, 6, 1, 9)});
    folder.writeTodo(kReminders, {QStringLiteral("far"), QStringLiteral("Far"), berlin(2026, 9, 1, 9)});
    ReminderStore& reminders = makeStore(berlin(2026, 7, 8));
    QSignalSpy horizon(&reminders, &ReminderStore::horizonChanged);
    // 1 May lies before the current 8 July, so the horizon stays. Had it moved back, "Soon" on 1
    // June would be missing from the result below.
    reloadAndWait(berlin(2026, 5, 1));
    EXPECT_EQ(reminders.horizon(), berlin(2026, 7, 8));
    EXPECT_EQ(horizon.count(), 0);
    EXPECT_EQ(titles(reminders.fetched()), (QStringList{QStringLiteral("Ancient"), QStringLiteral("Soon")}));
    EXPECT_EQ(titles(reminders.remindersByDay().value(berlin(2026, 3, 10))), QStringList{QStringLiteral("Ancient")});

    // 1 October lies beyond "Far" on 1 September, so the same call that moves the horizon also
    // fetches the third reminder.
    reloadAndWait(berlin(2026, 10, 1));
    EXPECT_EQ(reminders.horizon(), berlin(2026, 10, 1));
    EXPECT_EQ(horizon.count(), 1);
    EXPECT_EQ(reminders.fetched().size(), 3);
}

// The days are built from the fetched reminders together with the lingering ones. Where both have
// the same id the fetched one is used, so an old title cannot cover a newer one.
TEST_F(ReminderStoreTest, AFetchedReminderWinsOverItsLingeringCopy) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Pay rent"), berlin(2026, 3, 11, 9)});
    ReminderStore& reminders = makeStore();
    reloadAndWait();
    AgendaReminder copy = reminders.fetched().first();
    copy.title = QStringLiteral("Stale copy");
    AgendaReminder other = copy;
    other.id = kReminders + QStringLiteral("/gone");
    other.title = QStringLiteral("Just completed");
    // One minute later than the fetched reminder, which fixes the expected order of the two within
    // the day.
    other.due = copy.due.addSecs(60);
    reminders.setLingering({{copy.id, copy}, {other.id, other}});
    reminders.setCompletedIDs({copy.id, other.id});
    // The state was put in place directly and no fetch follows, so the days have to be rebuilt by
    // hand before they show it.
    reminders.rebuildDays();
    EXPECT_EQ(titles(reminders.remindersByDay().value(berlin(2026, 3, 11))),
              (QStringList{QStringLiteral("Pay rent"), QStringLiteral("Just completed")}));
}

// An unticked reminder is remembered with the generation current at the time. A result of that
// same generation may have been read before the change, so it proves nothing; only a higher one
// settles it. Here the mark is set at generation 1, the result of 1 keeps it, and the result of 2
// removes it.
TEST_F(ReminderStoreTest, AnUntickedReminderLingersUntilAFetchThatBeganAfterTheChange) {
    folder.writeTodo(kReminders, {QStringLiteral("a"), QStringLiteral("Pay rent"), berlin(2026, 3, 11, 9)});
    for (bool completedAgain : {false, true}) {
        SCOPED_TRACE(completedAgain ? "completed again" : "left unticked");
        ReminderStore& reminders = makeStore();
        reminders.reload();
        const qint64 generation = reminders.fetchGeneration();
        AgendaReminder unticked;
        // No file in the folder has this id, so no fetch can return it. Whether it is still held
        // depends on the lingering rules alone.
        unticked.id = kReminders + QStringLiteral("/elsewhere");
        unticked.title = QStringLiteral("Unticked");
        unticked.due = berlin(2026, 3, 11, 10);
        reminders.setLingering({{unticked.id, unticked}});
        reminders.setUntickedGenerations({{unticked.id, generation}});
        if (completedAgain) reminders.setCompletedIDs({unticked.id});
        ASSERT_TRUE(test::drainFetches(*connection));
        EXPECT_TRUE(reminders.lingering().contains(unticked.id)) << "a result of the same generation";
        EXPECT_TRUE(reminders.untickedGenerations().contains(unticked.id));

        // Each reload that fetches keeps the lingering state until its result.
        reminders.reload();
        ASSERT_TRUE(test::drainFetches(*connection));
        EXPECT_FALSE(reminders.untickedGenerations().contains(unticked.id));
        // The newer result removes the unticked mark in both passes, but the lingering entry goes
        // only if the reminder was not completed again. A completed one is waiting for its own
        // linger to end.
        EXPECT_EQ(reminders.lingering().contains(unticked.id), completedAgain);
    }
}

// The chosen list is used if it exists and can be written; otherwise the store's default, here
// Reminders, and after that the first writable list. With none of these the answer is empty.
TEST_F(ReminderStoreTest, TheDefaultListFallsThroughToTheStoresDefaultThenTheFirstWritableList) {
    ReminderStore& reminders = makeStore();
    reloadAndWait();
    // Gives the identifier, or an empty string if there is no default list. It asks the store anew
    // on each call, and the preference is read then too: the changes below take effect without a
    // reload.
    const auto defaultTitle = [&] { return reminders.defaultList() ? reminders.defaultList()->identifier : QString(); };
    EXPECT_EQ(defaultTitle(), kReminders);
    defaults.setValue(prefs::defaultReminderListID, kErrands);
    EXPECT_EQ(defaultTitle(), kErrands);
    EXPECT_EQ(reminders.writableList(kErrands)->identifier, kErrands);
    // Identifiers are matched with case, so "errands" does not find Errands.
    EXPECT_FALSE(reminders.writableList(QStringLiteral("errands")));
    defaults.setValue(prefs::defaultReminderListID, kArchive);  // read-only
    EXPECT_EQ(defaultTitle(), kReminders);
    defaults.setValue(prefs::defaultReminderListID, QStringLiteral("Removed"));
    EXPECT_EQ(defaultTitle(), kReminders);
    defaults.setValue(prefs::defaultReminderListID, QString());
    EXPECT_EQ(defaultTitle(), kReminders);

    // No "Reminders" list: the store's rule takes the first writable list.
    // (The calendar store reloads on the connection's change notice; here
    // the test does.)
    connection = folder.open(true);
    // A new store for the watching connection. The earlier reference, and the lambda that captured
    // it, must not be used from here on.
    ReminderStore& watched = makeStore();
    reloadAndWait();
    // Attached before the folder is removed, so the notice cannot slip by unseen. The reload has
    // to wait for it, or it could still read the old lists.
    QSignalSpy changes(connection.get(), &store::EventStore::changed);
    ASSERT_TRUE(QDir(folder.root() + u'/' + kReminders).removeRecursively());
    ASSERT_TRUE(test::waitFor([&] { return changes.count() > 0; }));
    reloadAndWait();
    EXPECT_EQ(watched.defaultList()->identifier, kErrands);
    // Reset to zero so that the next wait needs a notice about the second removal and is not
    // satisfied by the first.
    changes.clear();
    ASSERT_TRUE(QDir(folder.root() + u'/' + kErrands).removeRecursively());
    ASSERT_TRUE(test::waitFor([&] { return changes.count() > 0; }));
    reloadAndWait();
    // Only Archive is left, and a read-only list is not offered as a default.
    EXPECT_FALSE(watched.defaultList());
}

// A root that does not exist yet reads as notDetermined, not denied. Asking for access creates it
// together with a writable Reminders list, then reloads before the callback runs.
TEST_F(ReminderStoreTest, AskingForAccessCreatesTheStoreAndReloads) {
    const QString root = test::privateRoot() + QStringLiteral("/fresh/calendars");
    connection = test::StoreFolder(root).open(false);
    ReminderStore& reminders = makeStore();
    EXPECT_EQ(reminders.access(), CalendarAccess::notDetermined);
    bool done = false;
    reminders.requestAccess([&] { done = true; });
    // The answer comes later through the event loop and never inside the call itself, so a caller
    // can finish its own work first.
    EXPECT_FALSE(done);
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(reminders.access(), CalendarAccess::granted);
    EXPECT_EQ(reminders.fetchGeneration(), 1);
    ASSERT_EQ(reminders.writableLists().size(), 1);
    EXPECT_EQ(reminders.writableLists().first().identifier, kReminders);
}

TEST_F(ReminderStoreTest, AFailedAccessRequestIsLoggedAndTheStatusReadAgain) {
    // A link to a folder that does not exist: no store yet, and none can be
    // made through it.
    connection = test::StoreFolder(test::unreachableRoot()).open(false);
    ReminderStore& reminders = makeStore();
    // Starts capturing before the request is made. The assertion below expects exactly one message
    // in the category, with the error text replaced by <private>.
    log::LogCapture logs;
    bool done = false;
    reminders.requestAccess([&] { done = true; });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(logs.messages(QStringLiteral("Reminders")),
              QStringList{QStringLiteral("Reminders access request failed: <private>")});
    // A failed request is not a refusal: the status is read from the folder again and is still
    // notDetermined, so access can be asked for once more. The callback and the reload happen as
    // they do on success.
    EXPECT_EQ(reminders.access(), CalendarAccess::notDetermined);
    EXPECT_EQ(reminders.fetchGeneration(), 1);
}

// ---- the reminders application ---------------------------------------------------------

struct LinkCase {
    // Used for failure messages and as the last part of the test's name, so it has to be unique in
    // the table and contain only letters, digits or underscores.
    const char* name;
    QString id;
    std::optional<QString> link;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay next to
// LinkCase. Without it a failure would print the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ReminderLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ReminderLinks, EncodeTheIdentifierForAPath) {
    const LinkCase& c = GetParam();
    const std::optional<QUrl> link = ReminderStore::remindersLink(c.id);
    // Compares presence first. After this line either both have a value or neither has, so both
    // can be read inside the branch below.
    ASSERT_EQ(link.has_value(), c.link.has_value());
    if (link) {
        // Fully encoded, because the default form of QUrl::toString decodes some characters, such
        // as %20 to a space, and would hide the difference being tested.
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), *c.link);
    }
}

// Slashes stay as path separators, while characters that would end the path or be read as a
// delimiter are escaped: "a?b#c;d" becomes "a%3Fb%23c%3Bd". Others that are allowed in a path,
// such as @ and +, stay as they are. Letters outside ASCII are escaped byte by byte in UTF-8, so ä
// gives %C3%A4. An empty identifier gives no link.
INSTANTIATE_TEST_SUITE_P(
    Table, ReminderLinks,
    testing::Values(
        LinkCase{"Plain", QStringLiteral("Reminders/5B1E"), QStringLiteral("x-apple-reminderkit://remcdreminder/Reminders/5B1E")},
        LinkCase{"Spaces", QStringLiteral("My list/a b"), QStringLiteral("x-apple-reminderkit://remcdreminder/My%20list/a%20b")},
        LinkCase{"QueryAndFragment", QStringLiteral("l/a?b#c;d"),
                 QStringLiteral("x-apple-reminderkit://remcdreminder/l/a%3Fb%23c%3Bd")},
        LinkCase{"PathPunctuation", QStringLiteral("l/a@b:c=d+e"),
                 QStringLiteral("x-apple-reminderkit://remcdreminder/l/a@b:c=d+e")},
        LinkCase{"NonAscii", QStringLiteral("Einkäufe/x"), QStringLiteral("x-apple-reminderkit://remcdreminder/Eink%C3%A4ufe/x")},
        LinkCase{"Empty", QString(), std::nullopt}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

class RemindersApp : public testing::Test {
protected:
    // The test harness already points XDG_DATA_DIRS and XDG_CONFIG_DIRS at
    // private folders: a made-up desktop with none of the machine's own
    // applications.
    static void installCalendarApp() {
        const QString dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/org.example.Planner.desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The MimeType line is what makes this the calendar application. The %U stands for the
        // URLs to open and disappears when there are none.
        file.write("[Desktop Entry]\nType=Application\nName=Planner\nExec=/usr/bin/true --planner %U\n"
                   "MimeType=text/calendar;\n");
    }
    // Records launch requests for as long as it exists, so the tests can look at the program and
    // its arguments.
    workspace::LaunchCapture capture;
};

// The id makes no difference to what is launched: a real one and an empty one give the same
// request, with %U dropped and only --planner left.
TEST_F(RemindersApp, ShowingAReminderOpensTheCalendarApplicationWithoutArguments) {
    installCalendarApp();
    for (const QString& id : {QStringLiteral("Reminders/5B1E"), QString()}) {
        capture.clear();
        ReminderStore::showInReminders(id);
        ASSERT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(capture.requests().front().program, u"/usr/bin/true");
        EXPECT_EQ(capture.requests().front().arguments, QStringList{QStringLiteral("--planner")});
    }
    capture.clear();
    ReminderStore::openRemindersApp();
    EXPECT_EQ(capture.requests().size(), 1u);
}

// Depends on no desktop entry for text/calendar being found. Both calls then end quietly, without
// a request.
TEST_F(RemindersApp, WithoutACalendarApplicationNothingOpens) {
    ReminderStore::showInReminders(QStringLiteral("Reminders/5B1E"));
    ReminderStore::openRemindersApp();
    EXPECT_TRUE(capture.requests().empty());
}

}  // namespace
}  // namespace quillet
