// The calendar store over a real folder: access, calendars, the loaded range,
// hidden calendars, reloads on store and day changes, and reads that are
// overtaken by newer ones.

#include "calendar/CalendarStore.h"

#include "calendar/DayChangeSource.h"
#include "calendar/EventFeed.h"
#include "calendar/EventReader.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/store/support/CompatTools.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTimeZone>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <memory>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;

// A top-level collection's folder name is also its calendar identifier, so these constants serve
// both for writing files and for querying the store.
const QString kWork = QStringLiteral("Work");
const QString kHome = QStringLiteral("Home");

QStringList titles(const QList<AgendaEvent>& events) {
    QStringList out;
    for (const AgendaEvent& e : events) out << e.title();
    return out;
}

// Walks the days in key order. An event filed under several days appears once for each of them.
QStringList allTitles(const EventsByDay& map) {
    QStringList out;
    for (const QList<AgendaEvent>& day : map) out += titles(day);
    return out;
}

QStringList identifiers(const QList<store::StoreCalendar>& calendars) {
    QStringList out;
    for (const store::StoreCalendar& c : calendars) out << c.identifier;
    return out;
}

// Holds the n-th read of a reader at a step until released.
class ReadGate {
public:
    // The hook blocks whichever thread calls it, so it relies on reads running off the test's
    // thread. Counting starts when the gate is built: wait for the initial load first, or that
    // read may be the one held. Reads with another count pass straight through, which lets a newer
    // read finish while an older one waits.
    ReadGate(EventReader& reader, EventReader::ReadStep step, int holdRead = 1) : reader_(reader) {
        reader.setStepHook([this, step, holdRead](EventReader::ReadStep s) {
            if (s != step) return;
            if (++reads_ == holdRead) {
                entered_.release();
                release_.acquire();
            }
        });
    }
    // Opening comes first so that a test leaving early on a failed assertion does not leave a read
    // blocked. The hook is then removed because it captures this object.
    ~ReadGate() {
        open();
        reader_.setStepHook({});
    }
    // Gives up after 15 seconds and returns false. Success uses up the permit, so a second call
    // would wait again.
    bool waitUntilHeld() { return entered_.tryAcquire(1, 15000); }
    void open() {
        // Releases one permit at most, so the destructor can call this after a test already has.
        // Opened before the read arrives, the permit is kept and the read does not stop.
        if (!opened_) release_.release();
        opened_ = true;
    }

private:
    EventReader& reader_;
    // Atomic because the hook increments it on the reading side, while opened_ is touched just by
    // the test's own calls.
    std::atomic_int reads_{0};
    QSemaphore entered_;
    QSemaphore release_;
    bool opened_ = false;
};

class CalendarStoreTest : public test::StoreTest {
protected:
    void SetUp() override {
        // The files exist before a connection is opened, so the first load already finds them. The
        // reminders collection is there to show that it stays out of the calendar lists.
        folder.collection(kWork, QStringLiteral("events"));
        folder.collection(kHome, QStringLiteral("events"));
        folder.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
        folder.writeEvent(kWork, {QStringLiteral("standup"), QStringLiteral("Standup"), berlin(2026, 3, 10, 9),
                                  berlin(2026, 3, 10, 9, 15)});
        folder.writeEvent(kHome, {QStringLiteral("dinner"), QStringLiteral("Dinner"), berlin(2026, 3, 10, 19),
                                  berlin(2026, 3, 10, 21)});
    }

    // A test that sets the connection beforehand keeps it, and `watch` then has no effect. Pass
    // false where reloads are counted, so that file changes cannot add their own. The returned
    // reference is valid until the next call.
    CalendarStore& makeStore(bool watch = true) {
        // The old store goes before the new one is built, so two stores do not work on the same
        // connection and defaults at once.
        calendars.reset();
        if (!connection) connection = folder.open(watch);
        calendars = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, time, defaults});
        return *calendars;
    }

    // Waits until the feed has completed `revision` loads.
    bool loaded(qint64 revision) { return test::waitFor([&] { return calendars->feed().revision() >= revision; }); }

    // As a member of the derived fixture it is destroyed before the base class's members,
    // including the connection, clock and defaults it was given.
    std::unique_ptr<CalendarStore> calendars;
};

// ---- construction and access --------------------------------------------------------------

