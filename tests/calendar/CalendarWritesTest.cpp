// The calendar store's event writes on a real folder, each read back
// through the store and through khal: additions from drafts, duplicates,
// deletions of occurrences and series, the undo and redo of an addition,
// the calendar of new events, and the calendar application's link.

#include "calendar/CalendarStore.h"

#include "calendar/CalendarWriteFixture.h"
#include "calendar/MeetingLink.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/StoreFolder.h"
#include "platform/store/support/CompatTools.h"
#include "platform/workspace/Launcher.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace quillet {
namespace {

using test::berlin;
using test::KhalEvent;

using test::kHome;
using test::kSubscribed;
using test::kWork;

// Tests put their raw items into the folder, call makeStore, and then act and read back. The
// connection is opened by makeStore, so agendaOf and direct reads through it must come after that
// call. SetUp has already made the calendars and told khal about the two writable ones.
class CalendarWritesTest : public test::CalendarWriteFixture {};

// One hour on Friday 13 March, with no calendar chosen, so addEvent has to pick the default one.
// Tests that need a certain calendar set calendarID on their own copy. The title, start and alert
// are repeated as literals in the checks below, so a change here must be carried over there.
EventDraft lunchDraft() {
    EventDraft draft;
    draft.title = QStringLiteral("Lunch");
    draft.start = berlin(2026, 3, 13, 13);
    draft.end = berlin(2026, 3, 13, 14);
    draft.location = QStringLiteral("Café Blau");
    draft.alertMinutesBefore = 15;
    return draft;
}

// ---- additions ---------------------------------------------------------------------------

TEST_F(CalendarWritesTest, AddsAnEventFromADraftWithItsAlert) {
    QUILLET_REQUIRE_KHAL();
    CalendarStore& store = makeStore();
    const CalendarResult<AgendaEvent> added = store.addEvent(lunchDraft());
    ASSERT_TRUE(added.has_value()) << errorDescription(added.error()).toStdString();
    EXPECT_EQ(added->title(), u"Lunch");
    EXPECT_EQ(added->start, berlin(2026, 3, 13, 13));
    EXPECT_EQ(added->end, berlin(2026, 3, 13, 14));
    EXPECT_EQ(added->location(), QStringLiteral("Café Blau"));
    EXPECT_EQ(added->calendarID(), kHome) << "the store's default: the first writable calendar";

    // The returned value could differ from what reached the disk. Resetting the connection makes
    // the next lookup read the stored event afresh.
    connection->reset();
    const std::optional<store::StoreEvent> stored = store.ekEvent(*added);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->alarms().size(), 1u);
    // Fifteen minutes before the start is stored as a negative offset in seconds: -15 × 60 = -900.
    EXPECT_EQ(stored->alarms().front().relativeOffset, -900);
    EXPECT_TRUE(stored->alarms().front().isRelative());

    // Naming one calendar also proves where the event went: khal would list nothing under "home"
    // if the store had written it to "Work". These are the lower-case names that SetUp gave khal,
    // not the folder names.
    const QList<KhalEvent> listed = khal({QStringLiteral("home")});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front().title, u"Lunch");
    EXPECT_EQ(listed.front().start, u"2026-03-13T13:00");
    EXPECT_EQ(listed.front().end, u"2026-03-13T14:00");
}

