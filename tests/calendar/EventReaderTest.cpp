// The event reader: the days an event is shown on, the order within a day,
// and reads on the reader's own thread and connection over a real folder.

#include "calendar/EventReader.h"

#include "calendar/StoreFolder.h"
#include "platform/format/CalendarContext.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTimeZone>
#include <functional>
#include <atomic>
#include <cctype>
#include <QThread>

namespace quillet {
namespace {

using test::berlin;

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference, as the `Range` rows further down do.
const format::CalendarContext& berlinCalendar() {
    static const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return calendar;
}

// Without an explicit id the id is the title and the ISO start joined by a bar. Two events with
// the same title and start would then share an id, so tests that must tell such events apart pass
// their own.
AgendaEvent makeEvent(const QString& title, const QDateTime& start, const QDateTime& end, bool allDay = false,
                      const QString& id = {}) {
    AgendaEvent event;
    event.setId(id.isEmpty() ? title + u'|' + start.toString(Qt::ISODate) : id);
    event.mutableDetails().eventIdentifier = event.id();
    event.mutableDetails().title = title;
    event.start = start;
    event.end = end;
    event.mutableDetails().isAllDay = allDay;
    return event;
}

// ---- days(of:in:calendar:) ---------------------------------------------------------

struct DaysCase {
    // Also becomes the test's name once the generator below has replaced its punctuation, so two
    // rows must still differ after that.
    const char* name;
    QDateTime start;
    QDateTime end;
    QList<QDateTime> days;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const DaysCase& c, std::ostream* os) { *os << c.name; }

class EventReaderDays : public testing::TestWithParam<DaysCase> {};

// March 2026 in Berlin; summer time begins on Sunday 29 March.
const format::DateInterval kMarch{berlin(2026, 3, 1), berlin(2026, 3, 31)};

// An event's end is exclusive: 10 March 10:00 to 11 March 00:00 gives the 10th alone. An event of
// zero length at midnight still keeps its day, so the rule cannot simply be that a day must
// overlap the event by some time.
TEST_P(EventReaderDays, ListsTheDaysAnEventIsShownOn) {
    const DaysCase& c = GetParam();
    EXPECT_EQ(EventReader::days(makeEvent(QStringLiteral("E"), c.start, c.end), kMarch, berlinCalendar()), c.days);
}

// The day in which the range ends is included, although `kMarch` ends at 00:00 on the 31st: the
// event from 30 March to 2 April is listed on the 30th and the 31st. In the summer time row the
// 29th lasts 23 hours, so stepping 24 hours from its midnight would give 01:00 on the 30th, which
// is not the key expected here.
INSTANTIATE_TEST_SUITE_P(
    Table, EventReaderDays,
    testing::Values(
        DaysCase{"overnight 22:00 to 02:00", berlin(2026, 3, 10, 22), berlin(2026, 3, 11, 2),
                 {berlin(2026, 3, 10), berlin(2026, 3, 11)}},
        DaysCase{"ends at midnight", berlin(2026, 3, 10, 10), berlin(2026, 3, 11), {berlin(2026, 3, 10)}},
        DaysCase{"zero length at midnight", berlin(2026, 3, 10), berlin(2026, 3, 10), {berlin(2026, 3, 10)}},
        DaysCase{"all-day, one day", berlin(2026, 3, 10), berlin(2026, 3, 10, 23, 59, 59), {berlin(2026, 3, 10)}},
        DaysCase{"three days", berlin(2026, 3, 10, 9), berlin(2026, 3, 12, 9),
                 {berlin(2026, 3, 10), berlin(2026, 3, 11), berlin(2026, 3, 12)}},
        DaysCase{"began before the range", berlin(2026, 2, 27, 10), berlin(2026, 3, 2, 10),
                 {berlin(2026, 3, 1), berlin(2026, 3, 2)}},
        DaysCase{"runs past the range's end", berlin(2026, 3, 30, 10), berlin(2026, 4, 2, 10),
                 {berlin(2026, 3, 30), berlin(2026, 3, 31)}},
        DaysCase{"after the range", berlin(2026, 4, 2, 10), berlin(2026, 4, 2, 11), {}},
        DaysCase{"ends before the range", berlin(2026, 2, 20, 10), berlin(2026, 2, 20, 11), {}},
        DaysCase{"over the change to summer time", berlin(2026, 3, 28, 12), berlin(2026, 3, 30, 12),
                 {berlin(2026, 3, 28), berlin(2026, 3, 29), berlin(2026, 3, 30)}}),
    [](const testing::TestParamInfo<DaysCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "all-day,
        // one day" becomes "all_day__one_day".
        std::string name = info.param.name;
        for (char& ch : name) {
            // `isalnum` is undefined for negative values other than EOF, and a plain `char` may be
            // negative, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(EventReaderDaysInZones, ADayWhoseMidnightIsSkippedIsKeyedByItsFirstInstant) {
    // Cuba moves its clocks from 00:00 to 01:00 on 8 March 2026: that day
    // starts at 01:00, and the days after it start at midnight again.
    const format::CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    const QTimeZone zone("America/Havana");
    // Builds local Havana times. Hour 0 on 8 March does not exist there, so the test takes that
    // day's start from the calendar instead of from this helper.
    const auto at = [&](int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0), zone); };
    const std::optional<QDateTime> skippedDay = havana.startOfDay(format::CivilDate{2026, 3, 8});
    ASSERT_TRUE(skippedDay);
    ASSERT_EQ(skippedDay->toTimeZone(zone).time(), QTime(1, 0)) << "the zone data has no skipped midnight";

    const format::DateInterval range{at(1, 0), at(31, 0)};
    const QList<QDateTime> days = EventReader::days(makeEvent(QStringLiteral("E"), at(7, 12), at(9, 12)), range, havana);
    // Adding 24 hours to midnight on the 7th happens to reach 01:00 on the 8th, which is right.
    // Adding another 24 gives 01:00 on the 9th, which is wrong, so the third key is the one that
    // catches fixed steps.
    EXPECT_EQ(days, (QList<QDateTime>{at(7, 0), *skippedDay, at(9, 0)}));
    // A key has to be its own start of day, otherwise a lookup with `startOfDay` of some moment in
    // that day would miss the list.
    for (const QDateTime& day : days) EXPECT_EQ(havana.startOfDay(day), day);
}

// ---- groupByDay ------------------------------------------------------------------------

TEST(EventReaderGroupByDay, OrdersAllDayFirstThenStartThenTitleWithNumbersByValue) {
    // The input is deliberately out of order. Holiday comes first as it is all-day, Review follows
    // at 08:00, and the two Standups tie at 09:00. Compared as plain text "Standup 10" would
    // precede "Standup 2", so the expected order shows that the digits are compared as numbers.
    const QList<AgendaEvent> events{
        makeEvent(QStringLiteral("Standup 10"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
        makeEvent(QStringLiteral("Review"), berlin(2026, 3, 10, 8), berlin(2026, 3, 10, 9)),
        makeEvent(QStringLiteral("Standup 2"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
        makeEvent(QStringLiteral("Holiday"), berlin(2026, 3, 10), berlin(2026, 3, 10, 23, 59, 59), true),
    };
    const EventsByDay map = EventReader::groupByDay(events, kMarch, berlinCalendar());
    // Must be an assertion that stops the test, because `first()` below needs a map that is not
    // empty.
    ASSERT_EQ(map.keys(), (QList<QDateTime>{berlin(2026, 3, 10)}));
    QStringList titles;
    for (const AgendaEvent& e : map.first()) titles << e.title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Holiday"), QStringLiteral("Review"), QStringLiteral("Standup 2"),
                                   QStringLiteral("Standup 10")}));
}

TEST(EventReaderGroupByDay, EventsEqualInEveryKeyKeepTheStoreOrderAndEachDayHasItsOwnList) {
    // The ids run "b" then "a", against their alphabetical order, so a sort that used the id as a
    // last key, or an unstable sort that swapped the two, would show up.
    const QList<AgendaEvent> events{
        makeEvent(QStringLiteral("Sync"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), false, QStringLiteral("b")),
        makeEvent(QStringLiteral("Sync"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), false, QStringLiteral("a")),
        makeEvent(QStringLiteral("Night"), berlin(2026, 3, 10, 22), berlin(2026, 3, 11, 2)),
    };
    const EventsByDay map = EventReader::groupByDay(events, kMarch, berlinCalendar());
    ASSERT_EQ(map.size(), 2);
    // `value` returns a list by value; binding it to a const reference keeps that temporary alive
    // until the end of the test.
    const QList<AgendaEvent>& first = map.value(berlin(2026, 3, 10));
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].id(), u"b");
    EXPECT_EQ(first[1].id(), u"a");
    EXPECT_EQ(first[2].title(), u"Night");
    ASSERT_EQ(map.value(berlin(2026, 3, 11)).size(), 1);
    // Night runs from 22:00 to 02:00, so it is last among three on the 10th and alone on the 11th.
    EXPECT_EQ(map.value(berlin(2026, 3, 11)).first().title(), u"Night");
}

TEST(EventReaderGroupByDay, EachDayListHoldsNoRoomBeyondItsEvents) {
    QList<AgendaEvent> events;
    // The slots last 30 seconds and start a minute apart from 08:00 to 08:36, so all 37 fall on 10
    // March. Together with the trip that makes 38 there, while the 11th and 12th hold just the
    // trip. Appending so many events one by one would normally leave a list with spare capacity.
    for (int i = 0; i < 37; ++i) {
        events << makeEvent(QStringLiteral("Slot %1").arg(i), berlin(2026, 3, 10, 8).addSecs(i * 60),
                            berlin(2026, 3, 10, 8).addSecs(i * 60 + 30));
    }
    events << makeEvent(QStringLiteral("Trip"), berlin(2026, 3, 10), berlin(2026, 3, 12, 23, 59, 59), true);
    const EventsByDay map = EventReader::groupByDay(events, kMarch, berlinCalendar());
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map.value(berlin(2026, 3, 10)).size(), 38);
    for (auto day = map.cbegin(); day != map.cend(); ++day) {
        // Checked on the list inside the map, since a copy that had been detached could have
        // another capacity.
        EXPECT_EQ(day->capacity(), day->size()) << qPrintable(day.key().toString(Qt::ISODate));
    }
}

