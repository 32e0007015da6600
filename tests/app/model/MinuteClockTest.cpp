/*
 * Checks nextClockTick(), which picks the next moment a display of the events has to change: the
 * next whole minute, or an earlier moment set by an event's start or end. The table files one
 * event per row under its day, asks for the tick after a given moment and compares to the
 * millisecond. The tests after it cover events that set no moments, several events together and an
 * event past midnight. Times are mostly offsets from referenceNow().
 */
#include <gtest/gtest.h>

#include "app/model/AgendaEventFixture.h"
#include "app/model/MinuteClock.h"
#include "calendar/QtPrinters.h"

namespace {

using namespace quillet;
using test::makeEvent;
using test::referenceNow;

// Fixed to UTC, so the day an event is filed under does not depend on the machine's time zone.
const format::CalendarContext kUtc(QStringLiteral("UTC"), QStringLiteral("en_US"));

// referenceNow() (10:00:00 UTC) plus seconds.
QDateTime at(qint64 seconds) { return referenceNow().addSecs(seconds); }
QDateTime atMs(qint64 ms) { return referenceNow().addMSecs(ms); }

// Files each event under the start of the day it begins on, in the order given.
EventsByDay filed(const QList<AgendaEvent>& events) {
    EventsByDay days;
    for (const AgendaEvent& event : events) days[kUtc.startOfDay(event.start)].append(event);
    return days;
}

// The event is given in seconds, the two moments in milliseconds, because some ticks fall one
// millisecond after a second.
struct TickCase {
    const char* name;
    qint64 startSeconds;  // of the one event, from 10:00:00
    qint64 endSeconds;
    qint64 nowMs;         // from 10:00:00
    qint64 expectedMs;    // the next tick, from 10:00:00
};

// Has to stay in the namespace of TickCase, where GoogleTest finds it by argument lookup.
void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }

class NextClockTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(NextClockTickTest, TicksAtWholeMinutesAndAtTheEventsOwnMoments) {
    const TickCase& c = GetParam();
    const EventsByDay events = filed({makeEvent(QStringLiteral("Talk"), at(c.startSeconds), at(c.endSeconds))});
    EXPECT_EQ(nextClockTick(events, atMs(c.nowMs), kUtc), atMs(c.expectedMs)) << c.name;
}

// In the first row the start is 244 seconds away at 10:05:03, so the countdown reaches four whole
// minutes at 10:05:07. In "the title appears" the start is at 12:01:20, and two hours before it is
// 10:01:20, 80 seconds in.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextClockTickTest,
    testing::Values(
        // A start at 10:09:07: the countdown turns at :07 of every minute.
        TickCase{"countdown", 9 * 60 + 7, 30 * 60, (5 * 60 + 3) * 1000, (5 * 60 + 7) * 1000},
        TickCase{"last second before the start", 9 * 60 + 7, 30 * 60, (9 * 60 + 6) * 1000, (9 * 60 + 7) * 1000},
        TickCase{"just before the start", 9 * 60 + 7, 30 * 60, (9 * 60 + 7) * 1000 - 1, (9 * 60 + 7) * 1000},
        TickCase{"at the start the next is a whole minute", 9 * 60 + 7, 30 * 60, (9 * 60 + 7) * 1000, 10 * 60 * 1000},
        TickCase{"the late form", 9 * 60 + 7, 30 * 60, (11 * 60 + 1) * 1000, (11 * 60 + 7) * 1000},
        TickCase{"the alert's last moment", 9 * 60 + 7, 30 * 60, (19 * 60 + 1) * 1000, (19 * 60 + 7) * 1000},
        TickCase{"ten minutes in, only whole minutes", 9 * 60 + 7, 30 * 60, (19 * 60 + 8) * 1000, 20 * 60 * 1000},
        // An end at 10:30:30, once the event runs: the minutes left drop
        // just after :30.
        TickCase{"minutes left", 0, 30 * 60 + 30, (20 * 60 + 10) * 1000, (20 * 60 + 30) * 1000 + 1},
        TickCase{"right after the minutes left dropped", 0, 30 * 60 + 30, (20 * 60 + 30) * 1000 + 1, 21 * 60 * 1000},
        TickCase{"the end itself", 0, 30 * 60 + 30, (30 * 60 + 1) * 1000, (30 * 60 + 30) * 1000},
        TickCase{"after the end", 0, 30 * 60 + 30, (30 * 60 + 31) * 1000, 31 * 60 * 1000},
        TickCase{"the end counts only once started", 60 * 60, 90 * 60 + 30, 10 * 1000, 60 * 1000},
        // From two hours before the start.
        TickCase{"further than two hours", 150 * 60 + 20, 180 * 60, 10 * 1000, 60 * 1000},
        TickCase{"the title appears", 121 * 60 + 20, 180 * 60, 65 * 1000, 80 * 1000},
        TickCase{"before the title's first moment", 122 * 60 + 20, 180 * 60, 65 * 1000, 120 * 1000},
        // Whole-minute events tick at whole minutes only.
        TickCase{"whole minutes", 9 * 60, 30 * 60, 5 * 60 * 1000 + 1, 6 * 60 * 1000},
        TickCase{"on a whole minute", 9 * 60, 30 * 60, 5 * 60 * 1000, 6 * 60 * 1000}));

TEST(NextClockTick, LeavesOutEventsThatDoNotCountDown) {
    AgendaEvent cancelled = makeEvent(QStringLiteral("Off"), at(9 * 60 + 7), at(30 * 60));
    cancelled.mutableDetails().isCancelled = true;
    AgendaEvent allDay = makeEvent(QStringLiteral("Day"), at(-10 * 3600 + 7), at(14 * 3600 + 7));
    allDay.mutableDetails().isAllDay = true;
    const AgendaEvent ended = makeEvent(QStringLiteral("Done"), at(-30 * 60 + 7), at(-7));
    EXPECT_EQ(nextClockTick(filed({cancelled, allDay, ended}), at(5 * 60 + 30), kUtc), at(6 * 60));
}

TEST(NextClockTick, TakesTheEarliestOfSeveralEventsAndTomorrows) {
    const AgendaEvent a = makeEvent(QStringLiteral("A"), at(9 * 60 + 40), at(30 * 60));
    const AgendaEvent b = makeEvent(QStringLiteral("B"), at(9 * 60 + 15), at(30 * 60));
    // A turns at :40 and B at :15. From 10:05:20 B's next turn is 10:06:15, so A's comes first;
    // from 10:05:10 it is B's.
    EXPECT_EQ(nextClockTick(filed({a, b}), at(5 * 60 + 20), kUtc), at(5 * 60 + 40));
    EXPECT_EQ(nextClockTick(filed({a, b}), at(5 * 60 + 10), kUtc), at(5 * 60 + 15));

    // 23:59:10, and an event tomorrow at 00:30:45.
    const QDateTime late(QDate(2026, 3, 5), QTime(23, 59, 10), QTimeZone::utc());
    // 23:59:10 plus 31:35 is 00:30:45, so the event is filed under the next day. Its countdown
    // still ticks today, at 23:59:45, ahead of midnight.
    const AgendaEvent night = makeEvent(QStringLiteral("Night"), late.addSecs(31 * 60 + 35), late.addSecs(3600));
    EXPECT_EQ(nextClockTick(filed({night}), late, kUtc), late.addSecs(35));
}

}  // namespace
