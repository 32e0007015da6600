/*
 * Checks the conversion of store events to agenda events against AgendaEvent::fromStore(), which
 * converts one event at a time and serves as the yardstick. The helpers build series whose
 * occurrences share one body, as a read of the store does, and the tests convert them one by one
 * or as a whole list on several threads. Order, events left out and ids have to match. Further
 * tests look at the addresses of the shared details, at what stays whole after a release, at the
 * comparison of two lists and at the text of the seconds in an id.
 */
#include "calendar/AgendaEventConverter.h"

#include "calendar/StoreValues.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::StoreEvent;
using store::StoreEventBody;
using test::calendar;
using test::utc;

std::shared_ptr<const StoreEventBody> body(const QString& uid, const QString& calendarId,
                                           const std::function<void(StoreEventBody&)>& edit = {}) {
    // Made writable here and handed out as const, since the occurrences that hold the body must
    // not see it change. That is why any changes have to go through edit.
    auto b = std::make_shared<StoreEventBody>();
    b->calendarId = calendarId;
    // An empty uid leaves the location unset, which stands for an event that has no identifier
    // yet. Otherwise the identifier becomes calendar and uid, such as "work/a".
    if (!uid.isEmpty()) {
        b->location = store::ItemLocation{calendarId, uid + QStringLiteral(".ics"), uid, {}, false};
    }
    b->title = QStringLiteral("Series ") + uid;
    b->locationText = QStringLiteral("Room 4");
    // Runs last, so a test can replace any of the values set above.
    if (edit) edit(*b);
    return b;
}

// `count` daily occurrences of one body, as the store reads a series.
void appendSeries(std::vector<StoreEvent>& events, const std::shared_ptr<const StoreEventBody>& b,
                  const QDateTime& first, int count) {
    // Each occurrence lasts half an hour. The third one also carries a date an hour before its
    // start, where the others pass an invalid one, so a series is not uniform. Its id still
    // follows the start.
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addDays(i);
        events.emplace_back(b, StoreEvent::Occurrence{start, start.addSecs(1800), i == 2 ? start.addSecs(-3600) : QDateTime()});
    }
}

const std::vector<store::StoreCalendar>& calendars() {
    // The title holds an HTML entity, and the converted event must show "Work & Co".
    static const std::vector<store::StoreCalendar> all = {
        calendar(QStringLiteral("work"), QStringLiteral("Work &amp; Co"), QColor(Qt::blue)),
        calendar(QStringLiteral("home"), QStringLiteral("Home"), QColor(Qt::green), false),
    };
    return all;
}

// Only for events whose calendar is in calendars(): the result of the search is used directly.
// Tests with events of unknown calendars have to pass over those before calling this.
const store::StoreCalendar& calendarFor(const StoreEvent& e) {
    return *std::find_if(calendars().begin(), calendars().end(),
                         [&](const auto& c) { return c.identifier == e.calendarIdentifier(); });
}

// The remainders mix the cases: series 0 has a link in the notes, a url and an attendee, series 20
// has notes and url, and series 1 has none of them. The occurrences of a series stand next to each
// other, so with 40 of them index i belongs to series i / 40. Tests below count on that.
std::vector<StoreEvent> aRead(int seriesCount, int occurrences) {
    std::vector<StoreEvent> events;
    for (int s = 0; s < seriesCount; ++s) {
        const QString cal = s % 3 == 0 ? QStringLiteral("home") : QStringLiteral("work");
        appendSeries(events, body(QStringLiteral("s%1").arg(s), cal, [s](StoreEventBody& b) {
                         // The sentence's full stop follows the link without a space, as it does
                         // in ordinary prose.
                         if (s % 4 == 0) b.notes = QStringLiteral("Join: https://zoom.us/j/%1?pwd=x.").arg(1000 + s);
                         if (s % 5 == 0) b.url = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
                         if (s % 7 == 0) b.attendees = {test::participant(QStringLiteral("Ann"),
                                                                          QStringLiteral("mailto:ann@example.com"))};
                     }),
                     utc(2024, 9, 1, 8 + s % 10), occurrences);
    }
    return events;
}