TEST(EventReaderGroupByDay, AListHandedOverGivesTheSameDaysAsACopiedOne) {
    const QList<AgendaEvent> events{
        makeEvent(QStringLiteral("Trip"), berlin(2026, 3, 9), berlin(2026, 3, 11, 23, 59, 59), true),
        makeEvent(QStringLiteral("Night"), berlin(2026, 3, 10, 22), berlin(2026, 3, 11, 2)),
        makeEvent(QStringLiteral("Sync"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
    };
    const EventsByDay copied = EventReader::groupByDay(events, kMarch, berlinCalendar());
    QList<AgendaEvent> handed = events;
    // After the plain copy both lists share one buffer. Detaching makes `handed` the sole owner,
    // so the call below gets elements it may really move out, and `events` stays untouched either
    // way.
    handed.detach();
    const EventsByDay moved = EventReader::groupByDay(std::move(handed), kMarch, berlinCalendar());
    EXPECT_EQ(moved, copied);
    ASSERT_EQ(moved.size(), 3);
    // The 11th needs both Trip and Night, which are also filed under earlier days. An event moved
    // into the first of its days would be missing or hollow here.
    EXPECT_EQ(moved.value(berlin(2026, 3, 11)).size(), 2);
    EXPECT_EQ(moved.value(berlin(2026, 3, 11)).first().title(), u"Trip");
}

// Every event is filed under exactly the days `days` gives it, in ranges that
// begin and end within a day, over both changes of summer time and over a
// day whose midnight is skipped.
TEST(EventReaderGroupByDay, FilesEveryEventUnderTheDaysItIsShownOn) {
    const format::CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    const QTimeZone cuba("America/Havana");
    // Local Havana time for any month; the default minute serves the range limits below, while the
    // tested events pass all four numbers.
    const auto inHavana = [&](int month, int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), cuba);
    };
    struct Range {
        const char* name;
        // A reference, so the calendar must outlive the table. `havana` lives in this test and the
        // Berlin one is static.
        const format::CalendarContext& calendar;
        format::DateInterval interval;
        // Builds times in the range's own zone, so that "to midnight" below ends at local midnight
        // for either calendar.
        std::function<QDateTime(int month, int day, int hour, int minute)> at;
    };
    const auto inBerlin = [](int month, int day, int hour, int minute) { return berlin(2026, month, day, hour, minute); };
    // The autumn range contains 25 October 2026, a day of 25 hours in Berlin, and both its limits
    // fall inside a day. The two March ranges cover the days of 23 hours, and in Havana the
    // missing hour is the one after midnight.
    const Range ranges[] = {
        {"Berlin, March", berlinCalendar(), kMarch, inBerlin},
        {"Berlin, from a Saturday noon to a Monday 10:00 over the autumn change", berlinCalendar(),
         {berlin(2026, 10, 24, 12), berlin(2026, 10, 26, 10)}, inBerlin},
        {"Havana, March", havana, {inHavana(3, 1, 0), inHavana(3, 31, 0)},
         [&](int month, int day, int hour, int minute) { return inHavana(month, day, hour, minute); }},
    };
    for (const Range& r : ranges) {
        QList<AgendaEvent> events;
        int serial = 0;
        // Events of every length from every half hour around the range.
        for (QDateTime start = r.interval.start.addDays(-2); start < r.interval.end.addDays(2); start = start.addSecs(5400)) {
            // Lengths in minutes: none, half an hour, 14 hours, a day and 50 hours. An event of 50
            // hours that starts at 22:30 ends at 00:30 three days later and so belongs to four
            // days, whereas one that starts at midnight belongs to three.
            for (const qint64 minutes : {0, 30, 60 * 14, 60 * 24, 60 * 50}) {
                // The comparison below goes by title, so the serial number has to make every title
                // unique.
                events << makeEvent(QStringLiteral("E%1").arg(serial++), start, start.addSecs(minutes * 60));
            }
        }
        // Ends exactly at a midnight, and at the range's own end.
        events << makeEvent(QStringLiteral("to midnight"), r.at(3, 7, 20, 0), r.at(3, 8, 0, 0));
        // In the March ranges the end is a midnight, so this event, starting an hour earlier,
        // belongs to the 30th and not to the 31st. In the autumn range it lies from 09:00 to 10:00
        // within the last day.
        events << makeEvent(QStringLiteral("to the end"), r.interval.end.addSecs(-3600), r.interval.end);

        // Built event by event from `days`, independently of the grouping. Events outside the
        // range get no days and therefore create no key on either side.
        QMap<QDateTime, QStringList> expected;
        for (const AgendaEvent& e : events) {
            for (const QDateTime& day : EventReader::days(e, r.interval, r.calendar)) expected[day] << e.title();
        }
        const EventsByDay map = EventReader::groupByDay(events, r.interval, r.calendar);
        QMap<QDateTime, QStringList> filed;
        for (auto day = map.cbegin(); day != map.cend(); ++day) {
            for (const AgendaEvent& e : *day) filed[day.key()] << e.title();
        }
        // The expected titles are in input order, the filed ones in display order. Sorting both
        // leaves only membership to be compared; the order within a day has its own tests above.
        for (QStringList& titles : expected) titles.sort();
        for (QStringList& titles : filed) titles.sort();
        EXPECT_EQ(filed.keys(), expected.keys()) << r.name;
        EXPECT_TRUE(filed == expected) << r.name;
        // Two empty maps would be equal as well, so this makes sure that the comparison covered
        // something.
        ASSERT_FALSE(expected.isEmpty()) << r.name;
    }
}