TEST_F(CalendarStoreTest, StartsWithTodayMinus45ToPlus120DaysAndLoadsIt) {
    CalendarStore& store = makeStore();
    // The clock starts at 10:00 on 10 March 2026, yet both bounds are midnights: 45 days back is
    // 24 January and 120 days ahead is 8 July.
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 1, 24), berlin(2026, 7, 8)}));
    EXPECT_EQ(store.reminders().horizon(), berlin(2026, 7, 8));
    EXPECT_EQ(store.access(), CalendarAccess::granted);
    EXPECT_EQ(store.storeGeneration(), 0);
    EXPECT_EQ(store.feed().generation(), 1) << "construction ends with a reload";
    EXPECT_EQ(store.reminders().fetchGeneration(), 1);
    // The generation rises when a load is started and the revision when one is completed, so the
    // first can be checked at once and the second has to be waited for.
    ASSERT_TRUE(loaded(1));
    // Noon is passed on purpose: a moment within the day finds that day's events, although the map
    // is keyed by midnight.
    EXPECT_EQ(titles(store.events(berlin(2026, 3, 10, 12))), (QStringList{QStringLiteral("Standup"), QStringLiteral("Dinner")}));
    EXPECT_EQ(store.feed().eventsByDay().firstKey(), berlin(2026, 3, 10));
}

TEST_F(CalendarStoreTest, WithoutAStoreAccessIsNotDeterminedAndNothingIsRead) {
    connection = test::StoreFolder(test::privateRoot() + QStringLiteral("/none")).open();
    CalendarStore& store = makeStore();
    EXPECT_EQ(store.access(), CalendarAccess::notDetermined);
    EXPECT_TRUE(store.calendarGroups().isEmpty());
    EXPECT_TRUE(store.writableCalendars().isEmpty());
    // Clearing counts as a completed load, so the revision is already 1 without waiting and no
    // read is left running.
    EXPECT_EQ(store.feed().revision(), 1) << "cleared at once";
    EXPECT_FALSE(store.feed().hasTask());
}

TEST_F(CalendarStoreTest, AskingForAccessCreatesTheStoreThenReloads) {
    // The folder does not exist yet; the access request creates it, together with a first calendar
    // named "Calendar".
    connection = test::StoreFolder(test::privateRoot() + QStringLiteral("/new/calendars")).open();
    CalendarStore& store = makeStore();
    QSignalSpy access(&store, &CalendarStore::accessChanged);
    bool done = false;
    store.requestAccess([&] { done = true; });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(store.access(), CalendarAccess::granted);
    EXPECT_EQ(access.count(), 1);
    EXPECT_EQ(identifiers(store.writableCalendars()), QStringList{QStringLiteral("Calendar")});
    EXPECT_TRUE(store.isWritable(QStringLiteral("Calendar")));
    // One load came from construction and one from the granted request.
    EXPECT_EQ(store.feed().generation(), 2);
}

TEST_F(CalendarStoreTest, LostAccessEmptiesCalendarsAndCacheAtTheNextReload) {
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    // With watching off, the store learns of this at the explicit reload. The checks after it do
    // not wait, because the emptying happens within that call.
    folder.loseAccess();
    store.reload();
    EXPECT_EQ(store.access(), CalendarAccess::denied);
    EXPECT_TRUE(store.calendarGroups().isEmpty());
    EXPECT_TRUE(store.writableCalendars().isEmpty());
    EXPECT_TRUE(store.feed().eventsByDay().isEmpty());
    EXPECT_EQ(store.feed().revision(), 2);
    EXPECT_EQ(store.reminders().access(), CalendarAccess::denied);
}

// ---- calendars ------------------------------------------------------------------------------

