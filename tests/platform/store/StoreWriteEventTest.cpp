// Writing single events on real files: creating, saving by merging the
// recorded changes into the file as it is on disk, removing, moving.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUuid>

#include "platform/store/support/WriteFixture.h"

namespace quillet::test {
namespace {

using namespace quillet::store;

// Reads a whole file from the store-write fixture folder. QUILLET_FIXTURES_DIR must expand to a
// string literal, because it is joined to the folder name at compile time.
QByteArray fixture(const char* name) {
    return readStoreFile(QStringLiteral(QUILLET_FIXTURES_DIR "/store-write/") + QLatin1String(name));
}

// Adds nothing to the shared fixture but a suite name of its own. The store, its root folder, the
// fake clock and the count of change notifications used below come from the fixture header.
class StoreWriteEvents : public StoreWriteFixture {};

// Creates one event with nearly every property set, then checks it twice: as lines in the file, so
// that other programs can read it, and through the returned event, so that what was written can
// also be parsed again.
TEST_F(StoreWriteEvents, ACreatedEventGetsAFreshUuidFileAndEveryPropertyItWasGiven) {
    StoreEvent draft = EventStore::newEvent();
    draft.setCalendarIdentifier(QStringLiteral("Work"));
    draft.setTitle(QStringLiteral("Lunch, with Ann; maybe"));
    draft.setTimeZone(QTimeZone("America/New_York"));
    // The times are given in UTC but must be written as wall time in the draft's zone. New York is
    // still five hours behind UTC on 5 March 2024, so 17:00 becomes 120000 and the end at 18:30
    // becomes 133000.
    draft.setStart(QDateTime(QDate(2024, 3, 5), QTime(17, 0), Qt::UTC));
    draft.setEnd(QDateTime(QDate(2024, 3, 5), QTime(18, 30), Qt::UTC));
    draft.setLocationText(QStringLiteral("Cafe"));
    draft.setNotes(QStringLiteral("Line one\nLine two"));
    draft.setUrl(QUrl(QStringLiteral("https://example.com/a?b=c")));
    draft.setAvailability(Availability::Free);
    // Offsets are seconds relative to the start: -900 is written as TRIGGER:-PT15M and must be
    // read back as -900.
    draft.addAlarm(StoreAlarm::relative(-900));

    const auto created = store->createEvent(draft);
    ASSERT_TRUE(created) << created.error().message.toStdString();
    deliver();
    EXPECT_EQ(changes, 1);

    const QStringList files = icsFiles(folder("Work"));
    ASSERT_EQ(files.size(), 1);
    // Dropping the four characters of ".ics" leaves the UID. QUuid::fromString gives a null id for
    // text it cannot parse, so the check below fails for a name that is not a UUID.
    const QString uid = files.first().chopped(4);
    EXPECT_FALSE(QUuid::fromString(uid).isNull()) << uid.toStdString();
    EXPECT_EQ(folderEntries(folder("Work")), files);  // no temporary file left
    const QStringList lines = icsLines(readStoreFile(file("Work", files.first())));
    // filter() matches substrings, so an entry may be just the start of a line, as with "UID:",
    // whose value differs on each run. The three stamps are exact because they come from the fake
    // clock. "TZID:America/New_York" with a colon matches the zone definition, not the TZID=
    // parameter of the start and end lines. Commas, semicolons and line breaks in text must appear
    // in escaped form.
    for (const char* expected : {
             "UID:", "DTSTAMP:20240301T120000Z", "LAST-MODIFIED:20240301T120000Z", "CREATED:20240301T120000Z",
             "SUMMARY:Lunch\\, with Ann\\; maybe", "DTSTART;TZID=America/New_York:20240305T120000",
             "DTEND;TZID=America/New_York:20240305T133000", "LOCATION:Cafe", "DESCRIPTION:Line one\\nLine two",
             "URL:https://example.com/a?b=c", "TRANSP:TRANSPARENT", "TRIGGER:-PT15M", "TZID:America/New_York",
             "BEGIN:VTIMEZONE", "PRODID:-//Fernhollow//Quillet//EN"}) {
        EXPECT_TRUE(lines.filter(QLatin1String(expected)).size() >= 1) << expected;
    }
    // contains() compares the whole line, unlike filter() above, so the UID inside the file must
    // be exactly the file's base name.
    EXPECT_TRUE(lines.contains(QStringLiteral("UID:") + uid));
    EXPECT_TRUE(lines.filter(QStringLiteral("freeassociation")).isEmpty());

    // What the call returns is read back from the file.
    EXPECT_EQ(created->eventIdentifier(), QStringLiteral("Work/") + uid);
    EXPECT_EQ(created->title(), QStringLiteral("Lunch, with Ann; maybe"));
    // QDateTime compares instants, so the UTC draft equals the returned time even when that one is
    // expressed in New York time.
    EXPECT_EQ(created->start(), draft.start());
    EXPECT_EQ(created->end(), draft.end());
    ASSERT_TRUE(created->timeZone());
    EXPECT_EQ(created->timeZone()->id(), QByteArray("America/New_York"));
    ASSERT_EQ(created->alarms().size(), 1u);
    EXPECT_EQ(created->alarms()[0].relativeOffset, -900);
    EXPECT_EQ(created->availability(), Availability::Free);
}

// In iCalendar the DTEND of an all-day event is exclusive, while the store reports the end as the
// last second of the last day. Each case checks both forms, so that neither a reader nor a writer
// shifts the event by a day.
TEST_F(StoreWriteEvents, AllDayEventsEndTheDayAfterTheirLastDay) {
    struct Case {
        QDateTime start, end;
        const char* dtstart;
        const char* dtend;
        QDate lastDay;
    };
    // The last day is the date of the given end, but not earlier than the start, and DTEND is the
    // day after it. An end of 7 March, whether at 00:00 or 23:59:59, gives 20240308. An end of 5
    // March for a start on 6 March is raised to 6 March and gives 20240307.
    const Case cases[] = {
        // Read-then-write copy: the reported end is 23:59:59 on the last day.
        {local(2024, 3, 6), QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59), Qt::LocalTime), "20240306", "20240308",
         QDate(2024, 3, 7)},
        // An editor that sets the end to the start of the last day.
        {local(2024, 3, 6), local(2024, 3, 7), "20240306", "20240308", QDate(2024, 3, 7)},
        // A one-day draft whose end equals its start, and one that ends before it.
        {local(2024, 3, 6), local(2024, 3, 6), "20240306", "20240307", QDate(2024, 3, 6)},
        {local(2024, 3, 6), local(2024, 3, 5), "20240306", "20240307", QDate(2024, 3, 6)},
    };
    for (const Case& c : cases) {
        StoreEvent draft = EventStore::newEvent();
        draft.setCalendarIdentifier(QStringLiteral("Calendar"));
        draft.setTitle(QStringLiteral("Offsite"));
        draft.setAllDay(true);
        draft.setStart(c.start);
        draft.setEnd(c.end);
        const auto created = store->createEvent(draft);
        ASSERT_TRUE(created);
        const QString name = created->location().fileName;
        const QStringList lines = icsLines(readStoreFile(file("Calendar", name)));
        EXPECT_TRUE(lines.contains(QStringLiteral("DTSTART;VALUE=DATE:") + QLatin1String(c.dtstart))) << c.dtend;
        EXPECT_TRUE(lines.contains(QStringLiteral("DTEND;VALUE=DATE:") + QLatin1String(c.dtend))) << c.dtend;
        EXPECT_TRUE(created->isAllDay());
        EXPECT_EQ(created->start(), local(2024, 3, 6));
        // This is the same form as the end given in the first case, so an event that is read and
        // written again keeps its length instead of growing by a day.
        EXPECT_EQ(created->end(), QDateTime(c.lastDay, QTime(23, 59, 59), Qt::LocalTime));
        QFile::remove(file("Calendar", name));
    }
}

