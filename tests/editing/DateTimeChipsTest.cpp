// The rules of the day and time chips: labels, the mini month's grid in
// three zones (one with a 30-minute clock change) for weeks starting on
// Sunday and on Monday, picking a day in a gap and an overlap, and the time
// list's quarters, captions and scroll target.

#include "editing/DateTimeChips.h"

#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace quillet {
namespace {

using namespace DateTimeChips;

// Exercises the chip rules as free functions that get the calendar, the dates and, where needed,
// the current time as arguments, so the tests share no changing state. For the mini month, a date
// leads to its month's start, then to the lead days and the 42 cells with their marks. For the
// time chip, a date and an optional start give the run of slots, from which captions and the
// scroll target follow. Expected values are mostly wall times; those in a gap or an overlap are
// given in UTC.
format::CalendarContext calendar(const char* zone, const char* locale = "en_US", int firstWeekday = 0) {
    return format::CalendarContext(QString::fromLatin1(zone), QString::fromLatin1(locale),
                                   format::CalendarSystem::LocaleDefault, firstWeekday);
}

// Suits times that occur exactly once in the zone. For a skipped or repeated time the result would
// depend on how Qt resolves it, so the tests use utc() there.
QDateTime wall(const char* zone, int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(zone));
}

// The trailing Z makes Qt read the text as UTC. QDateTime compares instants, so the result can be
// checked directly against a date in another zone.
QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"};

TEST(DayChip, ShowsTheYearOnlyOutsideTheCurrentOne) {
    const auto cal = calendar("Europe/Berlin");
    const QDateTime now = wall("Europe/Berlin", 2026, 3, 5, 10);
    EXPECT_EQ(dayLabel(wall("Europe/Berlin", 2026, 3, 5, 14), now, cal), QStringLiteral("Thu, Mar 5"));
    // The last minute of the current year still goes without a year; the first of the next one
    // gets it.
    EXPECT_EQ(dayLabel(wall("Europe/Berlin", 2026, 12, 31, 23, 59), now, cal), QStringLiteral("Thu, Dec 31"));
    EXPECT_EQ(dayLabel(wall("Europe/Berlin", 2027, 1, 1), now, cal), QStringLiteral("Fri, Jan 1, 2027"));
    EXPECT_EQ(dayLabel(wall("Europe/Berlin", 2025, 3, 5), now, cal), QStringLiteral("Wed, Mar 5, 2025"));
    EXPECT_EQ(dayLabel(wall("Europe/Berlin", 2026, 3, 5), now, calendar("Europe/Berlin", "de_DE")),
              QStringLiteral("Do., 5. März"));
}

TEST(MiniMonth, LeadsForWeeksStartingOnSundayAndOnMonday) {
    struct Case {
        int month;
        int sundayLead;
        int mondayLead;
    };
    // 2026: February and March begin on a Sunday, June on a Monday, April on
    // a Wednesday, October on a Thursday (the month Lord Howe's clocks go
    // forward half an hour), November on a Sunday.
    const Case cases[] = {{2, 0, 6}, {3, 0, 6}, {4, 3, 2}, {6, 1, 0}, {10, 4, 3}, {11, 0, 6}};
    for (const char* zone : kZones) {
        for (const Case& c : cases) {
            const auto sunday = calendar(zone, "en_US", format::kSunday);
            const auto monday = calendar(zone, "en_US", format::kMonday);
            // Starts from the afternoon of the 17th to show that any moment of a month leads to
            // its first midnight. The first weekday plays no part in that, so the result also
            // serves the Monday calendar below.
            const QDateTime month = monthStart(wall(zone, 2026, c.month, 17, 15, 30), sunday);
            EXPECT_EQ(month, wall(zone, 2026, c.month, 1)) << zone << " " << c.month;
            EXPECT_EQ(leadDays(month, sunday), c.sundayLead) << zone << " " << c.month;
            EXPECT_EQ(leadDays(month, monday), c.mondayLead) << zone << " " << c.month;

            // Six weeks of consecutive days, each at its start, from the
            // first weekday on or before the first.
            for (const auto& cal : {sunday, monday}) {
                const QList<QDateTime> days = gridDays(month, cal);
                // Six weeks hold any month: the longest lead of 6 days plus 31 makes 37 cells. The
                // size is asserted because the loop indexes all 42.
                ASSERT_EQ(days.size(), 42) << zone;
                EXPECT_EQ(cal.weekday(days.first()), cal.firstWeekday()) << zone << " " << c.month;
                EXPECT_EQ(cal.civilDaysBetween(days.first(), month), leadDays(month, cal));
                for (int i = 0; i < 42; ++i) {
                    // Catches a grid built by adding 24 hours per cell. After a 23-hour day such
                    // cells would begin at 01:00 instead of midnight.
                    EXPECT_EQ(cal.startOfDay(days[i]), days[i]) << zone << " " << c.month << " cell " << i;
                    if (i > 0) {
                        // Counted in calendar days, as neighbouring cells can be 23 or 25 hours
                        // apart, or differ by half an hour on Lord Howe.
                        EXPECT_EQ(cal.civilDaysBetween(days[i - 1], days[i]), 1) << zone << " cell " << i;
                    }
                }
            }
        }
    }
}