// A new read hands back the previous read's list for every day whose events
// are the same, so that the main thread needs no value to tell; a day that
// changed, or that is new, keeps its own.
TEST(EventReaderShareUnchangedDays, UnchangedDaysTakeThePreviousLists) {
    const QList<AgendaEvent> events{
        makeEvent(QStringLiteral("Sync"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
        makeEvent(QStringLiteral("Review"), berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)),
        makeEvent(QStringLiteral("Lunch"), berlin(2026, 3, 12, 12), berlin(2026, 3, 12, 13)),
    };
    const EventsByDay previous = EventReader::groupByDay(events, kMarch, berlinCalendar());
    QList<AgendaEvent> changed = events;
    // The non-const access detaches `changed` first, so `events` keeps the old title.
    changed[1].mutableDetails().title = QStringLiteral("Design review");
    changed.append(makeEvent(QStringLiteral("Dinner"), berlin(2026, 3, 13, 19), berlin(2026, 3, 13, 21)));
    EventsByDay fresh = EventReader::groupByDay(changed, kMarch, berlinCalendar());
    // Taken before the call, because `shareUnchangedDays` rewrites `fresh` in place and its values
    // must come out the same.
    const EventsByDay expected = fresh;
    EventReader::shareUnchangedDays(fresh, previous);

    EXPECT_EQ(fresh, expected) << "the same values";
    const auto shares = [&](int day) {
        // Equal pointers mean one shared buffer, not merely equal contents. `value` returns
        // temporary lists, but copies of a `QList` share their data, so the pointers are those of
        // the lists in the maps.
        return fresh.value(berlin(2026, 3, day)).constData() == previous.value(berlin(2026, 3, day)).constData();
    };
    EXPECT_TRUE(shares(10));
    EXPECT_FALSE(shares(11)) << "a changed title";
    EXPECT_TRUE(shares(12));
    EXPECT_FALSE(previous.contains(berlin(2026, 3, 13)));
    EXPECT_EQ(fresh.value(berlin(2026, 3, 13)).size(), 1);
}

// ---- reading a folder ----------------------------------------------------------------------

class EventReaderStore : public testing::Test {
protected:
    // These two events are in the folder for every test of this fixture. Any read that includes
    // Work therefore returns Standup in addition to what the test itself wrote.
    void SetUp() override {
        folder.collection(QStringLiteral("Work"), QStringLiteral("events"));
        folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        folder.writeEvent(QStringLiteral("Work"), {QStringLiteral("standup"), QStringLiteral("Standup"),
                                                   berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 9, 15)});
        folder.writeEvent(QStringLiteral("Home"), {QStringLiteral("dinner"), QStringLiteral("Dinner"),
                                                   berlin(2026, 3, 10, 19), berlin(2026, 3, 10, 21)});
    }

    store::StoreOptions options() const {
        store::StoreOptions o;
        o.root = folder.root();
        return o;
    }

    AgendaQuery query(QSet<QString> ids) const { return AgendaQuery{kMarch, std::move(ids), berlinCalendar()}; }

    // Reads through the reader and waits for the answer.
    std::optional<EventsByDay> read(EventReader& reader, const AgendaQuery& q, const CancelFlag& cancel = {}) {
        // A flag of its own, because a missing `result` is a valid answer: a cancelled read
        // delivers just that.
        bool arrived = false;
        std::optional<EventsByDay> result;
        reader.events(q, cancel, [&](std::optional<EventsByDay> r) {
            EXPECT_EQ(QThread::currentThread(), reader.thread()) << "delivered on the owner's thread";
            result = std::move(r);
            arrived = true;
        });
        // Nothing has processed this thread's events since the call, so a result that had already
        // arrived would mean a direct call instead of a queued one.
        EXPECT_FALSE(arrived) << "delivered inside the call";
        EXPECT_TRUE(test::waitFor([&] { return arrived; }));
        return result;
    }

    // The map iterates by ascending day, so the titles come out by day and, within a day, in
    // display order.
    static QStringList titles(const EventsByDay& map) {
        QStringList out;
        for (const QList<AgendaEvent>& day : map) {
            for (const AgendaEvent& e : day) out << e.title();
        }
        return out;
    }

    test::StoreFolder folder;
};