TEST_F(CalendarStoreTest, GroupsCalendarsByAccountAndListsTheWritableOnesByTitle) {
    folder.collection(QStringLiteral("Project 10"), QStringLiteral("events"));
    folder.collection(QStringLiteral("Project 9"), QStringLiteral("events"));
    folder.collection(QStringLiteral("exchange/Team"), QStringLiteral("events"));
    folder.collection(QStringLiteral("exchange/Shared"), QStringLiteral("events"));
    // Must be set before the store is made, as an unwatched store would not pick it up by itself.
    folder.setReadOnly(QStringLiteral("exchange/Shared"));
    CalendarStore& store = makeStore(false);

    ASSERT_EQ(store.calendarGroups().size(), 2);
    EXPECT_EQ(store.calendarGroups()[0].title, u"exchange");
    EXPECT_EQ(identifiers(store.calendarGroups()[0].calendars),
              (QStringList{QStringLiteral("exchange/Shared"), QStringLiteral("exchange/Team")}));
    EXPECT_EQ(store.calendarGroups()[1].title, u"On My Computer");
    EXPECT_EQ(identifiers(store.calendarGroups()[1].calendars),
              (QStringList{kHome, QStringLiteral("Project 9"), QStringLiteral("Project 10"), kWork}));
    // This list runs across accounts and sorts by title, so "Team" sits between "Project 10" and
    // "Work" although its identifier begins with "exchange/".
    EXPECT_EQ(identifiers(store.writableCalendars()),
              (QStringList{kHome, QStringLiteral("Project 9"), QStringLiteral("Project 10"), QStringLiteral("exchange/Team"),
                           kWork}));
    EXPECT_TRUE(store.isWritable(kWork));
    EXPECT_FALSE(store.isWritable(QStringLiteral("exchange/Shared")));
    // Identifiers are matched with letter case: "work" does not find "Work".
    EXPECT_FALSE(store.isWritable(QStringLiteral("work")));
    EXPECT_EQ(store.writableCalendar(QStringLiteral("exchange/Team"))->title, u"Team");
    EXPECT_FALSE(store.writableCalendar(QStringLiteral("Nowhere")));
}

TEST_F(CalendarStoreTest, ChoicesAreTheWritableCalendarsOfAllOrOfTheCurrentAccount) {
    folder.collection(QStringLiteral("exchange/Team"), QStringLiteral("events"), QStringLiteral("Team &amp; Co"));
    CalendarStore& store = makeStore(false);
    const auto ids = [](const QList<CalendarChoice>& choices) {
        QStringList out;
        for (const CalendarChoice& c : choices) out << c.id;
        return out;
    };
    const QStringList all{kHome, QStringLiteral("exchange/Team"), kWork};
    // With the flag off, the given identifier does not narrow the result, so even an unknown one
    // returns the full list.
    EXPECT_EQ(ids(store.calendarChoices(QStringLiteral("Nowhere"), false)), all);
    EXPECT_EQ(ids(store.calendarChoices(kWork, false)), all);
    EXPECT_EQ(ids(store.calendarChoices(kWork, true)), (QStringList{kHome, kWork}));
    // An unknown identifier has no account to narrow to, so the answer is empty instead of falling
    // back to the full list.
    EXPECT_TRUE(store.calendarChoices(QStringLiteral("Nowhere"), true).isEmpty());
    const QList<CalendarChoice> team = store.calendarChoices(QStringLiteral("exchange/Team"), true);
    ASSERT_EQ(team.size(), 1);
    EXPECT_EQ(team.first().title, u"Team & Co");
    EXPECT_EQ(team.first().sourceTitle, u"exchange");
    // The collection was created without a colour, so the default one is used.
    EXPECT_EQ(team.first().color.rgba(), store::kDefaultCollectionColor);
}

TEST_F(CalendarStoreTest, EveryReloadRewritesTheGroupsButTheWritableListOnlyWhenItChanges) {
    CalendarStore& store = makeStore();
    QSignalSpy groups(&store, &CalendarStore::calendarGroupsChanged);
    QSignalSpy writable(&store, &CalendarStore::writableCalendarsChanged);
    QSignalSpy access(&store, &CalendarStore::accessChanged);
    store.reload();
    store.reload();
    // Listeners to the groups signal must expect it for unchanged content, whereas the writable
    // list and the access state are compared before they are announced.
    EXPECT_EQ(groups.count(), 2);
    EXPECT_EQ(writable.count(), 0);
    EXPECT_EQ(access.count(), 0);
    folder.collection(QStringLiteral("Gym"), QStringLiteral("events"));  // the store reloads on its own
    ASSERT_TRUE(test::waitFor([&] { return writable.count() == 1; }));
    EXPECT_TRUE(store.isWritable(QStringLiteral("Gym")));
    // A lower bound, since creating a collection may be noticed as more than one change.
    EXPECT_GE(store.storeGeneration(), 1);
}