TEST(MiniMonth, WeekdayHeaderStartsOnTheFirstWeekday) {
    EXPECT_EQ(weekdayHeader(calendar("Europe/Berlin", "en_US")),
              (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(weekdayHeader(calendar("Europe/Berlin", "en_US", format::kMonday)),
              (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
    // No first weekday is passed here, so the locale decides: Monday for de_DE, whereas en_US
    // above starts on Sunday.
    EXPECT_EQ(weekdayHeader(calendar("Europe/Berlin", "de_DE")), (QStringList{"M", "D", "M", "D", "F", "S", "S"}));
}

TEST(MiniMonth, StepsPastTheEarliestDateAndTitlesTheMonth) {
    const auto cal = calendar("Europe/Berlin");
    const QDateTime march = wall("Europe/Berlin", 2026, 3, 1);
    EXPECT_EQ(steppedMonth(march, -1, cal), wall("Europe/Berlin", 2026, 2, 1));
    // Ten months on from March crosses into the next year.
    EXPECT_EQ(steppedMonth(march, 10, cal), wall("Europe/Berlin", 2027, 1, 1));
    EXPECT_EQ(monthTitle(march, cal), QStringLiteral("March 2026"));
    EXPECT_EQ(monthTitle(march, calendar("Europe/Berlin", "de_DE")), QStringLiteral("März 2026"));
}

TEST(MiniMonth, TheEarliestDayIsPickableWhateverItsTime) {
    const auto cal = calendar("Europe/Berlin");
    const QDateTime earliest = wall("Europe/Berlin", 2026, 3, 3, 15);
    const QDateTime month = wall("Europe/Berlin", 2026, 3, 1);
    const QDateTime now = wall("Europe/Berlin", 2026, 3, 5, 10);
    const QDateTime selection = wall("Europe/Berlin", 2026, 3, 10, 14, 35, 20);
    const QList<DayCell> cells = dayCells(month, selection, earliest, std::nullopt, now, cal);
    ASSERT_EQ(cells.size(), 42);
    for (const DayCell& cell : cells) {
        // The earliest value is 15:00 on 3 March, so the cell for that day begins before it and
        // must still be enabled. The limit is thus the start of the earliest day.
        const bool expected = cell.date >= wall("Europe/Berlin", 2026, 3, 3);
        EXPECT_EQ(cell.isEnabled, expected) << cell.date.toString(Qt::ISODate).toStdString();
    }
    // Days of the next month, in the last rows, stay pickable.
    EXPECT_TRUE(cells.last().isEnabled);
    EXPECT_FALSE(cells.last().isInMonth);
    // March 2026 begins on a Sunday, so cell 0 is 1 March and cell 41 is 41 days later, 11 April.
    EXPECT_EQ(cells.last().date, wall("Europe/Berlin", 2026, 4, 11));
    // A month wholly before the earliest day: nothing pickable.
    for (const DayCell& cell : dayCells(wall("Europe/Berlin", 2026, 1, 1), selection, earliest, std::nullopt, now, cal))
        EXPECT_FALSE(cell.isEnabled);
}

TEST(MiniMonth, CellsKnowTheirSelectionTodayMonthAndHover) {
    const auto cal = calendar("Europe/Berlin");
    const QDateTime month = wall("Europe/Berlin", 2026, 3, 1);
    const QDateTime now = wall("Europe/Berlin", 2026, 3, 5, 10);
    const QDateTime earliest = wall("Europe/Berlin", 2026, 3, 4);
    const QList<DayCell> cells =
        dayCells(month, wall("Europe/Berlin", 2026, 3, 5, 14), earliest, wall("Europe/Berlin", 2026, 3, 2), now, cal);
    ASSERT_EQ(cells.size(), 42);
    const DayCell& fifth = cells[4];  // March begins on Sunday: no lead
    EXPECT_EQ(fifth.date, wall("Europe/Berlin", 2026, 3, 5));
    EXPECT_EQ(fifth.number, QStringLiteral("5"));
    EXPECT_EQ(fifth.accessibleName, QStringLiteral("Thursday, March 5, 2026"));
    EXPECT_TRUE(fifth.isSelected && fifth.isToday && fifth.isInMonth && fifth.isEnabled);
    // Hovered, but before the earliest day: no hover.
    EXPECT_FALSE(cells[1].isHovered);
    // The same call without an earliest day, which shows that only the limit suppressed the hover
    // above.
    const QList<DayCell> hovered =
        dayCells(month, wall("Europe/Berlin", 2026, 3, 5, 14), std::nullopt, wall("Europe/Berlin", 2026, 3, 2), now, cal);
    EXPECT_TRUE(hovered[1].isHovered);
    // Exactly one cell is marked, so neither mark spills over to other days.
    EXPECT_EQ(std::count_if(hovered.begin(), hovered.end(), [](const DayCell& c) { return c.isHovered; }), 1);
    EXPECT_EQ(std::count_if(hovered.begin(), hovered.end(), [](const DayCell& c) { return c.isSelected; }), 1);
    // After stepping, the selection outside the shown weeks is not marked.
    const QList<DayCell> may =
        dayCells(wall("Europe/Berlin", 2026, 5, 1), wall("Europe/Berlin", 2026, 3, 5, 14), std::nullopt, std::nullopt, now, cal);
    // The weeks shown for May run from 26 April to 6 June, so 5 March, both selected and today, is
    // not among them.
    EXPECT_EQ(std::count_if(may.begin(), may.end(), [](const DayCell& c) { return c.isSelected || c.isToday; }), 0);
}

// pickDay() joins the picked day with the current hour and minute. If that time is skipped on the
// new day, it takes the first moment after the gap, so 02:30 in Berlin on 29 March becomes 03:00
// and not 03:30. If the time comes twice, it takes the earlier one.
TEST(DayChip, PickingKeepsTheTimeOfDayAndDropsTheSeconds) {
    struct Case {
        const char* zone;
        QDateTime current;
        QDateTime picked;  // the start of the picked day
        QDateTime expected;
    };
    // The UTC values follow from the offset in force. In New York 07:00Z is 03:00 summer time,
    // just after the gap, and 05:30Z is the first 01:30, still in summer time. On Lord Howe summer
    // time is UTC+11, so 15:30Z on 3 October is 02:30 on the 4th, where the skipped half hour
    // ends.
    const Case cases[] = {
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 3, 10, 14, 35, 20), wall("Europe/Berlin", 2026, 3, 12),
         wall("Europe/Berlin", 2026, 3, 12, 14, 35)},
        // The same day again: only the seconds go.
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 3, 10, 14, 35, 20), wall("Europe/Berlin", 2026, 3, 10),
         wall("Europe/Berlin", 2026, 3, 10, 14, 35)},
        // 02:30 does not exist on 29 March: the next time that does.
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 3, 20, 2, 30), wall("Europe/Berlin", 2026, 3, 29),
         utc("2026-03-29T01:00:00Z")},
        // 02:30 comes twice on 25 October: the first, in summer time.
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 10, 20, 2, 30), wall("Europe/Berlin", 2026, 10, 25),
         utc("2026-10-25T00:30:00Z")},
        {"America/New_York", wall("America/New_York", 2026, 3, 1, 2, 30), wall("America/New_York", 2026, 3, 8),
         utc("2026-03-08T07:00:00Z")},
        {"America/New_York", wall("America/New_York", 2026, 11, 2, 1, 30), wall("America/New_York", 2026, 11, 1),
         utc("2026-11-01T05:30:00Z")},
        // Lord Howe moves its clocks by half an hour: 02:00–02:30 is skipped
        // on 4 October, 01:30–02:00 repeated on 5 April.
        {"Australia/Lord_Howe", wall("Australia/Lord_Howe", 2026, 10, 1, 2, 15), wall("Australia/Lord_Howe", 2026, 10, 4),
         utc("2026-10-03T15:30:00Z")},
        {"Australia/Lord_Howe", wall("Australia/Lord_Howe", 2026, 4, 1, 1, 45), wall("Australia/Lord_Howe", 2026, 4, 5),
         utc("2026-04-04T14:45:00Z")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pickDay(c.current, c.picked, calendar(c.zone)), c.expected) << c.zone;
    }
}