TEST(AgendaEventConverter, GivesWhatEachEventConvertsTo) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const std::vector<StoreEvent> events = aRead(40, 25);
    // One converter takes all 1,000 events, so whatever it carries over from one event to the next
    // is tested as well. A new one for each event would hide a value left over from the series
    // before.
    AgendaEventConverter converter(patterns);
    for (const StoreEvent& e : events) {
        const AgendaEvent expected = AgendaEvent::fromStore(e, calendarFor(e), patterns);
        ASSERT_EQ(converter.convert(e, calendarFor(e)), expected) << expected.id().toStdString();
    }
}

TEST(AgendaEventConverter, ConvertAllKeepsTheOrderOnAnyNumberOfThreads) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const std::vector<StoreEvent> events = aRead(300, 40);  // 12,000: several slices
    QList<AgendaEvent> expected;
    for (const StoreEvent& e : events) expected.append(AgendaEvent::fromStore(e, calendarFor(e), patterns));
    // The expected list comes from a plain loop, so the number of threads may change neither the
    // values nor their order.
    for (const int threads : {1, 2, 3, 0}) {
        EXPECT_EQ(AgendaEventConverter::convertAll(events, calendars(), patterns, threads), expected) << threads;
    }
}

TEST(AgendaEventConverter, LeavesOutEventsOfUnknownCalendars) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    std::vector<StoreEvent> events;
    // Three, three and two events go in. The middle series has no calendar and drops out whole, so
    // index 2 is the last of the first series and index 3 is already the first of the last one.
    appendSeries(events, body(QStringLiteral("a"), QStringLiteral("work")), utc(2024, 9, 1, 9), 3);
    appendSeries(events, body(QStringLiteral("gone"), QStringLiteral("deleted")), utc(2024, 9, 1, 10), 3);
    appendSeries(events, body(QStringLiteral("b"), QStringLiteral("home")), utc(2024, 9, 1, 11), 2);
    const QList<AgendaEvent> agenda = AgendaEventConverter::convertAll(events, calendars(), patterns);
    ASSERT_EQ(agenda.size(), 5);
    EXPECT_EQ(agenda[2].eventIdentifier(), u"work/a");
    EXPECT_EQ(agenda[3].eventIdentifier(), u"home/b");
    EXPECT_EQ(agenda[3].start, utc(2024, 9, 1, 11));
}

// Unknown calendars scattered over a read that is cut into many tasks, one
// series running over the tasks' edges: the rest keeps its order.
TEST(AgendaEventConverter, LeavesOutEventsOfUnknownCalendarsOnEveryThread) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    std::vector<StoreEvent> events;
    QList<AgendaEvent> expected;
    // Each third series is an orphan. Series 200 is not, as 200 % 3 is 2, and its 3,000
    // occurrences make it long enough to be cut between tasks. The others have 1 to 30, which
    // gives 9,079 events in all and gaps of uneven length.
    for (int s = 0; s < 400; ++s) {
        const bool orphan = s % 3 == 1;
        const QString cal = orphan ? QStringLiteral("deleted") : QStringLiteral("work");
        const std::size_t from = events.size();
        appendSeries(events, body(QStringLiteral("s%1").arg(s), cal), utc(2024, 9, 1, 9), s == 200 ? 3000 : 1 + s % 30);
        // Has to come before the loop, because calendarFor() knows no calendar named "deleted".
        if (orphan) continue;
        for (std::size_t i = from; i < events.size(); ++i) {
            expected.append(AgendaEvent::fromStore(events[i], calendarFor(events[i]), patterns));
        }
    }
    for (const int threads : {1, 4, 0}) {
        EXPECT_EQ(AgendaEventConverter::convertAll(events, calendars(), patterns, threads), expected) << threads;
    }
}

TEST(AgendaEventConverter, ConvertsNothingToAnEmptyList) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    EXPECT_TRUE(AgendaEventConverter::convertAll({}, calendars(), patterns).isEmpty());
    // A read can also come out empty after filtering: here there are three events, but none has a
    // known calendar.
    std::vector<StoreEvent> orphans;
    appendSeries(orphans, body(QStringLiteral("gone"), QStringLiteral("deleted")), utc(2024, 9, 1, 10), 3);
    EXPECT_TRUE(AgendaEventConverter::convertAll(orphans, calendars(), patterns).isEmpty());
}