TEST_F(CalendarStoreTest, AReloadRefreshesTheRemindersFirstAndLoadsTheFeedLast) {
    CalendarStore& store = makeStore(false);
    QStringList order;
    // Each entry records the counters at the moment of the signal. "calendars 2 1" means the
    // reminders had already moved to 2 while the feed was still at 1. A listener to the calendars
    // signal therefore sees new reminders but old events.
    QObject::connect(&store.reminders(), &ReminderStore::fetchGenerationChanged, [&] {
        order << QStringLiteral("reminders %1").arg(store.feed().generation());
    });
    QObject::connect(&store, &CalendarStore::calendarGroupsChanged, [&] {
        order << QStringLiteral("calendars %1 %2").arg(store.reminders().fetchGeneration()).arg(store.feed().generation());
    });
    store.reload();
    order << QStringLiteral("feed %1").arg(store.feed().generation());
    EXPECT_EQ(order, (QStringList{QStringLiteral("reminders 1"), QStringLiteral("calendars 2 1"), QStringLiteral("feed 2")}));
}

// ---- hidden calendars ------------------------------------------------------------------------

TEST_F(CalendarStoreTest, HiddenCalendarsAreReadAtStartAndLeftOutOfTheCache) {
    // Has to be stored before the store is made, because the hidden set is taken from the defaults
    // during construction.
    defaults.setValue(prefs::hiddenCalendarIDs, QStringList{kHome});
    CalendarStore& store = makeStore(false);
    EXPECT_EQ(store.hiddenCalendarIDs(), QSet<QString>{kHome});
    ASSERT_TRUE(loaded(1));
    EXPECT_EQ(allTitles(store.feed().eventsByDay()), QStringList{QStringLiteral("Standup")});
    EXPECT_EQ(store.calendarGroups().first().calendars.size(), 2) << "hidden calendars are still listed";
    EXPECT_TRUE(store.isWritable(kHome));
}

TEST_F(CalendarStoreTest, WritingTheSameHiddenSetStillPersistsAndReloads) {
    CalendarStore& store = makeStore(false);
    QSignalSpy hidden(&store, &CalendarStore::hiddenCalendarIDsChanged);
    // The set was empty already, so no change is announced, yet the value is written and a second
    // load starts.
    store.setHiddenCalendarIDs({});
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_TRUE(defaults.hasStoredValue(prefs::hiddenCalendarIDs));
    EXPECT_EQ(store.feed().generation(), 2);
    store.setHiddenCalendarIDs({kWork, QStringLiteral("No such calendar")});
    EXPECT_EQ(hidden.count(), 1);
    // A set has no dependable order, so the identifiers are stored sorted. Those matching no
    // calendar are kept as well.
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenCalendarIDs), (QStringList{QStringLiteral("No such calendar"), kWork}));
}

TEST_F(CalendarStoreTest, HidingTheLastVisibleCalendarEmptiesTheCacheAtOnce) {
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    // With no visible calendar left there is nothing to read: the cache is cleared inside the
    // call, and this counts as revision 2.
    store.setHiddenCalendarIDs({kWork, kHome});
    EXPECT_TRUE(store.feed().eventsByDay().isEmpty());
    EXPECT_EQ(store.feed().revision(), 2);
    EXPECT_FALSE(store.feed().hasTask());
    EXPECT_EQ(store.calendarGroups().first().calendars.size(), 2);

    store.setHiddenCalendarIDs({kWork});
    EXPECT_TRUE(store.feed().hasTask());
    // Revision 3 follows the initial load and the clearing. Waiting for 2 would succeed at once,
    // before "Dinner" is back.
    ASSERT_TRUE(loaded(3));
    EXPECT_EQ(allTitles(store.feed().eventsByDay()), QStringList{QStringLiteral("Dinner")});
}

// ---- the loaded range -----------------------------------------------------------------------

TEST_F(CalendarStoreTest, EnsureLoadedGrowsTheRangeOnlyWhenNeeded) {
    CalendarStore& store = makeStore(false);
    QSignalSpy range(&store, &CalendarStore::loadedRangeChanged);
    store.ensureLoaded({berlin(2026, 3, 1), berlin(2026, 4, 1)});
    EXPECT_EQ(range.count(), 0);
    EXPECT_EQ(store.feed().generation(), 1) << "no reload";

    // The end moves exactly to the requested 18 July, with no extra margin, and the start stays
    // where it was.
    store.ensureLoaded({berlin(2026, 7, 1), berlin(2026, 7, 18)});
    EXPECT_EQ(range.count(), 1);
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 1, 24), berlin(2026, 7, 18)}));
    EXPECT_EQ(store.feed().generation(), 2);
    EXPECT_EQ(store.reminders().horizon(), berlin(2026, 7, 18));

    // This request lies wholly before the loaded start of 24 January. The range stretches over the
    // gap in between, so it remains one continuous interval.
    store.ensureLoaded({berlin(2025, 12, 1), berlin(2026, 1, 1)});
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2025, 12, 1), berlin(2026, 7, 18)}));
    EXPECT_EQ(store.reminders().horizon(), berlin(2026, 7, 18));
}