TEST_F(CalendarWritesTest, AnAllDayDraftCoversItsDaysInKhal) {
    QUILLET_REQUIRE_KHAL();
    CalendarStore& store = makeStore();
    EventDraft draft;
    draft.title = QStringLiteral("Trip");
    // Both ends of an all-day draft are midnights, and the end names the last day itself, not the
    // day after it. The 13th to the 14th is therefore a trip of two days.
    draft.start = berlin(2026, 3, 13);
    draft.end = berlin(2026, 3, 14);  // the start of the last day
    draft.isAllDay = true;
    draft.calendarID = kWork;
    const CalendarResult<AgendaEvent> added = store.addEvent(draft);
    ASSERT_TRUE(added.has_value());
    EXPECT_TRUE(added->isAllDay());
    EXPECT_EQ(added->start, berlin(2026, 3, 13));
    // Read back, the end is the last second of the last day, so the 14th is covered to 23:59:59.
    // Khal states the same end as the plain date 2026-03-14.
    EXPECT_EQ(added->end, berlin(2026, 3, 14, 23, 59, 59));
    const QList<KhalEvent> listed = khal({QStringLiteral("work")});
    ASSERT_EQ(listed.size(), 1);
    // An event identifier has the form calendar/uid. Taking everything after the first slash gives
    // the bare uid that khal reports.
    EXPECT_EQ(listed.front(), (KhalEvent{QStringLiteral("2026-03-13"), QStringLiteral("2026-03-14"), true,
                                         added->eventIdentifier().section(u'/', 1), QStringLiteral("Trip")}));
}

TEST_F(CalendarWritesTest, ADraftsCalendarMustStillBeWritable) {
    CalendarStore& store = makeStore();
    EventDraft draft = lunchDraft();
    // One name belongs to no calendar, the other to a calendar that exists but is read-only. Both
    // must give the same destination error; falling back to the default would put the event
    // somewhere the user did not choose.
    for (const QString& id : {QStringLiteral("Deleted"), kSubscribed}) {
        draft.calendarID = id;
        const CalendarResult<AgendaEvent> added = store.addEvent(draft);
        ASSERT_FALSE(added.has_value()) << id.toStdString();
        EXPECT_TRUE(std::holds_alternative<DestinationError>(added.error()));
        EXPECT_EQ(errorDescription(added.error()), u"The chosen calendar or list is no longer available.");
    }
    // The range takes in the draft's day, 13 March, so an event saved in any calendar despite the
    // error would show up here.
    EXPECT_TRUE(connection->events({berlin(2026, 3, 1), berlin(2026, 4, 1), std::nullopt}).empty()) << "nothing saved";
    draft.calendarID = kWork;
    ASSERT_TRUE(store.addEvent(draft).has_value());
    // The same draft succeeds once its calendar is writable, which shows that the calendar was the
    // sole reason for the two failures. The save is asserted first because front() needs a
    // non-empty list.
    EXPECT_EQ(connection->events({berlin(2026, 3, 1), berlin(2026, 4, 1), std::nullopt}).front().calendarIdentifier(),
              kWork);
}

TEST_F(CalendarWritesTest, TheDefaultCalendarFollowsThePreferenceWhenItIsWritable) {
    CalendarStore& store = makeStore();
    // With no preference set, the default is "Home", although SetUp creates "Work" before it.
    EXPECT_EQ(store.defaultCalendar()->identifier, kHome);
    // The store is not rebuilt after the preference changes, so defaultCalendar must look the
    // preference up on each call instead of keeping the first answer.
    defaults.setValue(prefs::defaultCalendarID, kWork);
    EXPECT_EQ(store.defaultCalendar()->identifier, kWork);
    const CalendarResult<AgendaEvent> added = store.addEvent(lunchDraft());
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->calendarID(), kWork);
    // A preference that names a read-only or an unknown calendar is passed over and the default is
    // "Home" again. This is gentler than a draft's own calendarID, which fails in the same
    // situation: a preference is a general wish, a draft's calendar an explicit choice.
    for (const QString& id : {kSubscribed, QStringLiteral("Nowhere"), QString()}) {
        defaults.setValue(prefs::defaultCalendarID, id);
        EXPECT_EQ(store.defaultCalendar()->identifier, kHome) << id.toStdString();
    }
}

// A bare value is enough here, since resolveCalendar is static and works on the list it is given,
// without a folder or a connection.
store::StoreCalendar calendarNamed(const QString& identifier) {
    store::StoreCalendar calendar;
    calendar.identifier = identifier;
    calendar.writable = true;
    return calendar;
}