// The values of a series keep no text of their own: each id is made from
// the shared details and the value's own start, so it follows them.
TEST(AgendaEventConverter, IdsOfASeriesAreMadeFromTheirDetailsAndStarts) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    std::vector<StoreEvent> events;
    appendSeries(events, body(QStringLiteral("a"), QStringLiteral("work")), utc(2024, 9, 1, 9), 4);
    QList<AgendaEvent> agenda = AgendaEventConverter::convertAll(events, calendars(), patterns);
    ASSERT_EQ(agenda.size(), 4);
    // The number is the start in seconds since the beginning of 2001 in UTC. 1 September 2024 is
    // 8,644 days later: 8,644 * 86,400 + 32,400 for nine o'clock is 746874000. Each further day
    // adds 86,400.
    const QStringList expected = {QStringLiteral("work/a|746874000.0"), QStringLiteral("work/a|746960400.0"),
                                  QStringLiteral("work/a|747046800.0"), QStringLiteral("work/a|747133200.0")};
    for (qsizetype i = 0; i < agenda.size(); ++i) EXPECT_EQ(agenda[i].id(), expected[i]);

    // Nothing has to be called after changing the start: the id is worked out on reading, and the
    // extra 250 ms show up as ".25" in place of ".0".
    agenda[1].start = agenda[1].start.addMSecs(250);
    EXPECT_EQ(agenda[1].id(), QStringLiteral("work/a|746960400.25"));
    // mutableDetails() gives this value its own copy before the write. Without that the new
    // identifier would turn up in the ids of the whole series.
    agenda[2].mutableDetails().eventIdentifier = QStringLiteral("work/b");
    EXPECT_EQ(agenda[2].id(), QStringLiteral("work/b|747046800.0"));
    EXPECT_EQ(agenda[3].id(), expected[3]) << "the other values keep theirs";
    // An id set by hand takes the place of the derived one and counts in the comparison: this
    // value now differs from a fresh conversion in nothing else.
    agenda[3].setId(QStringLiteral("own"));
    EXPECT_EQ(agenda[3].id(), QStringLiteral("own"));
    EXPECT_NE(agenda[3], AgendaEventConverter::convertAll(events, calendars(), patterns)[3]);
    EXPECT_EQ(agenda[0], AgendaEventConverter::convertAll(events, calendars(), patterns)[0]);
    EXPECT_TRUE(AgendaEvent().id().isNull());
}

// The occurrences of one series hold one body of details; changing one
// value's details copies them for that value alone.
TEST(AgendaEventConverter, OccurrencesOfASeriesShareTheirDetails) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const std::vector<StoreEvent> events = aRead(300, 40);
    for (const int threads : {1, 0}) {
        QList<AgendaEvent> agenda = AgendaEventConverter::convertAll(events, calendars(), patterns, threads);
        ASSERT_EQ(agenda.size(), 12000);
        // Neighbours must have the same address exactly when they belong to one series. This also
        // covers a series cut between two threads, which must not end up with two bodies.
        for (qsizetype i = 1; i < agenda.size(); ++i) {
            const bool sameSeries = agenda[i].eventIdentifier() == agenda[i - 1].eventIdentifier();
            EXPECT_EQ(&agenda[i].details() == &agenda[i - 1].details(), sameSeries) << i << " on " << threads;
        }
        // Kept as a bare address to compare with later. It holds no share of the details, so it
        // does not affect whether a write copies them.
        const AgendaEvent::Details* shared = &agenda[0].details();
        agenda[1].mutableDetails().title = QStringLiteral("Moved");
        EXPECT_EQ(agenda[1].title(), u"Moved");
        EXPECT_EQ(agenda[0].title(), u"Series s0");
        EXPECT_EQ(agenda[2].title(), u"Series s0");
        EXPECT_EQ(&agenda[0].details(), shared);
        EXPECT_EQ(&agenda[2].details(), shared);

        // Nothing but the values holds the details: once the other
        // occurrences of the series have their own, the last one changes
        // them in place.
        for (qsizetype i = 2; i < 40; ++i) agenda[i].mutableDetails();
        // Series 0 fills indexes 0 to 39. Index 1 got its own details above and 2 to 39 just now,
        // so this value is the only holder left and the write must not move the details.
        agenda[0].mutableDetails().title = QStringLiteral("Kept");
        EXPECT_EQ(&agenda[0].details(), shared) << threads;
    }
}