TEST_F(CalendarStoreTest, ADayChangeReloadsAndKeepsTheComingMonthsCovered) {
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    QSignalSpy range(&store, &CalendarStore::loadedRangeChanged);
    // From 10:00 this lands exactly on midnight. The end moves on to 9 July, 120 days from the new
    // day, but the start stays at 24 January, so days already loaded are not dropped. The store
    // generation stays at 0 because no file changed.
    time.advance(14h);  // to 00:00 on 11 March
    EXPECT_EQ(store.feed().generation(), 2);
    EXPECT_EQ(store.storeGeneration(), 0);
    EXPECT_EQ(range.count(), 1);
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 1, 24), berlin(2026, 7, 9)}));
    EXPECT_EQ(store.reminders().horizon(), berlin(2026, 7, 9));
}

TEST_F(CalendarStoreTest, ADayChangeOverTheSummerTimeChangeCountsCalendarDays) {
    // Clocks go forward on 29 March, so adding 120 times 24 hours to midnight on 28 March would
    // give 01:00 on 26 July. The expected bounds are true midnights.
    time.setNow(berlin(2026, 3, 28, 23, 30));
    CalendarStore& store = makeStore(false);
    ASSERT_EQ(store.loadedRange().end, berlin(2026, 7, 26));
    time.advance(30min);
    EXPECT_EQ(store.dayChanges().today(), (format::CivilDate{2026, 3, 29}));
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 2, 11), berlin(2026, 7, 27)}));
    time.advance(23h);  // the next midnight is 23 hours later
    EXPECT_EQ(store.loadedRange().end, berlin(2026, 7, 28));
    // One load from construction and one for each of the two midnights passed.
    EXPECT_EQ(store.feed().generation(), 3);
}

TEST_F(CalendarStoreTest, AZoneChangeFilesTheEventsByTheNewZonesDays) {
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    // The date is the same, but London's midnight is 01:00 in Berlin. The cached day keys no
    // longer fit, so a reload is needed even without a change of date.
    time.changeTimeZone("Europe/London");  // 09:00 in London, the same day
    EXPECT_EQ(store.feed().generation(), 2);
    EXPECT_EQ(store.storeGeneration(), 0);
    ASSERT_TRUE(loaded(2));
    const QTimeZone london("Europe/London");
    EXPECT_EQ(store.feed().eventsByDay().firstKey(), QDateTime(QDate(2026, 3, 10), QTime(0, 0), london));
    EXPECT_EQ(titles(store.events(time.now())), (QStringList{QStringLiteral("Standup"), QStringLiteral("Dinner")}));
}

TEST_F(CalendarStoreTest, AfterMonthsOfRunningTheComingEventsAreStillRead) {
    folder.writeEvent(kWork, {QStringLiteral("far"), QStringLiteral("Far ahead"), berlin(2026, 7, 13, 9),
                              berlin(2026, 7, 13, 10)});
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    EXPECT_TRUE(store.events(berlin(2026, 7, 13)).isEmpty()) << "outside the first range";
    // Each step crosses one midnight. On 20 March the range reaches 18 July and so takes in the
    // event of 13 July, which the first range, ending on 8 July, left out.
    for (int day = 0; day < 10; ++day) time.advance(24h);
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 1, 24), berlin(2026, 7, 18)}));
    // Waits for the event and not for a revision, because reloads in quick succession may overtake
    // one another and the number completed is not fixed.
    ASSERT_TRUE(test::waitFor([&] { return !store.events(berlin(2026, 7, 13)).isEmpty(); }));
    EXPECT_EQ(titles(store.events(berlin(2026, 7, 13))), QStringList{QStringLiteral("Far ahead")});
}

// ---- store changes and overtaken reads -----------------------------------------------------