TEST_F(EventReaderStore, ReadsOnlyTheAskedCalendarsOnItsOwnThread) {
    EventReader reader(options());
    const QThread* readThread = nullptr;
    // The hook runs on the reader's thread, so it can record which thread that is. The value is
    // looked at after the answer has arrived, when the write is done.
    reader.setStepHook([&](EventReader::ReadStep step) {
        if (step == EventReader::ReadStep::Reset) readThread = QThread::currentThread();
    });
    const std::optional<EventsByDay> result = read(reader, query({QStringLiteral("Work")}));
    ASSERT_TRUE(result);
    EXPECT_EQ(titles(*result), QStringList{QStringLiteral("Standup")});
    EXPECT_EQ(result->firstKey(), berlin(2026, 3, 10));
    EXPECT_EQ(result->first().first().calendarID(), u"Work");
    EXPECT_EQ(readThread, reader.readerThread());
    EXPECT_NE(readThread, QThread::currentThread());
}

TEST_F(EventReaderStore, RecognisesMeetingLinksAndFillsEveryDayOfAnEventFromFiles) {
    // The last field is text for the event file itself and has to carry its own CRLF line ending.
    folder.writeEvent(QStringLiteral("Work"),
                      {QStringLiteral("call"), QStringLiteral("Call"), berlin(2026, 3, 11, 9), berlin(2026, 3, 11, 10),
                       false, QStringLiteral("LOCATION:https://zoom.us/j/123456789\r\n")});
    // The end of an all-day event in a file is the first day after it, so 11 to 14 March is shown
    // on the 11th, 12th and 13th.
    folder.writeEvent(QStringLiteral("Work"), {QStringLiteral("trip"), QStringLiteral("Trip"), berlin(2026, 3, 11),
                                               berlin(2026, 3, 14), true});
    EventReader reader(options());
    const std::optional<EventsByDay> result = read(reader, query({QStringLiteral("Work")}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->keys(), (QList<QDateTime>{berlin(2026, 3, 10), berlin(2026, 3, 11), berlin(2026, 3, 12),
                                                 berlin(2026, 3, 13)}));
    const QList<AgendaEvent>& day = result->value(berlin(2026, 3, 11));
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day[0].title(), u"Trip");
    EXPECT_TRUE(day[0].isAllDay());
    EXPECT_EQ(day[1].title(), u"Call");
    // Stops the test when there is no link, since the next line dereferences it.
    ASSERT_TRUE(day[1].meetingLink());
    EXPECT_EQ(day[1].meetingLink()->service, MeetingLink::Service::zoom);
}