TEST(TimeChip, LabelsFollowTheLocalesClock) {
    const QDateTime t = wall("Europe/Berlin", 2026, 3, 5, 14, 5);
    // en_US puts a narrow no-break space, U+202F, before PM, so a plain space in the expected text
    // would not match.
    EXPECT_EQ(timeLabel(t, calendar("Europe/Berlin", "en_US")), QString::fromUtf8("2:05\u202FPM"));
    EXPECT_EQ(timeLabel(t, calendar("Europe/Berlin", "de_DE")), QStringLiteral("14:05"));
}

TEST(TimeChip, DayRunsCountElapsedQuarterHours) {
    struct Case {
        const char* zone;
        QDateTime date;
        int count;
    };
    // The count is the day's real length in quarter hours: 24 hours give 96, 23 give 92 and 25
    // give 100. Lord Howe's half-hour changes give 23.5 × 4 = 94 and 24.5 × 4 = 98.
    const Case cases[] = {
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 3, 10, 10, 7), 96},
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 3, 29, 12, 7), 92},
        {"Europe/Berlin", wall("Europe/Berlin", 2026, 10, 25, 12, 7), 100},
        {"America/New_York", wall("America/New_York", 2026, 3, 8, 12, 7), 92},
        {"America/New_York", wall("America/New_York", 2026, 11, 1, 12, 7), 100},
        {"Australia/Lord_Howe", wall("Australia/Lord_Howe", 2026, 10, 4, 12, 7), 94},
        {"Australia/Lord_Howe", wall("Australia/Lord_Howe", 2026, 4, 5, 12, 7), 98},
    };
    for (const Case& c : cases) {
        const auto cal = calendar(c.zone);
        const QList<QDateTime> quarters = timeSlots(c.date, std::nullopt, cal);
        ASSERT_EQ(quarters.size(), c.count) << c.zone << " " << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(quarters.first(), cal.startOfDay(c.date));
        // Neighbouring slots are 900 elapsed seconds apart even where the clock jumps, so a
        // repeated hour gets its rows twice.
        for (int i = 1; i < quarters.size(); ++i) EXPECT_EQ(quarters[i - 1].secsTo(quarters[i]), 900);
        EXPECT_FALSE(quarters.contains(c.date)) << "a time off the quarter hours gets no row";
    }
    // A clock that goes forward skips the labels of the lost hour.
    const auto berlin = calendar("Europe/Berlin", "de_DE");
    const QList<QDateTime> spring = timeSlots(wall("Europe/Berlin", 2026, 3, 29, 12), std::nullopt, berlin);
    // Slot 7 is 105 minutes after midnight. Slot 8 is 120 minutes after it, the moment the clock
    // goes from 02:00 to 03:00.
    EXPECT_EQ(timeLabel(spring[7], berlin), QStringLiteral("01:45"));
    EXPECT_EQ(timeLabel(spring[8], berlin), QStringLiteral("03:00"));
}