TEST(AgendaEventConverter, OneBodyWithAnotherCalendarIsConvertedAgain) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const auto shared = body(QStringLiteral("a"), QStringLiteral("work"));
    const StoreEvent first(shared, {utc(2024, 9, 1, 9), utc(2024, 9, 1, 10), {}});
    const StoreEvent second(shared, {utc(2024, 9, 2, 9), utc(2024, 9, 2, 10), {}});
    // The identifier stays the same and only the title changes, so neither the body nor the
    // calendar's identifier is enough to tell that kept details no longer fit.
    store::StoreCalendar renamed = calendars().front();
    renamed.title = QStringLiteral("Renamed");
    AgendaEventConverter converter(patterns);
    EXPECT_EQ(converter.convert(first, calendars().front()).calendarTitle(), u"Work & Co");
    EXPECT_EQ(converter.convert(second, renamed).calendarTitle(), u"Renamed");
    // The same body and calendar as in the call just before, so this is the case where details may
    // be used again. The result must still equal a fresh conversion.
    EXPECT_EQ(converter.convert(second, renamed), AgendaEvent::fromStore(second, renamed, patterns));
}

TEST(AgendaEventConverter, EventsWithoutIdentifierStayFresh) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const auto unsaved = body(QString(), QStringLiteral("work"));
    const StoreEvent e(unsaved, {utc(2024, 9, 1, 9), utc(2024, 9, 1, 10), {}});
    AgendaEventConverter converter(patterns);
    // The same event goes twice through one converter. Without an identifier of its own it gets a
    // new one each time, so the details made for the first call must not be used for the second,
    // although the body is the same.
    const AgendaEvent a = converter.convert(e, calendars().front());
    const AgendaEvent b = converter.convert(e, calendars().front());
    EXPECT_NE(a.eventIdentifier(), b.eventIdentifier());
    EXPECT_EQ(a.id(), a.eventIdentifier() + QStringLiteral("|746874000.0"));
}

// Releasing frees only what no other holder keeps: a kept value, a list
// that shares the storage and a day map's copy stay whole.
TEST(AgendaEventConverter, ReleaseLeavesWhatOthersHoldIntact) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const std::vector<StoreEvent> events = aRead(300, 40);
    // Converted separately, so it shares no details with the lists released below and can be
    // compared with what is left of them.
    const QList<AgendaEvent> expected = AgendaEventConverter::convertAll(events, calendars(), patterns, 1);

    QList<AgendaEvent> unique = AgendaEventConverter::convertAll(events, calendars(), patterns);
    // Index 4321 is the second occurrence of series 108, as 108 * 40 is 4320. It shares its
    // details with the 39 others that are released, so its own hold on them must be enough.
    const AgendaEvent kept = unique[4321];
    AgendaEventConverter::release(std::move(unique));
    // Reading the list after the move is intended: release() has to leave the caller with an empty
    // one.
    EXPECT_TRUE(unique.isEmpty());
    EXPECT_EQ(kept, expected[4321]);
    EXPECT_EQ(kept.id(), expected[4321].id());
    EXPECT_EQ(kept.title(), expected[4321].title());

    QList<AgendaEvent> shared = AgendaEventConverter::convertAll(events, calendars(), patterns);
    // Both lists now share one block of storage, so releasing the first may only give up its share
    // and must not clear the values in place.
    const QList<AgendaEvent> other = shared;
    AgendaEventConverter::release(std::move(shared));
    EXPECT_EQ(other, expected);

    // Files each event under the UTC midnight of its start only, in the order of the list. That is
    // simpler than the reader's grouping, but enough to give a map whose lists hold the values.
    const auto byDay = [](const QList<AgendaEvent>& values) {
        EventsByDay days;
        for (const AgendaEvent& value : values) days[QDateTime(value.start.date(), QTime(0, 0), Qt::UTC)].append(value);
        return days;
    };
    EventsByDay alone = byDay(AgendaEventConverter::convertAll(events, calendars(), patterns));
    // The first value of the first day is the first occurrence of series 0, the same as the head
    // of the expected list.
    const AgendaEvent first = alone.first().first();
    AgendaEventConverter::release(std::move(alone));
    EXPECT_TRUE(alone.isEmpty());
    EXPECT_EQ(first, expected.first());

    // Here the details have two other holders, the expected list and the copied map, and both must
    // come through the release unchanged.
    EventsByDay days = byDay(expected);
    const EventsByDay copy = days;
    AgendaEventConverter::release(std::move(days));
    EXPECT_EQ(copy, byDay(expected));
}