TEST_F(CalendarStoreTest, AChangeByAnotherProgramCountsAndReloads) {
    CalendarStore& store = makeStore();
    ASSERT_TRUE(loaded(1));
    folder.writeEvent(kHome, {QStringLiteral("gym"), QStringLiteral("Gym"), berlin(2026, 3, 12, 18), berlin(2026, 3, 12, 19)});
    ASSERT_TRUE(test::waitFor([&] { return !store.events(berlin(2026, 3, 12)).isEmpty(); }));
    EXPECT_EQ(store.storeGeneration(), 1);
    EXPECT_EQ(titles(store.events(berlin(2026, 3, 12))), QStringList{QStringLiteral("Gym")});
    // A change in the files reloads the same range; growing it is left to day changes and explicit
    // requests.
    EXPECT_EQ(store.loadedRange(), (format::DateInterval{berlin(2026, 1, 24), berlin(2026, 7, 8)}));
}

// The store root removed with everything in it and copied back later, as
// a user restoring a backup does: the events, the calendars offered for new
// events and the reminders go with it and come back without a restart, and
// a new event lands in the calendar that came back.
TEST_F(CalendarStoreTest, AStoreRootThatGoesAndComesBackIsReadAgain) {
    folder.writeTodo(QStringLiteral("Reminders"), {QStringLiteral("rent"), QStringLiteral("Pay rent"), berlin(2026, 3, 12, 9)});
    CalendarStore& store = makeStore();
    ASSERT_TRUE(loaded(1));
    // Reminders are fetched separately from the feed, so a finished event load does not mean that
    // they have arrived.
    ASSERT_TRUE(test::waitFor([&] { return !store.reminders().fetched().isEmpty(); }));
    const QString backup = test::privateRoot() + QStringLiteral("/backup");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder.root(), backup}), 0);

    ASSERT_TRUE(QDir(folder.root()).removeRecursively());
    // A missing root reads as not determined, unlike a folder that can no longer be accessed,
    // which reads as denied.
    ASSERT_TRUE(test::waitFor([&] { return store.access() == CalendarAccess::notDetermined; }));
    // Calendars, events and reminders are refreshed at different moments, hence the separate
    // waits.
    ASSERT_TRUE(test::waitFor([&] { return store.feed().eventsByDay().isEmpty(); }));
    EXPECT_TRUE(store.writableCalendars().isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return store.reminders().fetched().isEmpty(); }));

    // The root must be gone by now: given an existing target folder, cp would place the copy
    // inside it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), backup, folder.root()}), 0);
    ASSERT_TRUE(test::waitFor([&] { return store.access() == CalendarAccess::granted; }));
    // Waits for both events, as the restored folder may be read while it is still being copied.
    ASSERT_TRUE(test::waitFor([&] { return store.events(berlin(2026, 3, 10)).size() == 2; }));
    EXPECT_EQ(titles(store.events(berlin(2026, 3, 10))), (QStringList{QStringLiteral("Standup"), QStringLiteral("Dinner")}));
    EXPECT_EQ(identifiers(store.writableCalendars()), (QStringList{kHome, kWork}));
    ASSERT_TRUE(test::waitFor([&] { return store.reminders().fetched().size() == 1; }));
    EXPECT_EQ(store.reminders().fetched().first().title, u"Pay rent");

    EventDraft draft;
    draft.title = QStringLiteral("Lunch");
    draft.start = berlin(2026, 3, 13, 13);
    draft.end = berlin(2026, 3, 13, 14);
    draft.calendarID = kWork;
    const CalendarResult<AgendaEvent> added = store.addEvent(draft);
    // The error is looked up just when the assertion fails, so error() is not called on a result
    // that holds a value.
    ASSERT_TRUE(added.has_value()) << errorDescription(added.error()).toStdString();
    EXPECT_EQ(added->calendarID(), kWork);
    ASSERT_TRUE(test::waitFor([&] { return !store.events(berlin(2026, 3, 13)).isEmpty(); }));

    // The folders that came back are followed like the first ones.
    folder.writeEvent(kHome, {QStringLiteral("gym"), QStringLiteral("Gym"), berlin(2026, 3, 12, 18), berlin(2026, 3, 12, 19)});
    ASSERT_TRUE(test::waitFor([&] { return !store.events(berlin(2026, 3, 12)).isEmpty(); }));
}

