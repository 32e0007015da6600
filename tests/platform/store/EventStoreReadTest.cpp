// The store read on real folders: tree and identifiers, access, defaults,
// lookups, reminders, bad input and the per-file cache.

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::store;

namespace {

QString root() { return test::storeRoot(); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray event(const QByteArray& uid, const QByteArray& start, const QByteArray& title,
                 const QByteArray& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nSUMMARY:" + title + "\r\n" +
           extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

QByteArray todo(const QByteArray& uid, const QByteArray& title, const QByteArray& extra) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title + "\r\n" + extra + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

StoreOptions options() {
    StoreOptions o;
    o.root = root();
    o.watch = false;
    return o;
}

EventQuery march() {
    return {QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime),
            QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::LocalTime), {}};
}

QStringList ids(const std::vector<StoreCalendar>& cals) {
    QStringList out;
    for (const auto& c : cals) out << c.identifier;
    return out;
}

TEST(EventStoreTree, AccountsCollectionsKindsAndMetadata) {
    // Local collections, an account with two collections, a mixed one.
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "Home event"));
    writeFile(root() + "/Home/displayname", "Family &amp; friends\n");
    writeFile(root() + "/Home/color", "#FF8800\n");
    writeFile(root() + "/Tasks/t.ics", todo("t", "Buy milk", "DUE;VALUE=DATE:20240306\r\n"));
    writeFile(root() + "/Empty/.keep", "");
    writeFile(root() + "/Mixed/e.ics", event("e", "20240307T100000Z", "Mixed event"));
    writeFile(root() + "/Mixed/t.ics", todo("t2", "Mixed todo", ""));
    writeFile(root() + "/Marked/.quillet-kind", "reminders\n");
    writeFile(root() + "/ann@example.com/work/w.ics", event("w", "20240308T100000Z", "Work"));
    writeFile(root() + "/ann@example.com/personal/p.ics", event("p", "20240309T100000Z", "Personal"));

    EventStore store(options());
    EXPECT_EQ(ids(store.calendars(EntityType::Event)),
              (QStringList{"Empty", "Home", "Mixed", "ann@example.com/personal", "ann@example.com/work"}));
    EXPECT_EQ(ids(store.calendars(EntityType::Reminder)), (QStringList{"Marked", "Mixed", "Tasks"}));

    const auto home = store.calendar("Home");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->title, QString("Family &amp; friends"));  // raw; display clean-up is the caller's
    EXPECT_EQ(home->color, QColor(0xff, 0x88, 0x00));
    EXPECT_TRUE(home->writable);
    EXPECT_EQ(home->source.identifier, QString());
    EXPECT_EQ(home->source.title, QString("On My Computer"));
    EXPECT_EQ(home->supportedAvailabilities, AvailabilityMaskBusy | AvailabilityMaskFree);

    const auto work = store.calendar("ann@example.com/work");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->title, QString("work"));
    EXPECT_EQ(work->color, QColor(kDefaultCollectionColor));
    EXPECT_EQ(work->source.identifier, QString("ann@example.com"));
    EXPECT_EQ(store.calendar("Mixed")->entityTypes, EntityMaskEvent | EntityMaskReminder);

    // Only the asked calendars; an unknown identifier matches nothing.
    EventQuery some = march();
    some.calendarIds = QSet<QString>{"Mixed", "ann@example.com/work", "Nowhere"};
    QStringList picked;
    for (const auto& e : store.events(some)) picked << e.calendarIdentifier();
    EXPECT_EQ(picked, (QStringList{"Mixed", "ann@example.com/work"}));
    some.calendarIds = QSet<QString>{"Nowhere"};
    EXPECT_TRUE(store.events(some).empty());

    const auto sources = store.sources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].identifier, QString("ann@example.com"));

    const auto events = store.events(march());
    QStringList order;
    for (const auto& e : events) order << e.eventIdentifier();
    // Store order: collection identifier first.
    EXPECT_EQ(order, (QStringList{"Home/a", "Mixed/e", "ann@example.com/personal/p", "ann@example.com/work/w"}));
}