// Tells apart three states of the zone: never chosen, cleared on purpose, and absent because the
// event was all-day. The expected lines need the local zone of the test run to be Europe/Berlin.
TEST_F(StoreWriteEvents, TimedEventsWithoutAChosenZoneAreWrittenInTheUsersZone) {
    StoreEvent draft = EventStore::newEvent();
    draft.setTitle(QStringLiteral("No zone given"));
    draft.setStart(local(2024, 3, 5, 9));
    draft.setEnd(local(2024, 3, 5, 10));
    auto created = store->createEvent(draft);
    ASSERT_TRUE(created);
    QStringList lines = icsLines(readStoreFile(file("Calendar", created->location().fileName)));
    EXPECT_TRUE(lines.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:20240305T090000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TZID:Europe/Berlin")));

    // Floating on purpose stays floating.
    StoreEvent floating = created.value();
    // Setting the zone to nothing is a recorded change and differs from never setting it. The line
    // must then carry neither a TZID nor a trailing Z, while the wall time stays 09:00.
    floating.setTimeZone(std::nullopt);
    ASSERT_TRUE(store->saveEvent(floating, Span::ThisEvent));
    lines = icsLines(readStoreFile(file("Calendar", created->location().fileName)));
    EXPECT_TRUE(lines.contains(QStringLiteral("DTSTART:20240305T090000")));

    // An all-day event made timed gets the user's zone too.
    StoreEvent allDay = EventStore::newEvent();
    allDay.setTitle(QStringLiteral("Was all day"));
    allDay.setAllDay(true);
    allDay.setStart(local(2024, 3, 6));
    allDay.setEnd(local(2024, 3, 6));
    auto made = store->createEvent(allDay);
    ASSERT_TRUE(made);
    StoreEvent timed = made.value();
    // The all-day event was written as plain dates and no zone is set here either. Without the
    // fallback to the user's zone, the new times would be floating and mean another instant for a
    // reader elsewhere.
    timed.setAllDay(false);
    timed.setStart(local(2024, 3, 6, 14));
    timed.setEnd(local(2024, 3, 6, 15));
    ASSERT_TRUE(store->saveEvent(timed, Span::ThisEvent));
    lines = icsLines(readStoreFile(file("Calendar", made->location().fileName)));
    EXPECT_TRUE(lines.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:20240306T140000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DTEND;TZID=Europe/Berlin:20240306T150000")));
}

// A draft without a calendar goes to the default one, but a draft that names an unusable calendar
// is refused rather than redirected.
TEST_F(StoreWriteEvents, NewEventsGoToTheDefaultCalendarAndNeverToAGoneOrReadOnlyOne) {
    StoreEvent draft = EventStore::newEvent();
    draft.setTitle(QStringLiteral("Somewhere"));
    draft.setStart(local(2024, 3, 5, 9));
    draft.setEnd(local(2024, 3, 5, 10));
    const auto created = store->createEvent(draft);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->calendarIdentifier(), QStringLiteral("Calendar"));
    EXPECT_EQ(icsFiles(folder("Calendar")).size(), 1);

    writeStoreFile(file("Work", QStringLiteral(".quillet-readonly")), "");
    // The marker was written directly to disk, so the store has to drop what it has read before it
    // can see that Work is now read-only.
    store->reset();
    // Work is read-only through its marker, Gone has no folder, and "../Calendar" contains a path
    // step. All of them get the same destination error, so a caller needs to handle only one case.
    for (const char* id : {"Work", "Gone", "Reminders", "../Calendar"}) {
        draft.setCalendarIdentifier(QLatin1String(id));
        const auto refused = store->createEvent(draft);
        ASSERT_FALSE(refused) << id;
        EXPECT_EQ(refused.error(), StoreError::destination()) << id;
    }
    EXPECT_TRUE(icsFiles(folder("Work")).isEmpty());
    // Still the one file from the first create: none of the refused drafts fell back to the
    // default calendar.
    EXPECT_EQ(icsFiles(folder("Calendar")).size(), 1);
}

// An item written by another program, edited here: only the edited lines
// and the modification stamps change.
TEST_F(StoreWriteEvents, SavingChangesOnlyTheEditedLines) {
    // The original bytes are kept so that the expected file can be derived from them. The
    // comparison covers the whole file, including order, parameters and line ends.
    const QByteArray original = fixture("rich-event.ics");
    writeStoreFile(file("Work", QStringLiteral("rich.ics")), original);
    auto first = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(first);
    first->setTitle(QStringLiteral("Renamed"));
    first->setLocationText(QStringLiteral("Room 7"));
    // The series starts with this occurrence, so "this and future" means all of it. The edit goes
    // into the existing component, with no split of the series and no separate component for one
    // date.
    const auto saved = store->saveEvent(*first, Span::FutureEvents);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();

    const QByteArray after = readStoreFile(file("Work", QStringLiteral("rich.ics")));
    QByteArray expected = original;
    // replace() does nothing when the text is not found, so the fixture must hold these lines
    // exactly. The LANGUAGE parameter stays because only the value was edited. DTSTAMP is updated
    // in place, while LOCATION and LAST-MODIFIED, which the item lacked, are added right after the
    // RRULE line.
    expected.replace("SUMMARY;LANGUAGE=de:Besprechung\\, wichtig\r\n", "SUMMARY;LANGUAGE=de:Renamed\r\n");
    expected.replace("DTSTAMP:20240101T000000Z\r\n", "DTSTAMP:20240301T120000Z\r\n");
    expected.replace("RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=TU\r\n",
                     "RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=TU\r\nLOCATION:Room 7\r\nLAST-MODIFIED:20240301T120000Z\r\n");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(icsFiles(folder("Work")), QStringList{QStringLiteral("rich.ics")});
    EXPECT_EQ(saved->title(), QStringLiteral("Renamed"));
    EXPECT_EQ(saved->locationText(), QStringLiteral("Room 7"));
}

// A save applies the recorded changes to the file as it is now. Writing the event out as it was
// read would bring back Room 1 and lose the property the other program added.
TEST_F(StoreWriteEvents, AnotherProgramsEditMadeAfterTheReadSurvivesTheSave) {
    const QByteArray text = calendarText(
        "BEGIN:VEVENT\r\nUID:shared-1\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240305T090000Z\r\n"
        "DTEND:20240305T100000Z\r\nSUMMARY:Planning\r\nLOCATION:Room 1\r\nEND:VEVENT\r\n");
    writeStoreFile(file("Calendar", QStringLiteral("shared.ics")), text);
    auto event = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(event);

    // Meanwhile another program moves the meeting to another room and adds
    // a property we do not know.
    QByteArray theirs = text;
    theirs.replace("LOCATION:Room 1\r\n", "LOCATION:Room 2\r\nX-THEIRS:kept\r\n");
    // There is no reset after this write, so the event in hand still says Room 1. Only the save
    // itself can find the newer text.
    writeStoreFile(file("Calendar", QStringLiteral("shared.ics")), theirs);

    // The title is the only recorded change. The stale location in the event is not one, so it
    // must not reach the file.
    event->setTitle(QStringLiteral("Planning (moved)"));
    ASSERT_TRUE(store->saveEvent(*event, Span::ThisEvent));
    const QStringList lines = icsLines(readStoreFile(file("Calendar", QStringLiteral("shared.ics"))));
    EXPECT_TRUE(lines.contains(QStringLiteral("SUMMARY:Planning (moved)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LOCATION:Room 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("X-THEIRS:kept")));
}

// An event in hand may outlive its item. Saving or removing it must then fail with a message for
// the user and leave whatever is at the path untouched.
TEST_F(StoreWriteEvents, AComponentThatIsGoneFailsTheSaveAndIsNeverRecreated) {
    const QByteArray text = calendarText(
        "BEGIN:VEVENT\r\nUID:gone-1\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240305T090000Z\r\n"
        "DTEND:20240305T100000Z\r\nSUMMARY:Soon gone\r\nEND:VEVENT\r\n");
    const QString path = file("Calendar", QStringLiteral("gone.ics"));
    const QByteArray otherItem = calendarText(
        "BEGIN:VEVENT\r\nUID:someone-else\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240305T090000Z\r\n"
        "SUMMARY:Other\r\nEND:VEVENT\r\n");
    const QByteArray garbage = "this is no calendar";
    // The null pointer stands for a deleted file. The other two keep the path but no longer hold
    // the UID: one is another item, the other cannot be parsed. The cast is needed because a
    // braced list must have one element type, and a bare nullptr has its own.
    for (const QByteArray* replacement : {static_cast<const QByteArray*>(nullptr), &otherItem, &garbage}) {
        writeStoreFile(path, text);
        // The previous round left the file missing or replaced. After the original is written
        // again, the reset makes this round's event come from a new read.
        store->reset();
        auto event = occurrenceOn(QDate(2024, 3, 5));
        ASSERT_TRUE(event);
        if (replacement) {
            writeStoreFile(path, *replacement);
        } else {
            QFile::remove(path);
        }
        event->setTitle(QStringLiteral("Edited"));
        const auto saved = store->saveEvent(*event, Span::ThisEvent);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().message, QStringLiteral("It has been deleted or changed elsewhere."));
        const auto removed = store->removeEvent(*event, Span::ThisEvent);
        ASSERT_FALSE(removed);
        EXPECT_EQ(removed.error().message, QStringLiteral("It has been deleted or changed elsewhere."));
        // A missing file reads as empty here, so the existence check on the next line is needed to
        // tell a deleted file from one recreated empty.
        EXPECT_EQ(readStoreFile(path), replacement ? *replacement : QByteArray());
        EXPECT_EQ(QFileInfo::exists(path), replacement != nullptr);
    }
}

TEST_F(StoreWriteEvents, IdentifiersFromCallersAreNeverJoinedIntoPaths) {
    // This file lies beside the root, not in it, and holds a real event with the UID that the
    // forged locations name. If a path led there, the item would be found and changed.
    writeStoreFile(root + QStringLiteral("/../outside.ics"),
                   calendarText("BEGIN:VEVENT\r\nUID:out\r\nDTSTART:20240305T090000Z\r\nSUMMARY:x\r\nEND:VEVENT\r\n"));
    writeStoreFile(file("Calendar", QStringLiteral("in.ics")),
                   calendarText("BEGIN:VEVENT\r\nUID:in\r\nDTSTART:20240305T090000Z\r\nSUMMARY:x\r\nEND:VEVENT\r\n"));
    auto real = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(real);
    struct Case {
        const char* collection;
        const char* fileName;
        const char* uid;
    };
    // Joined naively, root/Calendar/../../outside.ics and root/../outside.ics both reach the file
    // beside the root. The other cases try a collection with a path step inside it, an absolute
    // file name, and a plain name that does not exist although its UID does.
    const Case cases[] = {{"Calendar", "../../outside.ics", "out"}, {"..", "outside.ics", "out"},
                          {"Calendar/..", "outside.ics", "out"},     {"Calendar", "/etc/passwd", "in"},
                          {"Calendar", "missing.ics", "in"}};
    for (const Case& c : cases) {
        // Copying the body of a real event leaves the location and calendar as the only forged
        // parts, so a refusal cannot be blamed on an otherwise incomplete event.
        auto body = std::make_shared<StoreEventBody>(real->body());
        body->location = ItemLocation{QLatin1String(c.collection), QLatin1String(c.fileName), QLatin1String(c.uid), {}, false};
        body->calendarId = QLatin1String(c.collection);
        StoreEvent forged(body, {real->start(), real->end(), real->start()});
        forged.setTitle(QStringLiteral("Forged"));
        EXPECT_FALSE(store->saveEvent(forged, Span::ThisEvent)) << c.fileName;
        EXPECT_FALSE(store->removeEvent(forged, Span::ThisEvent)) << c.fileName;
    }
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/../outside.ics")));
    EXPECT_FALSE(readStoreFile(root + QStringLiteral("/../outside.ics")).contains("Forged"));
    QFile::remove(root + QStringLiteral("/../outside.ics"));
}

// Removal works on the component, and the file goes only when nothing else is left in it. The
// journal in two.ics belongs to someone else and must stay byte for byte.
TEST_F(StoreWriteEvents, RemovingASingleEventRemovesItsFileButNotOtherItemsOfTheFile) {
    writeStoreFile(file("Calendar", QStringLiteral("one.ics")),
                   calendarText("BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20240305T090000Z\r\nSUMMARY:One\r\nEND:VEVENT\r\n"));
    writeStoreFile(file("Calendar", QStringLiteral("two.ics")),
                   calendarText("BEGIN:VEVENT\r\nUID:two\r\nDTSTART:20240306T090000Z\r\nSUMMARY:Two\r\nEND:VEVENT\r\n"
                                "BEGIN:VJOURNAL\r\nUID:journal\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n"));
    auto one = occurrenceOn(QDate(2024, 3, 5));
    auto two = occurrenceOn(QDate(2024, 3, 6));
    ASSERT_TRUE(one && two);
    // The two removals use different spans on purpose: for an event that does not repeat, both
    // must remove it entirely.
    ASSERT_TRUE(store->removeEvent(*one, Span::ThisEvent));
    ASSERT_TRUE(store->removeEvent(*two, Span::FutureEvents));
    EXPECT_EQ(icsFiles(folder("Calendar")), QStringList{QStringLiteral("two.ics")});
    const QByteArray left = readStoreFile(file("Calendar", QStringLiteral("two.ics")));
    EXPECT_FALSE(left.contains("VEVENT"));
    EXPECT_TRUE(left.contains("BEGIN:VJOURNAL\r\nUID:journal\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n"));
    EXPECT_TRUE(events(QDate(2024, 3, 1), QDate(2024, 4, 1)).empty());
}

TEST_F(StoreWriteEvents, MovingWritesTheDestinationAndRemovesTheSourceKeepingTheFile) {
    const QByteArray text = fixture("rich-event.ics");
    writeStoreFile(file("Work", QStringLiteral("rich.ics")), text);
    // The second occurrence is taken, not the first, to show that a move carries the whole series
    // whichever date it starts from.
    auto event = occurrenceOn(QDate(2024, 3, 12));
    ASSERT_TRUE(event);
    const auto moved = store->moveEvent(*event, QStringLiteral("Calendar"));
    ASSERT_TRUE(moved) << moved.error().message.toStdString();
    EXPECT_TRUE(icsFiles(folder("Work")).isEmpty());
    // A plain move keeps the file name and every byte, so not even the modification stamps are
    // touched.
    EXPECT_EQ(readStoreFile(file("Calendar", QStringLiteral("rich.ics"))), text);
    // The identifier is the collection and the UID joined by a slash, so it changes with a move.
    // Callers have to go on with the returned event.
    EXPECT_EQ(moved->eventIdentifier(), QStringLiteral("Calendar/rich-1@example.com"));
    // COUNT=10 on Tuesdays from 5 March ends on 7 May, so this window holds the complete series.
    EXPECT_EQ(events(QDate(2024, 3, 1), QDate(2024, 6, 1)).size(), 10u);

    // Back again through a changed calendar on a save, with an edit.
    auto again = occurrenceOn(QDate(2024, 3, 19));
    ASSERT_TRUE(again);
    // A changed calendar turns the save into a move and an edit together. The move applies to the
    // series even though the span names one occurrence.
    again->setCalendarIdentifier(QStringLiteral("Work"));
    again->setNotes(QStringLiteral("Moved back"));
    const auto saved = store->saveEvent(*again, Span::ThisEvent);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_TRUE(icsFiles(folder("Calendar")).isEmpty());
    EXPECT_EQ(icsFiles(folder("Work")), QStringList{QStringLiteral("rich.ics")});
    // The whole series moved; the edit went to that occurrence only.
    const auto all = events(QDate(2024, 3, 1), QDate(2024, 6, 1));
    ASSERT_EQ(all.size(), 10u);
    for (const StoreEvent& e : all) {
        EXPECT_EQ(e.calendarIdentifier(), QStringLiteral("Work"));
        // Both sides are true for the other dates and false for 19 March, so the note must be
        // there and nowhere else. The count of ten above shows that the edited occurrence replaces
        // the regular one instead of adding to it.
        EXPECT_EQ(e.notes().isEmpty(), e.start().toLocalTime().date() != QDate(2024, 3, 19));
    }
}

// Two items with one UID in a collection would share an identifier, so the move is refused. The
// checks at the end show that a refused move has neither removed the source nor written to the
// destination.
TEST_F(StoreWriteEvents, AMoveIntoACollectionThatHoldsTheUidOrIsGoneIsRefused) {
    const QByteArray text =
        calendarText("BEGIN:VEVENT\r\nUID:dup\r\nDTSTART:20240305T090000Z\r\nSUMMARY:Here\r\nEND:VEVENT\r\n");
    writeStoreFile(file("Calendar", QStringLiteral("a.ics")), text);
    writeStoreFile(file("Work", QStringLiteral("b.ics")), text);
    store->reset();
    std::optional<StoreEvent> mine;
    // Both copies fall on this day, so the search by date alone could return either. The loop
    // picks the one in Calendar.
    for (const StoreEvent& e : events(QDate(2024, 3, 5), QDate(2024, 3, 6))) {
        if (e.calendarIdentifier() == QLatin1String("Calendar")) mine = e;
    }
    ASSERT_TRUE(mine);
    EXPECT_FALSE(store->moveEvent(*mine, QStringLiteral("Work")));
    const auto gone = store->moveEvent(*mine, QStringLiteral("Nowhere"));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), StoreError::destination());
    EXPECT_EQ(readStoreFile(file("Calendar", QStringLiteral("a.ics"))), text);
    EXPECT_EQ(icsFiles(folder("Work")), QStringList{QStringLiteral("b.ics")});
}

TEST_F(StoreWriteEvents, AvailabilityWritesTranspAndKeepsOutlooksBusyStatusInStep) {
    writeStoreFile(file("Calendar", QStringLiteral("busy.ics")),
                   calendarText("BEGIN:VEVENT\r\nUID:busy\r\nDTSTART:20240305T090000Z\r\nSUMMARY:x\r\n"
                                "X-MICROSOFT-CDO-BUSYSTATUS:BUSY\r\nEND:VEVENT\r\n"));
    auto event = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(event);
    // The item has no TRANSP yet but carries the Outlook property as BUSY. Changing one without
    // the other would leave programs that read different properties in disagreement.
    event->setAvailability(Availability::Free);
    ASSERT_TRUE(store->saveEvent(*event, Span::ThisEvent));
    QStringList lines = icsLines(readStoreFile(file("Calendar", QStringLiteral("busy.ics"))));
    EXPECT_TRUE(lines.contains(QStringLiteral("TRANSP:TRANSPARENT")));
    EXPECT_TRUE(lines.contains(QStringLiteral("X-MICROSOFT-CDO-BUSYSTATUS:FREE")));

    // Read again so that the title is the only recorded change. The save must then leave the busy
    // status at FREE instead of deriving it anew.
    event = occurrenceOn(QDate(2024, 3, 5));
    event->setTitle(QStringLiteral("Only the title"));
    ASSERT_TRUE(store->saveEvent(*event, Span::ThisEvent));
    lines = icsLines(readStoreFile(file("Calendar", QStringLiteral("busy.ics"))));
    EXPECT_TRUE(lines.contains(QStringLiteral("X-MICROSOFT-CDO-BUSYSTATUS:FREE")));
    EXPECT_EQ(occurrenceOn(QDate(2024, 3, 5))->availability(), Availability::Free);
}

TEST_F(StoreWriteEvents, StructuredLocationsAndParticipantsReadBackAsWritten) {
    // The body is filled directly, since the attendees and the organizer are part of what is
    // written here, and the structured location is added through the setter afterwards.
    auto body = std::make_shared<StoreEventBody>();
    body->calendarId = QStringLiteral("Calendar");
    body->title = QStringLiteral("Site visit");
    body->locationText = QStringLiteral("Main St 1");
    StoreParticipant ann;
    // A quoted parameter value cannot contain a double quote in iCalendar, so the quotes around A
    // are expected as apostrophes in the file.
    ann.name = QStringLiteral("Ann \"A\" Lee");
    ann.url = QUrl(QStringLiteral("mailto:ann@example.com"));
    ann.status = StoreParticipant::Status::Accepted;
    ann.role = StoreParticipant::Role::Optional;
    StoreParticipant boss;
    boss.name = QStringLiteral("Boss");
    boss.url = QUrl(QStringLiteral("mailto:boss@example.com"));
    body->attendees = {ann};
    body->organizer = boss;
    StoreEvent draft(body, {local(2024, 3, 5, 9), local(2024, 3, 5, 10), {}});
    // The semicolon in the title forces quotes around X-TITLE. The same point is written in two
    // forms: GEO separates the coordinates with a semicolon, the geo URI with a comma.
    draft.setStructuredLocation(StructuredLocation{QStringLiteral("HQ; north gate"), GeoPoint{52.52, 13.405}, 50});
    const auto created = store->createEvent(draft);
    ASSERT_TRUE(created) << created.error().message.toStdString();
    const QStringList lines = icsLines(readStoreFile(file("Calendar", created->location().fileName)));
    EXPECT_TRUE(lines.contains(QStringLiteral("GEO:52.52;13.405")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("X-APPLE-STRUCTURED-LOCATION;VALUE=URI;X-TITLE=\"HQ; north gate\";X-APPLE-RADIUS=50:geo:52.52,13.405")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "ATTENDEE;CN=Ann 'A' Lee;PARTSTAT=ACCEPTED;ROLE=OPT-PARTICIPANT:mailto:ann@example.com")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ORGANIZER;CN=Boss:mailto:boss@example.com")));
    ASSERT_TRUE(created->structuredLocation());
    EXPECT_EQ(created->structuredLocation()->title, QStringLiteral("HQ; north gate"));
    ASSERT_TRUE(created->structuredLocation()->geo);
    EXPECT_DOUBLE_EQ(created->structuredLocation()->geo->latitude, 52.52);
    ASSERT_EQ(created->attendees().size(), 1u);
    EXPECT_EQ(created->attendees()[0].status, StoreParticipant::Status::Accepted);
    ASSERT_TRUE(created->organizer());

    StoreEvent cleared = created.value();
    // Clearing the structured location takes the coordinates away but leaves the plain location
    // text, which is a property of its own, and the attendee.
    cleared.setStructuredLocation(std::nullopt);
    ASSERT_TRUE(store->saveEvent(cleared, Span::ThisEvent));
    const QStringList after = icsLines(readStoreFile(file("Calendar", created->location().fileName)));
    EXPECT_TRUE(after.filter(QStringLiteral("GEO")).isEmpty());
    EXPECT_TRUE(after.contains(QStringLiteral("LOCATION:Main St 1")));
    EXPECT_EQ(after.filter(QStringLiteral("ATTENDEE")).size(), 1);
}

TEST_F(StoreWriteEvents, AlarmsThatStayKeepTheirLinesAndOnlyChangedOnesAreRewritten) {
    writeStoreFile(file("Work", QStringLiteral("rich.ics")), fixture("rich-event.ics"));
    auto event = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(event);
    ASSERT_EQ(event->alarms().size(), 2u);
    // Keep the relative alarm, drop the absolute one, add a new one.
    std::vector<StoreAlarm> alarms{event->alarms()[0], StoreAlarm::relative(-3600)};
    // The list replaces all alarms of the event, so the absolute alarm goes simply by being left
    // out. The first one is passed on unchanged, and its lines, including the unknown
    // X-WR-ALARMUID, must survive.
    event->setAlarms(alarms);
    ASSERT_TRUE(store->saveEvent(*event, Span::FutureEvents));
    const QByteArray after = readStoreFile(file("Work", QStringLiteral("rich.ics")));
    EXPECT_TRUE(after.contains("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\n"
                               "X-WR-ALARMUID:1234\r\nEND:VALARM\r\n"));
    EXPECT_FALSE(after.contains("20240305T070000Z"));
    EXPECT_TRUE(after.contains("TRIGGER:-PT1H\r\n"));
    EXPECT_TRUE(after.contains("BEGIN:X-UNKNOWN-THING\r\nX-FOO:bar\r\nEND:X-UNKNOWN-THING\r\n"));

    // Moving the kept alarm rewrites its trigger only.
    event = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_EQ(event->alarms().size(), 2u);
    std::vector<StoreAlarm> moved = event->alarms();
    // From -900 to -600 turns -PT15M into -PT10M. The description before the trigger and the UID
    // after it stay where they were.
    moved[0].relativeOffset = -600;
    event->setAlarms(moved);
    ASSERT_TRUE(store->saveEvent(*event, Span::FutureEvents));
    EXPECT_TRUE(readStoreFile(file("Work", QStringLiteral("rich.ics")))
                    .contains("DESCRIPTION:Reminder\r\nTRIGGER:-PT10M\r\nX-WR-ALARMUID:1234\r\n"));
}

// With watching on, a write can be noticed twice: once as the store's own change and once through
// the file system. The count must go up by one per write all the same.
TEST_F(StoreWriteEvents, EveryWriteRaisesChangedOnceAndItsEchoIsNotCountedAgain) {
    reopen(/*watch=*/true);
    (void)events(QDate(2024, 3, 1), QDate(2024, 4, 1));  // the watcher follows the tree from the first read
    StoreEvent draft = EventStore::newEvent();
    draft.setTitle(QStringLiteral("Echo"));
    draft.setStart(local(2024, 3, 5, 9));
    draft.setEnd(local(2024, 3, 5, 10));
    auto created = store->createEvent(draft);
    ASSERT_TRUE(created);
    deliver();
    EXPECT_EQ(changes, 1);
    // Five steps of 100 ms go well past the 250 ms for which changes are gathered by default.
    // Events are delivered after each step, so a late echo would still be counted.
    for (int i = 0; i < 5; ++i) {
        time.advance(std::chrono::milliseconds(100));
        deliver();
    }
    EXPECT_EQ(changes, 1);

    StoreEvent edit = *created;
    edit.setTitle(QStringLiteral("Echo 2"));
    ASSERT_TRUE(store->saveEvent(edit, Span::ThisEvent));
    deliver();
    for (int i = 0; i < 5; ++i) {
        time.advance(std::chrono::milliseconds(100));
        deliver();
    }
    EXPECT_EQ(changes, 2);

    // Another program's change is still seen.
    writeStoreFile(file("Calendar", QStringLiteral("theirs.ics")),
                   calendarText("BEGIN:VEVENT\r\nUID:theirs\r\nDTSTART:20240306T090000Z\r\nSUMMARY:x\r\nEND:VEVENT\r\n"));
    // File events arrive in real time through the event loop, but the gathering interval runs on
    // the fake clock, so each round moves both. The loop ends as soon as the change is reported
    // and gives up after ten rounds.
    for (int i = 0; i < 10 && changes == 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        time.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace quillet::test