TEST_F(CalendarStoreTest, AReadOvertakenByANewerOneIsDroppedWhenItArrivesLate) {
    folder.writeEvent(kWork, {QStringLiteral("far"), QStringLiteral("Far ahead"), berlin(2026, 7, 13, 9),
                              berlin(2026, 7, 13, 10)});
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    // Created after the first load, so it counts later publications alone.
    QSignalSpy maps(&store.feed(), &EventFeed::eventsByDayChanged);
    {
        // The next read is held after it has built its whole result.
        ReadGate gate(store.reader(), EventReader::ReadStep::Grouped);
        store.reload();
        ASSERT_TRUE(gate.waitUntilHeld());
        // Asks past 8 July, which starts a newer load while the older result is complete but held
        // back. The event on 13 July lies outside the older range, so its presence at the end
        // shows which result was kept.
        store.ensureLoaded({berlin(2026, 7, 1), berlin(2026, 7, 31)});  // a newer read
        gate.open();
        ASSERT_TRUE(loaded(2));
    }
    // Gives the late result time to arrive; without this pause the test could pass before the
    // result had a chance to do harm.
    test::settle(100);
    EXPECT_EQ(store.feed().revision(), 2) << "the late result does not count";
    EXPECT_EQ(maps.count(), 1);
    EXPECT_EQ(titles(store.events(berlin(2026, 7, 13))), QStringList{QStringLiteral("Far ahead")});
}

TEST_F(CalendarStoreTest, AFileWrittenWhileAReadRunsIsSeenAndNothingStaleIsKept) {
    CalendarStore& store = makeStore();
    ASSERT_TRUE(loaded(1));
    QSignalSpy maps(&store.feed(), &EventFeed::eventsByDayChanged);
    {
        // The next read has queried the store and is held before its second
        // check; meanwhile another program writes a file.
        ReadGate gate(store.reader(), EventReader::ReadStep::Fetched);
        store.reload();
        ASSERT_TRUE(gate.waitUntilHeld());
        folder.writeEvent(kWork, {QStringLiteral("review"), QStringLiteral("Review"), berlin(2026, 3, 10, 14),
                                  berlin(2026, 3, 10, 15)});
        // The change has to be noticed while the read is still held. Opening the gate sooner could
        // let that read finish before there was anything to overtake it.
        ASSERT_TRUE(test::waitFor([&] { return store.storeGeneration() == 1; }));
        gate.open();
        ASSERT_TRUE(loaded(2));
    }
    test::settle(100);
    EXPECT_EQ(store.feed().revision(), 2);
    // The read before the change and the reload after it lead to a single publication, and that
    // one includes "Review" in its place between the other two by start time.
    EXPECT_EQ(maps.count(), 1);
    EXPECT_EQ(titles(store.events(berlin(2026, 3, 10))),
              (QStringList{QStringLiteral("Standup"), QStringLiteral("Review"), QStringLiteral("Dinner")}));
}

TEST_F(CalendarStoreTest, AnEventAddedWithKhalAppearsWithoutARestart) {
    if (!test::CompatTools::khalInstalled()) GTEST_SKIP() << "khal is not installed";
    CalendarStore& store = makeStore();
    ASSERT_TRUE(loaded(1));
    test::CompatTools tools;
    // Gives khal its own name, "work", for the folder, while the store goes on identifying that
    // calendar by the folder name "Work".
    tools.addCalendar(QStringLiteral("work"), folder.root() + u'/' + kWork);
    const test::ToolRun run = tools.runKhal({QStringLiteral("new"), QStringLiteral("-a"), QStringLiteral("work"),
                                             QStringLiteral("2026-03-11"), QStringLiteral("10:00"), QStringLiteral("11:00"),
                                             QStringLiteral("Planning")});
    ASSERT_TRUE(run.ok()) << run.err.toStdString();
    ASSERT_TRUE(test::waitFor([&] { return !store.events(berlin(2026, 3, 11)).isEmpty(); }));
    const AgendaEvent planning = store.events(berlin(2026, 3, 11)).first();
    EXPECT_EQ(planning.title(), u"Planning");
    EXPECT_EQ(planning.start, berlin(2026, 3, 11, 10));
    EXPECT_EQ(planning.end, berlin(2026, 3, 11, 11));
    EXPECT_EQ(planning.calendarID(), kWork);
    // How many changes khal's way of writing the file adds up to is left open.
    EXPECT_GE(store.storeGeneration(), 1);
}