TEST(TimeChip, EndTimeRunsCountFromTheStart) {
    const auto cal = calendar("Europe/Berlin");
    const QString en = QStringLiteral("en_US");
    struct Case {
        const char* name;
        QDateTime start;
        QDateTime end;
        QDateTime first;
        QString firstCaption;
        QDateTime last;
        QString lastCaption;
        int count;
    };
    // There are two kinds of run. With the end on the start's day or before it, the slots go from
    // 15 minutes to 24 hours after the start and keep its seconds. With the end on the next day,
    // they are that day's own quarter hours. For a start at 23:50, midnight is only 10 minutes on
    // and is left out, so the run begins at 00:15 and has 95 slots.
    const Case cases[] = {
        {"end on the start's day", wall("Europe/Berlin", 2026, 3, 9, 14, 10, 20), wall("Europe/Berlin", 2026, 3, 9, 15),
         wall("Europe/Berlin", 2026, 3, 9, 14, 25, 20), QStringLiteral("15m"), wall("Europe/Berlin", 2026, 3, 10, 14, 10, 20),
         QStringLiteral("24h"), 96},
        {"end before the start", wall("Europe/Berlin", 2026, 3, 9, 14, 10, 20), wall("Europe/Berlin", 2026, 3, 8, 9),
         wall("Europe/Berlin", 2026, 3, 9, 14, 25, 20), QStringLiteral("15m"), wall("Europe/Berlin", 2026, 3, 10, 14, 10, 20),
         QStringLiteral("24h"), 96},
        {"end the next day, start at 23:50", wall("Europe/Berlin", 2026, 3, 9, 23, 50), wall("Europe/Berlin", 2026, 3, 10, 1),
         wall("Europe/Berlin", 2026, 3, 10, 0, 15), QStringLiteral("25m"), wall("Europe/Berlin", 2026, 3, 10, 23, 45),
         QStringLiteral("23h 55m"), 95},
        {"end the next day, start at 22:00", wall("Europe/Berlin", 2026, 3, 9, 22), wall("Europe/Berlin", 2026, 3, 10, 9),
         wall("Europe/Berlin", 2026, 3, 10), QStringLiteral("2h"), wall("Europe/Berlin", 2026, 3, 10, 23, 45),
         QStringLiteral("25h 45m"), 96},
        {"end the next day, start at 21:15", wall("Europe/Berlin", 2026, 3, 9, 21, 15), wall("Europe/Berlin", 2026, 3, 10, 9),
         wall("Europe/Berlin", 2026, 3, 10), QStringLiteral("2h 45m"), wall("Europe/Berlin", 2026, 3, 10, 23, 45),
         QStringLiteral("26h 30m"), 96},
    };
    for (const Case& c : cases) {
        // The end comes first and picks the kind of run; the start is the optional second
        // argument.
        const QList<QDateTime> quarters = timeSlots(c.end, c.start, cal);
        ASSERT_EQ(quarters.size(), c.count) << c.name;
        EXPECT_EQ(quarters.first(), c.first) << c.name;
        EXPECT_EQ(quarters.last(), c.last) << c.name;
        EXPECT_EQ(durationCaption(quarters.first(), c.start, en), c.firstCaption) << c.name;
        EXPECT_EQ(durationCaption(quarters.last(), c.start, en), c.lastCaption) << c.name;
    }
    const QDateTime start = wall("Europe/Berlin", 2026, 3, 9, 14, 10, 20);
    // An end 10 minutes after the start is still on the same day, so slot i lies (i + 1) × 15
    // minutes after the start: 30 minutes for slot 1, 75 for slot 4.
    const QList<QDateTime> run = timeSlots(start.addSecs(600), start, cal);
    EXPECT_EQ(durationCaption(run[1], start, en), QStringLiteral("30m"));
    EXPECT_EQ(run[1], wall("Europe/Berlin", 2026, 3, 9, 14, 40, 20)) << "picking 30m keeps the start's seconds";
    EXPECT_EQ(durationCaption(run[3], start, en), QStringLiteral("1h"));
    EXPECT_EQ(durationCaption(run[4], start, en), QStringLiteral("1h 15m"));
}