TEST_F(CalendarWritesTest, ResolvingACalendar) {
    const QList<store::StoreCalendar> calendars{calendarNamed(kWork), calendarNamed(kHome)};
    // The fallback is deliberately absent from the list. Getting "Fallback" back therefore proves
    // that it came from the third argument and not from a search of the list.
    const store::StoreCalendar fallback = calendarNamed(QStringLiteral("Fallback"));
    EXPECT_EQ(CalendarStore::resolveCalendar(kHome, calendars, fallback)->identifier, kHome);
    EXPECT_FALSE(CalendarStore::resolveCalendar(QStringLiteral("Gone"), calendars, fallback).has_value())
        << "a named calendar never falls back";
    EXPECT_EQ(CalendarStore::resolveCalendar(std::nullopt, calendars, fallback)->identifier, u"Fallback");
    // With neither a name nor a fallback the answer is empty; the first calendar of the list is
    // not taken instead.
    EXPECT_FALSE(CalendarStore::resolveCalendar(std::nullopt, calendars, std::nullopt).has_value());
}

// ---- duplicates ------------------------------------------------------------------------------

TEST_F(CalendarWritesTest, DuplicatingAnOccurrenceMakesASingleCopy) {
    QUILLET_REQUIRE_KHAL();
    writeWeekly(kWork, QStringLiteral("standup"));
    CalendarStore& store = makeStore();
    // The second of the five Tuesdays is used, so a copy that took its start from the series would
    // land on 3 March and be noticed.
    const AgendaEvent second = agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 10, 9));
    const CalendarResult<store::StoreEvent> copy = store.duplicate(second);
    ASSERT_TRUE(copy.has_value()) << errorDescription(copy.error()).toStdString();
    // The copy stands alone: it takes the time of the chosen occurrence but neither the rule nor
    // any guests. Had it kept the rule, khal would list further Tuesdays twice.
    EXPECT_FALSE(copy->hasRecurrenceRules());
    EXPECT_FALSE(copy->hasAttendees());
    EXPECT_EQ(copy->calendarIdentifier(), kWork);
    EXPECT_EQ(copy->start(), berlin(2026, 3, 10, 9));
    EXPECT_NE(copy->eventIdentifier(), second.eventIdentifier());

    const QList<KhalEvent> listed = khal({QStringLiteral("work")});
    // Six starts: the five of the series and the copy, which makes 10 March appear twice. The 31st
    // still reads 09:00 although summer time began on the 29th, because the series is kept in
    // Berlin time.
    EXPECT_EQ(starts(listed), (QStringList{QStringLiteral("2026-03-03T09:00"), QStringLiteral("2026-03-10T09:00"),
                                           QStringLiteral("2026-03-10T09:00"), QStringLiteral("2026-03-17T09:00"),
                                           QStringLiteral("2026-03-24T09:00"), QStringLiteral("2026-03-31T09:00")}));
}

TEST_F(CalendarWritesTest, DuplicatingFailsForAReadOnlyOrAGoneEvent) {
    // The item is written as a raw file, past the store, so the read-only calendar has something
    // to duplicate. A copy goes into the calendar of its source, which is why a read-only source
    // fails with the destination error.
    writeWeekly(kSubscribed, QStringLiteral("feed"));
    writeWeekly(kWork, QStringLiteral("standup"));
    CalendarStore& store = makeStore();
    const CalendarResult<store::StoreEvent> readOnly = store.duplicate(agendaOf(kSubscribed, QStringLiteral("feed"), berlin(2026, 3, 3, 9)));
    ASSERT_FALSE(readOnly.has_value());
    EXPECT_EQ(errorDescription(readOnly.error()), u"The chosen calendar or list is no longer available.");

    // The agenda value is taken while the item still exists and then goes stale when the file is
    // removed. The reset lets the connection see the removal at once, without waiting for a change
    // notice.
    const AgendaEvent standup = agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 3, 9));
    folder.remove(kWork, QStringLiteral("standup"));
    connection->reset();
    const CalendarResult<store::StoreEvent> gone = store.duplicate(standup);
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(errorDescription(gone.error()), u"It has been deleted or changed elsewhere.");
}