TEST_F(CalendarStoreTest, TheUsersOwnAddressesReachTheReadersConnection) {
    folder.writeEvent(kWork, {QStringLiteral("invite"), QStringLiteral("Invitation"), berlin(2026, 3, 10, 10, 5),
                              berlin(2026, 3, 10, 11), false,
                              QStringLiteral("ORGANIZER;CN=Ann:mailto:ann@example.com\r\n"
                                             "ATTENDEE;CN=Me;PARTSTAT=DECLINED:mailto:me@example.com\r\n")});
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    // At 10:00 the invitation starting at 10:05 already counts as current. Its refusal has no
    // effect yet, as the store does not know which attendee is the user.
    EXPECT_EQ(titles(store.currentEvents(time.now())), QStringList{QStringLiteral("Invitation")});
    // Setting the addresses starts a new load, since the answer is worked out while reading. The
    // upper-case spelling also shows that letter case is ignored.
    store.setOwnEmailAddresses({QStringLiteral("ME@example.com")});
    ASSERT_TRUE(loaded(2));
    // Index 1 is the invitation, after "Standup" at 09:00. A declined event stays in the day's
    // list but drops out of the current ones.
    EXPECT_TRUE(store.events(time.now()).at(1).isDeclinedByMe());
    EXPECT_TRUE(store.currentEvents(time.now()).isEmpty());
}

// ---- the agenda ----------------------------------------------------------------------------------

TEST_F(CalendarStoreTest, TheAgendaDaysTakeRemindersOnlyWhenAsked) {
    folder.writeTodo(QStringLiteral("Reminders"), {QStringLiteral("rent"), QStringLiteral("Pay rent"), berlin(2026, 3, 12, 9)});
    CalendarStore& store = makeStore(false);
    ASSERT_TRUE(loaded(1));
    ASSERT_TRUE(test::waitFor([&] { return !store.reminders().remindersByDay().isEmpty(); }));
    const format::DateInterval march{berlin(2026, 3, 1), berlin(2026, 3, 31)};

    const QList<AgendaDay> withReminders = store.days(march, {berlin(2026, 3, 10, 10)}, true);
    // Two days come back for the whole month: days with nothing on them are left out.
    ASSERT_EQ(withReminders.size(), 2);
    EXPECT_EQ(withReminders[0].date, berlin(2026, 3, 10));
    EXPECT_EQ(titles(withReminders[0].timedList()), (QStringList{QStringLiteral("Standup"), QStringLiteral("Dinner")}));
    EXPECT_EQ(withReminders[1].date, berlin(2026, 3, 12));
    EXPECT_EQ(withReminders[1].reminders.first().title, u"Pay rent");

    const QList<AgendaDay> without = store.days(march, {berlin(2026, 3, 10, 10)}, false);
    // 12 March held just the reminder, so without reminders the day itself disappears.
    ASSERT_EQ(without.size(), 1);
    EXPECT_TRUE(without[0].reminders.isEmpty());

    // At 10:00 "Standup" has ended at 09:15, so "Dinner" at 19:00 is next and nothing is current.
    EXPECT_EQ(store.nextEvent(time.now())->title(), u"Dinner");
    EXPECT_TRUE(store.currentEvents(time.now()).isEmpty());
    EXPECT_TRUE(store.joinableMeetings(time.now()).isEmpty());
}

TEST_F(CalendarStoreTest, AFailedAccessRequestIsLogged) {
    // A root that is a link to a folder that does not exist: there is no
    // store yet, and none can be made through the link.
    connection = test::StoreFolder(test::unreachableRoot()).open();
    CalendarStore& store = makeStore();
    ASSERT_EQ(store.access(), CalendarAccess::notDetermined);
    // Starts capturing after construction, so the expected list holds the messages of the request
    // alone.
    log::LogCapture logs;
    bool done = false;
    store.requestAccess([&] { done = true; });
    // The callback runs on failure too, so a caller waiting for it is not left hanging.
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    // The log names the failure but masks its detail, which keeps text such as a path in the
    // user's home out of it.
    EXPECT_EQ(logs.messages(QStringLiteral("Calendar")), QStringList{QStringLiteral("Calendar access request failed: <private>")});
    EXPECT_EQ(store.access(), CalendarAccess::notDetermined) << "read again from the store";
    // The second load shows that a failed request also ends in a reload.
    EXPECT_EQ(store.feed().generation(), 2);
}

}  // namespace
}  // namespace quillet