TEST(EventStoreTree, ReadOnlyFoldersMarkersAndDefaults) {
    writeFile(root() + "/Calendar/a.ics", event("a", "20240305T100000Z", "A"));
    writeFile(root() + "/Archive/b.ics", event("b", "20240305T110000Z", "B"));
    writeFile(root() + "/Archive/.quillet-readonly", "");
    writeFile(root() + "/Shared/c.ics", event("c", "20240305T120000Z", "C"));
    ASSERT_EQ(::chmod(QFile::encodeName(root() + "/Shared").constData(), 0555), 0);
    writeFile(root() + "/Reminders/.quillet-kind", "reminders");
    writeFile(root() + "/Errands/.quillet-kind", "reminders");

    EventStore store(options());
    EXPECT_TRUE(store.calendar("Calendar")->writable);
    EXPECT_FALSE(store.calendar("Archive")->writable);
    if (::geteuid() != 0) {
        EXPECT_FALSE(store.calendar("Shared")->writable);
    }
    for (const StoreEvent& e : store.events(march())) {
        EXPECT_EQ(e.isReadOnly(), e.calendarIdentifier() == "Archive") << e.title().toStdString();
    }
    EXPECT_EQ(store.defaultCalendarForNewEvents()->identifier, QString("Calendar"));
    EXPECT_EQ(store.defaultCalendarForNewReminders()->identifier, QString("Reminders"));
    ::chmod(QFile::encodeName(root() + "/Shared").constData(), 0755);

    // Without "Calendar", the first writable events collection.
    QDir(root() + "/Calendar").removeRecursively();
    store.reset();
    EXPECT_EQ(store.defaultCalendarForNewEvents()->identifier, QString("Shared"));
}

TEST(EventStoreAccess, NotDeterminedUntilRequestedThenGranted) {
    EventStore store(options());
    EXPECT_EQ(store.authorizationStatus(EntityType::Event), AccessStatus::NotDetermined);
    EXPECT_EQ(store.authorizationStatus(EntityType::Reminder), AccessStatus::NotDetermined);

    std::optional<Expected<bool>> answer;
    store.requestAccess(EntityType::Event, [&](Expected<bool> r) { answer = r; });
    EXPECT_FALSE(answer) << "the answer comes later, not inside the call";
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answer && answer->has_value());
    EXPECT_TRUE(**answer);
    EXPECT_EQ(store.authorizationStatus(EntityType::Reminder), AccessStatus::Granted);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ids(store.calendars(EntityType::Event)), QStringList{"Calendar"});
    EXPECT_EQ(ids(store.calendars(EntityType::Reminder)), QStringList{"Reminders"});

    // Asking again changes nothing.
    writeFile(root() + "/Calendar/x.ics", event("x", "20240305T100000Z", "X"));
    answer.reset();
    store.requestAccess(EntityType::Reminder, [&](Expected<bool> r) { answer = r; });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answer && answer->has_value() && **answer);
    EXPECT_TRUE(QFile::exists(root() + "/Calendar/x.ics"));
}

TEST(EventStoreAccess, DeniedWhenTheRootCannotBeOpened) {
    writeFile(root(), "not a folder");
    EventStore store(options());
    EXPECT_EQ(store.authorizationStatus(EntityType::Event), AccessStatus::Denied);
    EXPECT_TRUE(store.calendars(EntityType::Event).empty());
}