TEST_F(EventReaderStore, CalendarsThatAreGoneGiveAnEmptyMapNotNone) {
    EventReader reader(options());
    const std::optional<EventsByDay> result = read(reader, query({QStringLiteral("Deleted"), QStringLiteral("Gone")}));
    // An optional without a value is kept for cancelled reads; unknown calendars give a value that
    // holds no days.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEmpty());
}

TEST_F(EventReaderStore, SeesFilesWrittenSinceTheLastReadWithoutWatching) {
    EventReader reader(options());
    const AgendaQuery both = query({QStringLiteral("Work"), QStringLiteral("Home")});
    // Both reads go through the same reader, so the second result shows that a read does not
    // answer from what an earlier one found.
    EXPECT_EQ(titles(*read(reader, both)), (QStringList{QStringLiteral("Standup"), QStringLiteral("Dinner")}));

    folder.writeEvent(QStringLiteral("Work"), {QStringLiteral("review"), QStringLiteral("Review"),
                                               berlin(2026, 3, 10, 14), berlin(2026, 3, 10, 15)});
    folder.remove(QStringLiteral("Home"), QStringLiteral("dinner"));
    EXPECT_EQ(titles(*read(reader, both)), (QStringList{QStringLiteral("Standup"), QStringLiteral("Review")}));
}