// Two reads of the same files hold equal details in separate bodies.
TEST(AgendaEventConverter, SameListsComparesLikeEquality) {
    const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    const std::vector<StoreEvent> events = aRead(20, 10);
    const QList<AgendaEvent> first = AgendaEventConverter::convertAll(events, calendars(), patterns);
    // Each call converts the events anew, so the details lie at other addresses than those of the
    // first list. A comparison that relied on addresses alone would call even the unchanged list
    // different.
    const auto second = [&](const std::function<void(QList<AgendaEvent>&)>& edit) {
        QList<AgendaEvent> read = AgendaEventConverter::convertAll(events, calendars(), patterns);
        edit(read);
        return read;
    };
    // With ten occurrences to a series, index 15 lies in the middle of series 1, 19 is its last
    // value and 30 is the first of series 3. A comparison that checks shared details once per
    // series could overlook a change at such places. Only the first two cases leave the lists
    // equal.
    const struct {
        const char* name;
        std::function<void(QList<AgendaEvent>&)> edit;
    } cases[] = {
        {"unchanged", [](QList<AgendaEvent>&) {}},
        {"one value copies its details", [](QList<AgendaEvent>& r) { r[15].mutableDetails(); }},
        {"a title within a series", [](QList<AgendaEvent>& r) { r[15].mutableDetails().title += u'!'; }},
        {"the last of a series", [](QList<AgendaEvent>& r) { r[19].mutableDetails().canEdit ^= true; }},
        {"an id", [](QList<AgendaEvent>& r) { r[3].setId(r[3].id() + u'0'); }},
        {"an end", [](QList<AgendaEvent>& r) { r[30].end = r[30].end.addSecs(60); }},
        {"one value fewer", [](QList<AgendaEvent>& r) { r.removeLast(); }},
    };
    // The equality operator gives the expected answer, so a new case needs no result of its own.
    // Both directions are tried, which puts the shorter list on either side.
    for (const auto& c : cases) {
        const QList<AgendaEvent> other = second(c.edit);
        EXPECT_EQ(AgendaEvent::sameLists(first, other), first == other) << c.name;
        EXPECT_EQ(AgendaEvent::sameLists(other, first), first == other) << c.name;
    }
    EXPECT_TRUE(AgendaEvent::sameLists(first, first));
}

TEST(AgendaEventConverter, FastSecondsAgreeWithTheShortestText) {
    // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
    QRandomGenerator random(7);
    const QDateTime reference = utc(2001, 1, 1);
    for (int i = 0; i < 50000; ++i) {
        // Across the fast path's bounds (10^15 ms) and beyond.
        const qint64 limit = i % 2 ? 2'000'000'000'000'000LL : 40'000'000'000'000LL;
        // Negative values give starts before 2001. With the wider limit about half of the draws
        // lie beyond 10^15 ms, and with the narrower one all stay well inside, so both ways of
        // making the text get many samples.
        const qint64 msecs = random.bounded(-limit, limit);
        const QDateTime start = reference.addMSecs(msecs);
        // The id must have the same seconds text as referenceSeconds(), down to the last digit. If
        // the two ways differed, an event could change its id depending on which one made it.
        ASSERT_EQ(AgendaEvent::occurrenceId(QStringLiteral("e"), start),
                  QStringLiteral("e|") + AgendaEvent::referenceSeconds(start))
            << msecs;
    }
}

}  // namespace
}  // namespace quillet