TEST(EventStoreLookup, ItemsByIdentifierAndFirstOccurrence) {
    writeFile(root() + "/Home/series.ics",
              event("weekly/1", "20240304T090000Z", "Weekly", "RRULE:FREQ=WEEKLY;COUNT=4\r\n"));
    writeFile(root() + "/Tasks/t.ics", todo("todo-1", "Call", "DUE:20240310T120000Z\r\nPRIORITY:1\r\n"));
    writeFile(root() + "/Tasks/.quillet-kind", "reminders");
    EventStore store(options());

    const auto e = store.event("Home/weekly/1");  // a UID may hold a slash
    ASSERT_TRUE(e);
    EXPECT_EQ(e->start(), QDateTime(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(e->end(), QDateTime(QDate(2024, 3, 4), QTime(10, 0), Qt::UTC));
    EXPECT_TRUE(e->hasRecurrenceRules());
    EXPECT_EQ(e->recurrenceRules()[0].recurrenceEnd->occurrenceCount, 4);
    EXPECT_EQ(e->location().fileName, QString("series.ics"));

    const auto item = store.item("Tasks/todo-1");
    ASSERT_TRUE(item && std::holds_alternative<StoreReminder>(*item));
    EXPECT_EQ(std::get<StoreReminder>(*item).priority(), 1);
    EXPECT_FALSE(store.event("Tasks/todo-1"));
    EXPECT_FALSE(store.item("Home/../Tasks/todo-1"));
    EXPECT_FALSE(store.item("Home/"));
    EXPECT_FALSE(store.item("weekly/1"));
}

TEST(EventStoreEvent, PropertiesAsRead) {
    const QByteArray extra =
        "DTEND:20240305T110000Z\r\nLOCATION:Room 1\r\nDESCRIPTION:Line one\\nline two\r\nURL:https://example.com/x\r\n"
        "STATUS:CANCELLED\r\nTRANSP:TRANSPARENT\r\nGEO:52.5;13.4\r\nLAST-MODIFIED:20240201T080000Z\r\n"
        "ORGANIZER;CN=Org:mailto:org@example.com\r\n"
        "ATTENDEE;CN=Me;PARTSTAT=DECLINED;ROLE=REQ-PARTICIPANT:mailto:ME@example.com\r\n"
        "ATTENDEE;PARTSTAT=TENTATIVE;ROLE=OPT-PARTICIPANT:mailto:other@example.com\r\n"
        "ATTENDEE;ROLE=REQ-PARTICIPANT:mailto:org@example.com\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20240305T080000Z\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT5M\r\nEND:VALARM\r\n";
    QByteArray ics = event("p", "20240305T100000Z", "Props", extra);
    ics.replace("DURATION:PT1H\r\n", "");
    writeFile(root() + "/Home/p.ics", ics);
    StoreOptions o = options();
    o.ownEmailAddresses = {"me@example.com"};
    EventStore store(o);
    const auto e = store.event("Home/p");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title(), QString("Props"));
    EXPECT_EQ(e->locationText(), QString("Room 1"));
    EXPECT_EQ(e->notes(), QString("Line one\nline two"));
    EXPECT_EQ(e->url(), QUrl("https://example.com/x"));
    EXPECT_EQ(e->status(), EventStatus::Cancelled);
    EXPECT_EQ(e->availability(), Availability::Free);
    ASSERT_TRUE(e->structuredLocation() && e->structuredLocation()->geo);
    EXPECT_DOUBLE_EQ(e->structuredLocation()->geo->latitude, 52.5);
    EXPECT_EQ(e->lastModifiedDate(), QDateTime(QDate(2024, 2, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(e->timeZone(), std::optional<QTimeZone>(QTimeZone::utc()));
    ASSERT_TRUE(e->organizer());
    EXPECT_EQ(e->organizer()->role, StoreParticipant::Role::Chair);
    ASSERT_EQ(e->attendees().size(), 3u);
    EXPECT_TRUE(e->attendees()[0].isCurrentUser);
    EXPECT_EQ(e->attendees()[0].status, StoreParticipant::Status::Declined);
    EXPECT_EQ(e->attendees()[0].url, QUrl("mailto:ME@example.com"));
    EXPECT_EQ(e->attendees()[1].role, StoreParticipant::Role::Optional);
    EXPECT_FALSE(e->attendees()[1].isCurrentUser);
    EXPECT_EQ(e->attendees()[2].role, StoreParticipant::Role::Chair);  // the organizer's own entry
    ASSERT_EQ(e->alarms().size(), 3u);
    EXPECT_TRUE(e->alarms()[0].isRelative());
    EXPECT_EQ(e->alarms()[0].relativeOffset, -900);
    EXPECT_EQ(e->alarms()[1].absoluteDate, QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC));
    EXPECT_TRUE(e->alarms()[2].relativeToEnd);
    EXPECT_EQ(e->alarms()[2].sourceIndex, 2);
}

TEST(EventStoreEvent, OwnerFolderMarksTheCurrentUser) {
    writeFile(root() + "/acc/me@example.org/x.ics",
              event("x", "20240305T100000Z", "X", "ATTENDEE;PARTSTAT=ACCEPTED:mailto:me@example.org\r\n"));
    EventStore store(options());
    const auto e = store.event("acc/me@example.org/x");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->attendees().size(), 1u);
    EXPECT_TRUE(e->attendees()[0].isCurrentUser);
}

TEST(EventStoreReminders, DueUpToADateOverdueIncludedCompletedLeftOut) {
    writeFile(root() + "/Tasks/.quillet-kind", "reminders");
    writeFile(root() + "/Tasks/old.ics", todo("old", "Old", "DUE;VALUE=DATE:20190101\r\n"));
    writeFile(root() + "/Tasks/soon.ics",
              todo("soon", "Soon", "DUE;TZID=America/New_York:20240310T090000\r\nDTSTART;TZID=America/New_York:20240309T090000\r\n"));
    writeFile(root() + "/Tasks/floating.ics", todo("fl", "Floating", "DUE:20240311T083000\r\n"));
    writeFile(root() + "/Tasks/late.ics", todo("late", "Late", "DUE;VALUE=DATE:20240501\r\n"));
    writeFile(root() + "/Tasks/done.ics", todo("done", "Done", "DUE;VALUE=DATE:20240301\r\nSTATUS:COMPLETED\r\n"
                                                               "COMPLETED:20240301T100000Z\r\n"));
    writeFile(root() + "/Tasks/undated.ics", todo("undated", "Undated", ""));
    writeFile(root() + "/Other/.quillet-kind", "reminders");
    writeFile(root() + "/Other/x.ics", todo("x", "Other list", "DUE;VALUE=DATE:20240302\r\n"));
    EventStore store(options());

    ReminderQuery q;
    q.calendarIds = QSet<QString>{"Tasks"};
    q.dueEnd = QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::LocalTime);
    QStringList titles;
    for (const auto& r : store.reminders(q)) titles << r.title();
    EXPECT_EQ(titles, (QStringList{"Floating", "Old", "Soon"}));  // file-name order

    const auto soon = std::get<StoreReminder>(*store.item("Tasks/soon"));
    ASSERT_TRUE(soon.dueDateComponents());
    EXPECT_TRUE(soon.dueDateComponents()->hasTime());
    EXPECT_EQ(soon.dueDateComponents()->timeZone, std::optional<QTimeZone>(QTimeZone("America/New_York")));
    EXPECT_EQ(soon.startDateComponents()->day, 9);
    const auto floating = std::get<StoreReminder>(*store.item("Tasks/fl"));
    EXPECT_TRUE(floating.dueDateComponents()->hasTime());
    EXPECT_FALSE(floating.dueDateComponents()->timeZone);
    const auto old = std::get<StoreReminder>(*store.item("Tasks/old"));
    EXPECT_FALSE(old.dueDateComponents()->hasTime());
    const auto done = std::get<StoreReminder>(*store.item("Tasks/done"));
    EXPECT_TRUE(done.isCompleted());
    EXPECT_EQ(done.completionDate(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));

    // Asynchronously, on another thread.
    std::vector<StoreReminder> fetched;
    bool otherThread = false;
    QEventLoop loop;
    store.fetchReminders(q, [&](std::vector<StoreReminder> r) {
        otherThread = QThread::currentThread() != loop.thread();
        fetched = std::move(r);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(fetched.size(), 3u);
}

TEST(EventStoreBadInput, SkippedFilesDuplicatesLinksAndSizeCap) {
    writeFile(root() + "/Home/a.ics", event("same", "20240305T100000Z", "First"));
    writeFile(root() + "/Home/b.ics", event("same", "20240306T100000Z", "Duplicate"));
    writeFile(root() + "/Home/big.ics", event("big", "20240307T100000Z", "Big", "DESCRIPTION:" + QByteArray(4000, 'x') + "\r\n"));
    writeFile(root() + "/Home/broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:garbage\r\n");
    writeFile(test::privateRoot() + "/outside/o.ics", event("o", "20240308T100000Z", "Outside"));
    ASSERT_EQ(::symlink(QFile::encodeName(test::privateRoot() + "/outside/o.ics").constData(),
                        QFile::encodeName(root() + "/Home/link.ics").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(test::privateRoot() + "/outside").constData(),
                        QFile::encodeName(root() + "/Linked").constData()), 0);
    writeFile(root() + "/Home/inside.ics.target", event("in", "20240309T100000Z", "Inside link"));
    ASSERT_EQ(::symlink("inside.ics.target", QFile::encodeName(root() + "/Home/inside.ics").constData()), 0);

    log::LogCapture capture;
    StoreOptions o = options();
    o.maxFileSize = 2000;
    EventStore store(o);
    QStringList titles;
    for (const auto& e : store.events(march())) titles << e.title();
    EXPECT_EQ(titles, (QStringList{"First", "Inside link"}));
    EXPECT_FALSE(store.calendar("Linked"));
    const QStringList logged = capture.messages("Store");
    EXPECT_GE(logged.size(), 4) << logged.join('\n').toStdString();
}

TEST(EventStoreCache, ResetRereadsChangedFilesOnly) {
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "Before"));
    writeFile(root() + "/Home/b.ics", event("b", "20240306T100000Z", "Other"));
    EventStore store(options());
    auto first = store.events(march());
    ASSERT_EQ(first.size(), 2u);

    // Unchanged files keep their values (the same shared body).
    store.reset();
    auto again = store.events(march());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(&again[1].body(), &first[1].body());

    // Same size, same second: the inode or ctime still tells.
    QFile::remove(root() + "/Home/a.ics");
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "After!"));
    store.reset();
    auto changed = store.events(march());
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].title(), QString("After!"));
    EXPECT_EQ(&changed[1].body(), &first[1].body());

    // Without reset the connection keeps what it read.
    QFile::remove(root() + "/Home/b.ics");
    EXPECT_EQ(store.events(march()).size(), 2u);
    store.reset();
    EXPECT_EQ(store.events(march()).size(), 1u);
}

