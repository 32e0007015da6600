// The start, end and all-day rules of the event editor, in Berlin and in
// Havana, whose 8 March 2026 begins at 01:00 (the clocks skip midnight).

#include "editing/EventFieldRules.h"

#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace quillet {
namespace {

// Berlin puts its clocks forward on 29 March 2026, from 02:00 to 03:00, which one of the cases
// crosses.
const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kHavana("America/Havana");

// For Havana on 8 March the default hour would name a time that does not exist, so the tests pass
// an hour for that day or ask the calendar for its start.
QDateTime at(const QTimeZone& zone, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), zone);
}

// Takes its zone from the same constant as the moments in a test, so that both agree on where a
// day starts.
format::CalendarContext calendar(const QTimeZone& zone) {
    return format::CalendarContext(QString::fromUtf8(zone.id()), QStringLiteral("en_US"));
}

// One alert is always set, so a rule that clears the alerts can be told from one that leaves them
// alone.
EventFields fields(const QDateTime& start, const QDateTime& end, bool allDay = false) {
    EventFields f;
    f.title = QStringLiteral("Review");
    f.start = start;
    f.end = end;
    f.isAllDay = allDay;
    f.alerts = {-900};
    return f;
}

// A timed event keeps its elapsed seconds: 28 March 23:00 to 01:00 is two hours, and two hours
// after 0:00 on the 29th it is 03:00, because 02:00 is skipped. An all-day event keeps its count
// of days, and its end is the start of the last day, so 10 to 12 March is three days. An inverted
// span becomes zero length or one day.
TEST(EventStartRule, KeepsATimedEventsLengthAndAnAllDayEventsDays) {
    struct Case {
        const char* name;
        EventFields before;
        QDateTime newStart;
        QDateTime start, end;
    };
    const format::CalendarContext berlin = calendar(kBerlin);
    const Case cases[] = {
        {"10:00–11:30 moved to 14:00", fields(at(kBerlin, 3, 10, 10), at(kBerlin, 3, 10, 11, 30)),
         at(kBerlin, 3, 10, 14), at(kBerlin, 3, 10, 14), at(kBerlin, 3, 10, 15, 30)},
        {"an inverted event gets no length", fields(at(kBerlin, 3, 10, 10), at(kBerlin, 3, 10, 9)),
         at(kBerlin, 3, 11, 8), at(kBerlin, 3, 11, 8), at(kBerlin, 3, 11, 8)},
        {"across the spring change the length is kept in seconds",
         fields(at(kBerlin, 3, 28, 23), at(kBerlin, 3, 29, 1)), at(kBerlin, 3, 29, 0), at(kBerlin, 3, 29, 0),
         at(kBerlin, 3, 29, 3)},
        {"three all-day days keep their span", fields(at(kBerlin, 3, 10), at(kBerlin, 3, 12), true),
         at(kBerlin, 3, 20), at(kBerlin, 3, 20), at(kBerlin, 3, 22)},
        {"an all-day end before its start counts as one day", fields(at(kBerlin, 3, 10), at(kBerlin, 3, 8), true),
         at(kBerlin, 3, 20), at(kBerlin, 3, 20), at(kBerlin, 3, 20)},
    };
    for (const Case& c : cases) {
        const EventFields after = EventFieldRules::withStart(c.before, c.newStart, berlin);
        EXPECT_EQ(after.start, c.start) << c.name;
        EXPECT_EQ(after.end, c.end) << c.name;
        EXPECT_EQ(after.alerts, c.before.alerts) << c.name << ": only the all-day rule touches the alerts";
    }
}

// The span from 2 to 4 March, moved to the 6th, ends on the 8th. Adding the days as blocks of
// hours or assuming midnight would miss the real start of that day.
TEST(EventStartRule, AnAllDaySpanEndsOnTheDayStartEvenWhereMidnightIsSkipped) {
    const format::CalendarContext havana = calendar(kHavana);
    const EventFields before = fields(at(kHavana, 3, 2), at(kHavana, 3, 4), true);
    const EventFields after = EventFieldRules::withStart(before, at(kHavana, 3, 6), havana);
    // Noon exists on every day, so it names 8 March without touching the skipped hour.
    EXPECT_EQ(after.end, havana.startOfDay(at(kHavana, 3, 8, 12)));
    EXPECT_EQ(after.end.toTimeZone(kHavana).time(), QTime(1, 0)) << "8 March starts at 01:00 in Havana";
}