// ---- deletions -------------------------------------------------------------------------------------

TEST_F(CalendarWritesTest, DeletingOneOccurrenceThenTheFutureOnes) {
    QUILLET_REQUIRE_KHAL();
    writeWeekly(kWork, QStringLiteral("standup"));
    CalendarStore& store = makeStore();
    // Of the starts on 3, 10, 17, 24 and 31 March, this takes out the 17th and leaves the later
    // ones in place. Each deletion below gets its occurrence through agendaOf again, because the
    // one before it has changed the stored item.
    ASSERT_TRUE(store.deleteEvent(agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 17, 9)),
                                  store::Span::ThisEvent).has_value());
    EXPECT_EQ(starts(khal()), (QStringList{QStringLiteral("2026-03-03T09:00"), QStringLiteral("2026-03-10T09:00"),
                                           QStringLiteral("2026-03-24T09:00"), QStringLiteral("2026-03-31T09:00")}));
    // Deleting from the 24th on removes the 24th and the 31st. The gap on the 17th must stay:
    // ending the series earlier may not bring a deleted occurrence back.
    ASSERT_TRUE(store.deleteEvent(agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9)),
                                  store::Span::FutureEvents).has_value());
    EXPECT_EQ(starts(khal()), (QStringList{QStringLiteral("2026-03-03T09:00"), QStringLiteral("2026-03-10T09:00")}));
    // Starting from the first occurrence leaves nothing of the series. The file itself must then
    // go, as an item without occurrences would linger unseen in the folder.
    ASSERT_TRUE(store.deleteEvent(agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 3, 9)),
                                  store::Span::FutureEvents).has_value());
    EXPECT_TRUE(khal().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.root() + QStringLiteral("/Work/standup.ics"))) << "the whole item went";
}

TEST_F(CalendarWritesTest, DeletingAGoneOccurrenceSaysSo) {
    writeWeekly(kWork, QStringLiteral("standup"));
    CalendarStore& store = makeStore();
    const AgendaEvent third = agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 17, 9));
    ASSERT_TRUE(store.deleteEvent(third, store::Span::ThisEvent).has_value());
    // The same value is passed again on purpose. The series still exists, so finding its uid is
    // not enough: the store has to check that this occurrence is still part of it.
    const CalendarResult<void> again = store.deleteEvent(third, store::Span::ThisEvent);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(errorDescription(again.error()), u"It has been deleted or changed elsewhere.");
    // Looking up the deleted occurrence gives nothing, while its neighbour a week later is still
    // found under the same uid.
    EXPECT_FALSE(store.ekEvent(third));
    EXPECT_TRUE(store.ekEvent(agendaOf(kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9))));
}

// ---- undo and redo of an addition --------------------------------------------------------------

TEST_F(CalendarWritesTest, UndoRemovesAnUnchangedAdditionAndRedoSavesItAgain) {
    QUILLET_REQUIRE_KHAL();
    CalendarStore& store = makeStore();
    const CalendarResult<AgendaEvent> added = store.addEvent(lunchDraft());
    ASSERT_TRUE(added.has_value());
    // What the undo keeps for a redo: a copy with the calendar set.
    const std::optional<store::StoreEvent> stored = connection->event(added->eventIdentifier());
    ASSERT_TRUE(stored);
    // The copy must be taken before the removal, while there is still a stored event to copy. It
    // has to carry everything a redo needs, here the location and the alert checked at the end.
    store::StoreEvent copy = CalendarStore::copyEvent(*stored);
    copy.setCalendarIdentifier(stored->calendarIdentifier());

    // The identifier finds the event; the title and start say what it looked like when it was
    // added. Only if they still match may the undo delete it.
    const CalendarResult<bool> removed =
        store.removeEventIfUnchanged(added->eventIdentifier(), added->title(), added->start);
    ASSERT_TRUE(removed.has_value());
    // The outcome has two levels: an error means that the removal failed, while the bool says
    // whether an event was removed. A second undo is therefore no error; it reports false because
    // nothing is left to remove.
    EXPECT_TRUE(*removed);
    EXPECT_TRUE(khal().isEmpty());
    EXPECT_FALSE(*store.removeEventIfUnchanged(added->eventIdentifier(), added->title(), added->start)) << "gone";

    const CalendarResult<store::StoreEvent> redone = store.save(copy);
    ASSERT_TRUE(redone.has_value());
    // The redo does not revive the old identifier. Whoever undoes the addition a second time must
    // use the identifier returned by this save, since the earlier one no longer finds anything.
    EXPECT_NE(redone->eventIdentifier(), added->eventIdentifier()) << "a new item";
    EXPECT_EQ(redone->locationText(), u"Café Blau");
    ASSERT_EQ(redone->alarms().size(), 1u);
    EXPECT_EQ(redone->alarms().front().relativeOffset, -900);
    const QList<KhalEvent> listed = khal();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front().start, u"2026-03-13T13:00");
}