TEST(TimeChip, ScrollsToTheNearestSlotTheEarlierOnATie) {
    const auto cal = calendar("Europe/Berlin");
    const QList<QDateTime> quarters = timeSlots(wall("Europe/Berlin", 2026, 3, 10, 10), std::nullopt, cal);
    struct Case {
        QDateTime date;
        int index;
    };
    // The index is hours × 4 plus quarters, so 10:00 is 40 and 10:15 is 41. At 10:08 the later
    // slot is nearer, by 7 minutes against 8. Dates outside the run go to its ends: 23:59 to the
    // last slot at 23:45, and the day before to slot 0.
    const Case cases[] = {
        {wall("Europe/Berlin", 2026, 3, 10, 10, 7), 40},       // 7 minutes from 10:00, 8 from 10:15
        {wall("Europe/Berlin", 2026, 3, 10, 10, 7, 30), 40},   // halfway: the earlier
        {wall("Europe/Berlin", 2026, 3, 10, 10, 8), 41},
        {wall("Europe/Berlin", 2026, 3, 10, 10, 15), 41},
        {wall("Europe/Berlin", 2026, 3, 10, 23, 59), 95},
        {wall("Europe/Berlin", 2026, 3, 9, 12), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(scrollTarget(quarters, c.date), c.index) << c.date.toString(Qt::ISODate).toStdString();
    // An empty run has no nearest slot, which is reported as no value rather than as index 0.
    EXPECT_EQ(scrollTarget({}, wall("Europe/Berlin", 2026, 3, 10, 10)), std::nullopt);
}

}  // namespace
}  // namespace quillet