TEST(EventStoreCache, FilesAddedAndRemovedBetweenOthersLeaveTheirNeighboursCached) {
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "A"));
    writeFile(root() + "/Home/c.ics", event("c", "20240307T100000Z", "C"));
    writeFile(root() + "/Home/e.ics", event("e", "20240309T100000Z", "E"));
    EventStore store(options());
    auto first = store.events(march());
    ASSERT_EQ(first.size(), 3u);
    ASSERT_TRUE(store.item(QStringLiteral("Home/c")));

    writeFile(root() + "/Home/b.ics", event("b", "20240306T100000Z", "B"));
    QFile::remove(root() + "/Home/e.ics");
    store.reset();
    auto after = store.events(march());
    QStringList titles;
    for (const auto& e : after) titles << e.title();
    EXPECT_EQ(titles, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(&after[0].body(), &first[0].body());
    EXPECT_EQ(&after[2].body(), &first[1].body());
    // Lookups follow the new listing.
    EXPECT_TRUE(store.item(QStringLiteral("Home/b")));
    EXPECT_TRUE(store.item(QStringLiteral("Home/c")));
    EXPECT_FALSE(store.item(QStringLiteral("Home/e")));
}

TEST(EventStoreEditing, SettersRecordChangesAndCopyOnWrite) {
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "Title"));
    EventStore store(options());
    const StoreEvent original = *store.event("Home/a");
    StoreEvent edit = original;
    EXPECT_FALSE(edit.hasChanges());
    edit.setTitle("New");
    edit.addAlarm(StoreAlarm::relative(-600));
    EXPECT_EQ(original.title(), QString("Title"));
    EXPECT_EQ(edit.title(), QString("New"));
    EXPECT_TRUE(edit.changedProperties().contains(EventProperty::Title));
    EXPECT_TRUE(edit.changedProperties().contains(EventProperty::Alarms));
    EXPECT_FALSE(edit.changedProperties().contains(EventProperty::Start));
    EXPECT_EQ(edit.location(), original.location());
    EXPECT_FALSE(edit == original);

    // All-day: the end becomes 23:59:59 of the local day that holds it.
    StoreEvent allDay = original;
    allDay.setAllDay(true);
    allDay.setEnd(QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(allDay.start(), QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(allDay.end(), QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59), Qt::LocalTime));
    allDay.setEnd(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::LocalTime));  // before the start
    EXPECT_EQ(allDay.end(), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59), Qt::LocalTime));
}