TEST_F(EventReaderStore, ACancelledReadGivesNoneAtEitherCheck) {
    EventReader reader(options());
    const AgendaQuery work = query({QStringLiteral("Work")});

    CancelFlag before;
    // Cancelled before the reader is even asked. The callback still runs, with no value, which is
    // why `read` can wait for it.
    before.cancel();
    EXPECT_FALSE(read(reader, work, before));

    // Cancelled while the store is being queried: noticed at the second check.
    CancelFlag during;
    // The hook holds a copy of the flag, and cancelling the copy is seen by the read that was
    // given the original: copies share one state.
    reader.setStepHook([during](EventReader::ReadStep step) {
        if (step == EventReader::ReadStep::Fetched) during.cancel();
    });
    EXPECT_FALSE(read(reader, work, during));

    // Cancelled after the second check: the read completes; dropping it is
    // the feed's business.
    CancelFlag late;
    // Replaces the hook of the previous case. Grouping comes after the second check, so cancelling
    // at this step no longer affects the answer.
    reader.setStepHook([late](EventReader::ReadStep step) {
        if (step == EventReader::ReadStep::Grouped) late.cancel();
    });
    EXPECT_TRUE(read(reader, work, late));
}

TEST_F(EventReaderStore, ReadsRunOneAfterAnotherInTheOrderAsked) {
    EventReader reader(options());
    // `entered` tells the test that the first read has begun, and `release` keeps that read
    // waiting in its hook until the test lets it go.
    QSemaphore entered;
    QSemaphore release;
    std::atomic_int reads{0};
    reader.setStepHook([&](EventReader::ReadStep step) {
        // Reset occurs once per read, so counting this step alone counts reads. The first one sees
        // 0 and blocks, the second passes straight through.
        if (step != EventReader::ReadStep::Reset) return;
        if (reads.fetch_add(1) == 0) {
            entered.release();
            release.acquire();  // hold the first read
        }
    });
    QStringList order;
    // The callbacks run on this thread, as `read` above checks, so appending to `order` needs no
    // lock.
    reader.events(query({QStringLiteral("Work")}), {}, [&](std::optional<EventsByDay>) { order << QStringLiteral("work"); });
    reader.events(query({QStringLiteral("Home")}), {}, [&](std::optional<EventsByDay>) { order << QStringLiteral("home"); });
    // A job given to `perform` takes its turn in the same queue as the reads, which is why 7 comes
    // last.
    reader.perform<int>([](store::EventStore&) { return 7; }, [&](int v) { order << QString::number(v); });
    // The outcome is stored instead of asserted at once: leaving the test here would skip
    // `release.release()` and leave the reader's thread stuck while its semaphores are destroyed.
    const bool held = entered.tryAcquire(1, 10000);
    // Gives the second read time to start, if it could; without this pause a count of 1 would
    // prove little.
    test::settle(50);
    EXPECT_EQ(reads.load(), 1) << "the second read waits behind the first";
    release.release();
    ASSERT_TRUE(held);
    ASSERT_TRUE(test::waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("7")}));
}

TEST_F(EventReaderStore, ADestroyedReaderDeliversNothingMore) {
    // Declared outside the block, so a late callback would still have a valid variable to write to
    // and the test could see it.
    bool delivered = false;
    {
        EventReader reader(options());
        reader.events(query({QStringLiteral("Work")}), {}, [&](std::optional<EventsByDay>) { delivered = true; });
    }
    // Keeps this thread handling events after the reader is gone, so a delivery still in its queue
    // would show.
    test::settle(100);
    EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace quillet