TEST_F(CalendarWritesTest, UndoKeepsAnAdditionChangedElsewhere) {
    // Each row differs from the lunch draft in one respect. The guest and repeat rows keep the
    // title and start, so comparing those two alone would miss them: an event that has gained
    // guests or a rule must be kept as well.
    const struct {
        const char* name;
        QString summary;
        QDateTime start;
        QString extra;
    } cases[] = {
        {"title", QStringLiteral("Long lunch"), berlin(2026, 3, 13, 13), {}},
        {"start", QStringLiteral("Lunch"), berlin(2026, 3, 13, 12), {}},
        {"guest", QStringLiteral("Lunch"), berlin(2026, 3, 13, 13),
         QStringLiteral("ATTENDEE;CN=Ann:mailto:ann@example.com\r\n")},
        {"repeat", QStringLiteral("Lunch"), berlin(2026, 3, 13, 13), QStringLiteral("RRULE:FREQ=DAILY;COUNT=2\r\n")},
    };
    CalendarStore& store = makeStore();
    for (const auto& c : cases) {
        const CalendarResult<AgendaEvent> added = store.addEvent(lunchDraft());
        ASSERT_TRUE(added.has_value());
        // The uid is reused so that the rewrite replaces the stored item instead of adding a
        // second one beside it.
        const QString uid = added->eventIdentifier().section(u'/', 1);
        // Another program rewrites the file just before the undo, before
        // any change notice has arrived.
        test::writeRawItem(folder, added->calendarID(), uid, test::vevent(uid, c.summary, c.start, c.extra));
        // The arguments describe the event as it was added, not as it now is in the file. The call
        // must compare them with the file's present content; relying on what the store last read
        // would delete the other program's change.
        const CalendarResult<bool> removed =
            store.removeEventIfUnchanged(added->eventIdentifier(), QStringLiteral("Lunch"), berlin(2026, 3, 13, 13));
        ASSERT_TRUE(removed.has_value()) << c.name;
        // Keeping a changed event is a normal outcome, so the call succeeds with false. The event
        // must also still be found afterwards.
        EXPECT_FALSE(*removed) << c.name;
        EXPECT_TRUE(connection->event(added->eventIdentifier()).has_value()) << c.name;
    }
}

// ---- the calendar application ---------------------------------------------------------------

AgendaEvent linkedEvent(const QString& identifier, bool recurring, bool allDay, const QDateTime& occurrence) {
    // Builds the value by hand, without a store: calendarURL and showInCalendar are static and
    // need nothing but these fields. Start and occurrence date are equal, as for an occurrence
    // that was never moved.
    AgendaEvent event;
    event.mutableDetails().calendarItemIdentifier = identifier;
    event.mutableDetails().eventIdentifier = identifier;
    event.mutableDetails().isRecurring = recurring;
    event.mutableDetails().isAllDay = allDay;
    event.start = occurrence;
    event.occurrenceDate = occurrence;
    return event;
}