// The start never moves here, and an end equal to it is accepted, giving an event without length.
TEST(EventEndRule, ClampsAnEndBeforeTheStartToTheStart) {
    const EventFields before = fields(at(kBerlin, 3, 10, 10), at(kBerlin, 3, 10, 11));
    EXPECT_EQ(EventFieldRules::withEnd(before, at(kBerlin, 3, 10, 9)).end, before.start);
    EXPECT_EQ(EventFieldRules::withEnd(before, before.start).end, before.start);
    EXPECT_EQ(EventFieldRules::withEnd(before, at(kBerlin, 3, 10, 12)).end, at(kBerlin, 3, 10, 12));
}

// Only the start's day survives: an event over 10 to 12 March becomes 9:00 on the 10th plus the
// default length. A default that is absent, zero or negative counts as 60 minutes. The alerts are
// cleared.
TEST(EventAllDayRule, OffStartsAtNineWithTheDefaultLength) {
    struct Case {
        std::optional<qint64> minutes;
        int expected;
    };
    const format::CalendarContext berlin = calendar(kBerlin);
    const EventFields before = fields(at(kBerlin, 3, 10), at(kBerlin, 3, 12), true);
    for (const Case& c : {Case{0, 60}, Case{-5, 60}, Case{90, 90}, Case{std::nullopt, 60}}) {
        const EventFields after = EventFieldRules::withAllDay(before, false, berlin, c.minutes);
        EXPECT_FALSE(after.isAllDay);
        EXPECT_EQ(after.start, at(kBerlin, 3, 10, 9)) << c.minutes.value_or(-1);
        EXPECT_EQ(after.end, at(kBerlin, 3, 10, 9).addSecs(c.expected * 60)) << c.minutes.value_or(-1);
        EXPECT_TRUE(after.alerts.isEmpty());
    }
}

// Start and end each go to the start of their own day. From 10 March 22:00 to 12 March 01:00 the
// result ends on the 12th, so one hour into that day is enough to include it. The alerts are
// cleared in this direction too.
TEST(EventAllDayRule, OnGoesToTheDayStartsAndNeverEndsBeforeTheStart) {
    const format::CalendarContext berlin = calendar(kBerlin);
    const EventFields sameDay = fields(at(kBerlin, 3, 10, 10), at(kBerlin, 3, 10, 11));
    EventFields after = EventFieldRules::withAllDay(sameDay, true, berlin, 60);
    EXPECT_TRUE(after.isAllDay);
    EXPECT_EQ(after.start, at(kBerlin, 3, 10));
    EXPECT_EQ(after.end, at(kBerlin, 3, 10));
    EXPECT_TRUE(after.alerts.isEmpty());

    const EventFields twoDays = fields(at(kBerlin, 3, 10, 22), at(kBerlin, 3, 12, 1));
    after = EventFieldRules::withAllDay(twoDays, true, berlin, 60);
    EXPECT_EQ(after.start, at(kBerlin, 3, 10));
    EXPECT_EQ(after.end, at(kBerlin, 3, 12));
}

// Nine is a time on the clock, not nine hours after the day begins: counted from 01:00 that would
// be 10:00. Turning all-day on and off again keeps the day but not the length, which comes from
// the 30 minutes passed in.
TEST(EventAllDayRule, HavanasDayWithoutMidnightStartsAtOneAndItsMorningAtNine) {
    const format::CalendarContext havana = calendar(kHavana);
    const EventFields timed = fields(at(kHavana, 3, 8, 10), at(kHavana, 3, 8, 11));
    const EventFields allDay = EventFieldRules::withAllDay(timed, true, havana, 60);
    EXPECT_EQ(allDay.start.toTimeZone(kHavana), QDateTime(QDate(2026, 3, 8), QTime(1, 0), kHavana));
    EXPECT_EQ(allDay.end, allDay.start);

    const EventFields back = EventFieldRules::withAllDay(allDay, false, havana, 30);
    EXPECT_EQ(back.start, at(kHavana, 3, 8, 9));
    EXPECT_EQ(back.end, at(kHavana, 3, 8, 9, 30));
}

}  // namespace
}  // namespace quillet