TEST(RecurrenceRuleText, RoundTripsThroughLibical) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10", "FREQ=WEEKLY;COUNT=10;BYDAY=MO,WE"},
        {"FREQ=MONTHLY;BYDAY=-1FR", "FREQ=MONTHLY;BYDAY=-1FR"},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;INTERVAL=2", "FREQ=MONTHLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;UNTIL=20300101T000000Z", "FREQ=YEARLY;UNTIL=20300101T000000Z;BYMONTHDAY=29;BYMONTH=2"},
        {"FREQ=DAILY;UNTIL=20240301", "FREQ=DAILY;UNTIL=20240301"},
        {"FREQ=WEEKLY;WKST=SU;BYWEEKNO=1,2;BYYEARDAY=10", "FREQ=WEEKLY;BYYEARDAY=10;BYWEEKNO=1,2;WKST=SU"},
    };
    for (const Case& c : cases) {
        const auto rule = RecurrenceRule::fromICalendar(c.text);
        ASSERT_TRUE(rule) << c.text;
        EXPECT_EQ(rule->toICalendar().toStdString(), c.expected) << c.text;
    }
    const auto monthly = RecurrenceRule::fromICalendar("FREQ=MONTHLY;BYDAY=2TU");
    ASSERT_TRUE(monthly && monthly->daysOfTheWeek);
    EXPECT_EQ((*monthly->daysOfTheWeek)[0], (RecurrenceDayOfWeek{3, 2}));
    EXPECT_FALSE(monthly->daysOfTheMonth);
    EXPECT_EQ(monthly->firstDayOfTheWeek, 0);
    EXPECT_FALSE(RecurrenceRule::fromICalendar("FREQ=FORTNIGHTLY"));
    EXPECT_FALSE(RecurrenceRule::fromICalendar(""));
}

}  // namespace