TEST(CalendarLink, NamesTheOccurrenceOfARepeatingEvent) {
    const QTimeZone berlinZone("Europe/Berlin");
    // A repeating event puts its occurrence in the link as a UTC stamp: 09:30 in Berlin in March
    // is 08:30Z. An all-day one keeps its local date with a zero time; converting midnight would
    // give 23:00Z on 4 March, the wrong day. A single event has no stamp. In the identifier the
    // slash stays, while "?" and "#" are encoded, since they would otherwise begin the query and
    // the fragment.
    const struct {
        const char* name;
        AgendaEvent event;
        const char* link;
    } cases[] = {
        {"timed", linkedEvent(QStringLiteral("Work/ABC"), true, false, berlin(2026, 3, 5, 9, 30)),
         "ical://ekevent/20260305T083000Z/Work/ABC?method=show&options=more"},
        {"allDay", linkedEvent(QStringLiteral("Work/ABC"), true, true, berlin(2026, 3, 5)),
         "ical://ekevent/20260305T000000Z/Work/ABC?method=show&options=more"},
        {"single", linkedEvent(QStringLiteral("Work/ABC"), false, false, berlin(2026, 3, 5, 9, 30)),
         "ical://ekevent/Work/ABC?method=show&options=more"},
        {"encoded", linkedEvent(QStringLiteral("Büro/a b?c#d"), false, false, berlin(2026, 3, 5, 9, 30)),
         "ical://ekevent/B%C3%BCro/a%20b%3Fc%23d?method=show&options=more"},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> link = CalendarStore::calendarURL(c.event, berlinZone);
        ASSERT_TRUE(link) << c.name;
        // The fully encoded form is compared because the default text of a URL may show some
        // escapes decoded, which would hide a missing one.
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromUtf8(c.link)) << c.name;
    }
    EXPECT_FALSE(CalendarStore::calendarURL(linkedEvent(QString(), true, false, berlin(2026, 3, 5)), berlinZone));
}

// Needs no calendar folder. The calls under test are static, and what they would have launched is
// read from `capture`.
class CalendarApp : public testing::Test {
protected:
    // The test harness already points XDG_DATA_DIRS and XDG_CONFIG_DIRS at
    // private folders: a made-up desktop with none of the machine's own
    // applications.
    workspace::LaunchCapture capture;
};

TEST_F(CalendarApp, ShowingAnEventOpensTheCalendarApplicationAndNothingElse) {
    const AgendaEvent event = linkedEvent(QStringLiteral("Work/ABC"), true, false, berlin(2026, 3, 5, 9, 30));
    CalendarStore::showInCalendar(event);
    CalendarStore::openCalendarApp();
    EXPECT_TRUE(capture.requests().empty()) << "no application: nothing opens";

    // Applications of the user live under XDG_DATA_HOME/applications. The entry counts as a
    // calendar application because it lists text/calendar among its types.
    const QString dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile file(dir + QStringLiteral("/org.example.Planner.desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Planner\nExec=/usr/bin/true --planner %U\n"
               "MimeType=text/calendar;\n");
    // Closing writes out buffered data; the entry must be complete on disk before the next call
    // looks for applications.
    file.close();
    // The second event has no identifier and so no link, yet the application must still open. In
    // both cases %U expands to nothing, which leaves "--planner" as the sole argument.
    for (const AgendaEvent& e : {event, linkedEvent(QString(), false, false, berlin(2026, 3, 5))}) {
        // Clearing first makes the count below belong to this call alone.
        capture.clear();
        CalendarStore::showInCalendar(e);
        ASSERT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(capture.requests().front().program, u"/usr/bin/true");
        EXPECT_EQ(capture.requests().front().arguments, QStringList{QStringLiteral("--planner")})
            << "neither the link nor a file is handed over";
    }
    capture.clear();
    CalendarStore::openCalendarApp();
    EXPECT_EQ(capture.requests().size(), 1u);
}

}  // namespace
}  // namespace quillet
