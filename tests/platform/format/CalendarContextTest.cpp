/*
 * Pins down how CalendarContext maps instants to days, weeks, months and years and back, above all
 * in zones whose clocks jump. The parameterised suites share one path: a case row supplies a zone
 * or locale and UTC texts, the TEST_P body builds a context from it, calls the method and compares
 * the result with an instant spelled out in UTC. Writing both sides in UTC keeps the expectations
 * free of the zone rules being tested. Those bodies assert that a result is present before they
 * dereference it. The plain tests cover ranges, locales, calendar systems and the fallback for an
 * unknown zone.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QTimeZone>

#include "platform/format/CalendarContext.h"
#include "platform/log/Log.h"
#include "platform/format/FormatTestSupport.h"

namespace quillet::format {
namespace {

using test::utc;

// ---------------------------------------------------------------------------
// Start of day, including days whose midnight is skipped or repeated.

struct StartOfDayCase {
    const char* zone;
    CivilDate day;
    const char* start;     // first instant of the day
    const char* nextStart;  // first instant of the following day
    // Added to minutes rather than an alternative to it: Lord Howe's short day is 23 and 30, which
    // the body turns into 23 * 3600 + 30 * 60 = 84600 seconds.
    int hours;              // length of the day in minutes / 60 (rounded down)
    int minutes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case is reported as raw bytes, which for these structs are largely
// pointer values.
void PrintTo(const StartOfDayCase& c, std::ostream* os) {
    *os << c.zone << " " << c.day.year << "-" << c.day.month << "-" << c.day.day;
}

// Needs no members: it fixes the parameter type, and its name ties the TEST_P body to the
// instantiation below.
class StartOfDayTest : public testing::TestWithParam<StartOfDayCase> {};

// startOfDay is asked in both its forms, by civil date and by instant, and interval and
// startOfNextDay have to agree with it. If one of them came to treat a clock jump differently, it
// would show up here as a disagreement.
TEST_P(StartOfDayTest, FirstExistingInstantAndLengthOfTheDay) {
    const StartOfDayCase& c = GetParam();
    const CalendarContext cal(QString::fromLatin1(c.zone), QStringLiteral("en_US"));
    const auto start = cal.startOfDay(c.day);
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, utc(c.start));
    // Any instant of the day gives the same start.
    EXPECT_EQ(cal.startOfDay(start->addSecs(12 * 3600)), *start);
    // One hour past the start is still inside the shortest day of the table, and it makes interval
    // work back to the start instead of returning the instant it was given.
    const auto day = cal.interval(Unit::Day, start->addSecs(3600));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->start, *start);
    // The end of an interval is exclusive: it is the first instant of the following day, so
    // neighbouring days share a boundary and leave no gap.
    EXPECT_EQ(day->end, utc(c.nextStart));
    EXPECT_EQ(cal.startOfNextDay(*start), utc(c.nextStart));
    // secsTo measures elapsed time, so Berlin's 25 October, with its repeated hour, comes to 90000
    // seconds rather than 86400.
    EXPECT_EQ(day->start.secsTo(day->end), c.hours * 3600 + c.minutes * 60);
}

// Worked example for the first row: midnight on 29 March is still CET (UTC+1), hence 23:00Z on the
// 28th, while the next midnight is CEST (UTC+2), hence 22:00Z on the 29th, 23 hours later. In
// Havana on 1 November midnight occurs at 04:00Z and again at 05:00Z; taking the second would
// shorten the day to 24 hours.
INSTANTIATE_TEST_SUITE_P(
    Zones, StartOfDayTest,
    testing::Values(
        // Europe/Berlin: spring forward 02:00 → 03:00, fall back 03:00 → 02:00.
        StartOfDayCase{"Europe/Berlin", {2026, 3, 29}, "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z", 23, 0},
        StartOfDayCase{"Europe/Berlin", {2026, 10, 25}, "2026-10-24T22:00:00Z", "2026-10-25T23:00:00Z", 25, 0},
        StartOfDayCase{"Europe/Berlin", {2026, 3, 5}, "2026-03-04T23:00:00Z", "2026-03-05T23:00:00Z", 24, 0},
        StartOfDayCase{"America/New_York", {2026, 3, 8}, "2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z", 23, 0},
        StartOfDayCase{"America/New_York", {2026, 11, 1}, "2026-11-01T04:00:00Z", "2026-11-02T05:00:00Z", 25, 0},
        // Lord Howe moves its clocks by 30 minutes.
        StartOfDayCase{"Australia/Lord_Howe", {2026, 10, 4}, "2026-10-03T13:30:00Z", "2026-10-04T13:00:00Z", 23, 30},
        StartOfDayCase{"Australia/Lord_Howe", {2026, 4, 5}, "2026-04-04T13:00:00Z", "2026-04-05T13:30:00Z", 24, 30},
        // Havana springs forward at midnight: the day starts at 01:00 CDT.
        StartOfDayCase{"America/Havana", {2026, 3, 8}, "2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z", 23, 0},
        // ... and falls back at 01:00, so 00:00 happens twice: the first counts.
        StartOfDayCase{"America/Havana", {2026, 11, 1}, "2026-11-01T04:00:00Z", "2026-11-02T05:00:00Z", 25, 0}));

// ---------------------------------------------------------------------------
// Setting a wall time: skipped → next valid time, repeated → first.

struct SetTimeCase {
    const char* zone;
    const char* of;  // an instant on the day
    // Wall time in the zone of the case, not in UTC; all three replace what the instant in "of"
    // had.
    int hour, minute, second;
    const char* expected;
};

void PrintTo(const SetTimeCase& c, std::ostream* os) {
    *os << c.zone << " " << c.of << " " << c.hour << ":" << c.minute;
}

class SettingTimeTest : public testing::TestWithParam<SetTimeCase> {};

// The instant only selects the day, and it does so by the local calendar: for Lord Howe in April,
// 2026-04-05T00:00Z is already the morning of the 5th there, and the expected 01:45 falls on 4
// April in UTC.
TEST_P(SettingTimeTest, ResolvesSkippedAndRepeatedWallTimes) {
    const SetTimeCase& c = GetParam();
    const CalendarContext cal(QString::fromLatin1(c.zone), QStringLiteral("en_US"));
    const auto result = cal.settingTime(c.hour, c.minute, c.second, utc(c.of));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, utc(c.expected));
}

// A skipped time lands on the first instant after the gap and is not shifted by the gap's length:
// 02:30 in Berlin on 29 March gives 03:00, the same as asking for 03:00, and not 03:30. On 25
// October 02:30 occurs at 00:30Z and 01:30Z, and the earlier one is expected. The first row shows
// the seconds being replaced too: 20 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Zones, SettingTimeTest,
    testing::Values(
        SetTimeCase{"Europe/Berlin", "2026-03-05T13:35:20Z", 14, 35, 0, "2026-03-05T13:35:00Z"},
        SetTimeCase{"Europe/Berlin", "2026-03-29T12:00:00Z", 2, 30, 0, "2026-03-29T01:00:00Z"},  // 03:00 CEST
        SetTimeCase{"Europe/Berlin", "2026-03-29T12:00:00Z", 3, 0, 0, "2026-03-29T01:00:00Z"},
        SetTimeCase{"Europe/Berlin", "2026-10-25T12:00:00Z", 2, 30, 0, "2026-10-25T00:30:00Z"},  // first: CEST
        SetTimeCase{"Europe/Berlin", "2026-10-25T12:00:00Z", 3, 0, 0, "2026-10-25T02:00:00Z"},
        SetTimeCase{"America/New_York", "2026-03-08T12:00:00Z", 2, 30, 0, "2026-03-08T07:00:00Z"},
        SetTimeCase{"America/New_York", "2026-11-01T12:00:00Z", 1, 30, 0, "2026-11-01T05:30:00Z"},
        SetTimeCase{"Australia/Lord_Howe", "2026-10-04T00:00:00Z", 2, 15, 0, "2026-10-03T15:30:00Z"},  // 02:30
        SetTimeCase{"Australia/Lord_Howe", "2026-04-05T00:00:00Z", 1, 45, 0, "2026-04-04T14:45:00Z"},  // +11
        SetTimeCase{"America/Havana", "2026-03-08T12:00:00Z", 0, 30, 0, "2026-03-08T05:00:00Z"},       // 01:00
        SetTimeCase{"America/Havana", "2026-11-01T12:00:00Z", 0, 30, 0, "2026-11-01T04:30:00Z"}));

// Components outside their range give an empty result and do not roll over: 29 February 2026 must
// not turn into 1 March, nor month 13 into January 2027.
TEST(CalendarContextTest, RejectsComponentsOutOfRange) {
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    EXPECT_FALSE(cal.makeDate({2026, 2, 29}));
    EXPECT_FALSE(cal.makeDate({2026, 2, 30}));
    EXPECT_FALSE(cal.makeDate({2026, 13, 1}));
    EXPECT_FALSE(cal.makeDate({2026, 0, 1}));
    EXPECT_FALSE(cal.makeDate({2026, 3, 0}));
    // Hour 24 is refused as well, although some notations use it for the midnight that ends a day.
    EXPECT_FALSE(cal.makeDate({2026, 3, 5}, 24, 0, 0));
    EXPECT_FALSE(cal.makeDate({2026, 3, 5}, 10, 60, 0));
    EXPECT_FALSE(cal.makeDate({2026, 3, 5}, 10, 0, -1));
    // The highest values still pass: 23:59:59 CET on a leap day is 22:59:59Z.
    EXPECT_EQ(cal.makeDate({2028, 2, 29}, 23, 59, 59), utc("2028-02-29T22:59:59Z"));
    // Without a time the date means local midnight, so 31 December in Berlin is 23:00Z on the
    // 30th.
    EXPECT_EQ(cal.makeDate({2026, 12, 31}), utc("2026-12-30T23:00:00Z"));
}

// ---------------------------------------------------------------------------
// Adding units without wrapping.

struct AddCase {
    const char* zone;
    const char* from;
    Unit unit;
    // Signed, as negative amounts move back in time.
    qint64 amount;
    const char* expected;
};

// The unit appears as its numeric value, so a failure message has to be matched against the
// enumerators of Unit.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.zone << " " << c.from << " + " << c.amount << " unit " << static_cast<unsigned>(c.unit);
}

class AddingTest : public testing::TestWithParam<AddCase> {};

// Without wrapping means that an overflow carries into the larger units: 48 months from January
// 2026 must reach January 2030 and not come back to January 2026.
TEST_P(AddingTest, AddsWithoutWrapping) {
    const AddCase& c = GetParam();
    const CalendarContext cal(QString::fromLatin1(c.zone), QStringLiteral("en_US"));
    const auto result = cal.adding(c.unit, c.amount, utc(c.from));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, utc(c.expected));
}

// Years, months, weeks and days move the wall time, which is then resolved to an instant. From 31
// March, 10:00 CEST (08:00Z), one month back is clipped to 28 February, 10:00 CET, which is
// 09:00Z. Lord Howe's 22:30 at UTC+10:30 (12:00Z) is 22:30 at UTC+11 a day later, 11:30Z. An hour,
// in contrast, is 3600 seconds: from 01:30 CET on 29 March it leads to 03:30 CEST.
INSTANTIATE_TEST_SUITE_P(
    Units, AddingTest,
    testing::Values(
        // 31 January + 1 month is the last day of February, at the same time.
        AddCase{"Europe/Berlin", "2026-01-31T09:00:00Z", Unit::Month, 1, "2026-02-28T09:00:00Z"},
        AddCase{"Europe/Berlin", "2028-01-31T09:00:00Z", Unit::Month, 1, "2028-02-29T09:00:00Z"},
        AddCase{"Europe/Berlin", "2026-03-31T08:00:00Z", Unit::Month, -1, "2026-02-28T09:00:00Z"},
        AddCase{"Europe/Berlin", "2026-01-31T09:00:00Z", Unit::Month, 48, "2030-01-31T09:00:00Z"},
        AddCase{"Europe/Berlin", "2028-02-29T09:00:00Z", Unit::Year, 1, "2029-02-28T09:00:00Z"},
        AddCase{"Europe/Berlin", "2028-02-29T09:00:00Z", Unit::Year, 4, "2032-02-29T09:00:00Z"},
        AddCase{"Europe/Berlin", "2028-02-29T09:00:00Z", Unit::Year, 24, "2052-02-29T09:00:00Z"},
        // Days keep the wall time across a change of offset (23 hours later here).
        AddCase{"Europe/Berlin", "2026-03-28T09:00:00Z", Unit::Day, 1, "2026-03-29T08:00:00Z"},
        AddCase{"Europe/Berlin", "2026-10-24T08:00:00Z", Unit::Day, 1, "2026-10-25T09:00:00Z"},
        // A wall time that the next day skips becomes the next valid one (03:00).
        AddCase{"Europe/Berlin", "2026-03-28T01:30:00Z", Unit::Day, 1, "2026-03-29T01:00:00Z"},
        AddCase{"Europe/Berlin", "2026-03-22T09:00:00Z", Unit::Week, 1, "2026-03-29T08:00:00Z"},
        AddCase{"Europe/Berlin", "2026-03-05T09:00:00Z", Unit::Day, -7, "2026-02-26T09:00:00Z"},
        // Hours, minutes and seconds are elapsed time.
        AddCase{"Europe/Berlin", "2026-03-29T00:30:00Z", Unit::Hour, 1, "2026-03-29T01:30:00Z"},
        AddCase{"Europe/Berlin", "2026-10-25T00:30:00Z", Unit::Minute, 60, "2026-10-25T01:30:00Z"},
        AddCase{"Europe/Berlin", "2026-03-05T09:00:00Z", Unit::Second, 900, "2026-03-05T09:15:00Z"},
        AddCase{"Australia/Lord_Howe", "2026-10-03T12:00:00Z", Unit::Day, 1, "2026-10-04T11:30:00Z"},
        AddCase{"America/Havana", "2026-03-07T05:00:00Z", Unit::Day, 1, "2026-03-08T05:00:00Z"}));

// An amount that cannot be applied, or a start that is no instant, has to give an empty result
// instead of a wrong date.
TEST(CalendarContextTest, AddingRefusesAmountsOutOfRange) {
    const CalendarContext cal(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const QDateTime t = utc("2026-03-05T09:00:00Z");
    // The low 32 bits of 1 << 40 are all zero, so narrowing the amount to 32 bits would silently
    // add nothing and return t itself.
    EXPECT_FALSE(cal.adding(Unit::Day, qint64(1) << 40, t));
    // Adding zero is no shortcut: a null instant is refused even when there is nothing to add.
    EXPECT_FALSE(cal.adding(Unit::Year, 0, QDateTime()));
    EXPECT_FALSE(cal.addingDays({2026, 3, 5}, qint64(1) << 40));
    // addingDays works on civil dates without a time, and carries across the ends of months and
    // years in both directions.
    EXPECT_EQ(cal.addingDays({2026, 2, 28}, 1), (CivilDate{2026, 3, 1}));
    EXPECT_EQ(cal.addingDays({2026, 1, 1}, -1), (CivilDate{2025, 12, 31}));
}

// ---------------------------------------------------------------------------
// Whole units between two instants.

struct DifferenceCase {
    const char* zone;
    const char* from;
    const char* to;
    // A set of units: one enumerator, or several joined with |. What is left over below the
    // smallest requested unit is dropped.
    Units units;
    // In aggregate form the values run years, months, weeks, days, hours, minutes, seconds.
    DateDifference expected;
};

void PrintTo(const DifferenceCase& c, std::ostream* os) {
    *os << c.zone << " " << c.from << " to " << c.to;
}

class DifferenceTest : public testing::TestWithParam<DifferenceCase> {};

// Each requested unit takes as many whole steps as fit, from the largest down, and passes the rest
// to the next smaller one.
TEST_P(DifferenceTest, CountsWholeUnitsLargestFirst) {
    const DifferenceCase& c = GetParam();
    const CalendarContext cal(QString::fromLatin1(c.zone), QStringLiteral("en_US"));
    const auto d = cal.difference(utc(c.from), utc(c.to), c.units);
    ASSERT_TRUE(d);
    // The text after the comparison is built only when it fails; it labels the counts found by
    // unit.
    EXPECT_EQ(*d, c.expected) << d->years << "y " << d->months << "m " << d->weeks << "w " << d->days << "d "
                              << d->hours << "h " << d->minutes << "min " << d->seconds << "s";
}

// This helper and the two after it fill a single field and leave the others to DateDifference's
// own defaults. They suit the rows that ask for a single unit.
DateDifference days(int n) {
    DateDifference d;
    d.days = n;
    return d;
}
DateDifference months(int n) {
    DateDifference d;
    d.months = n;
    return d;
}
DateDifference years(int n) {
    DateDifference d;
    d.years = n;
    return d;
}

// The first row spans 47 hours and the second 49, yet both are two days because wall times are
// compared. Month counts match adding: 31 January plus one month is 28 February, so that day
// completes the month and the 27th does not. In the mixed row, 31 January 10:00 plus one month and
// two days is 2 March 10:00; two hours then lead to 12:00, and the last 30 minutes are dropped
// because Unit::Minute was not requested.
INSTANTIATE_TEST_SUITE_P(
    Units, DifferenceTest,
    testing::Values(
        // Two days across the 23-hour day.
        DifferenceCase{"Europe/Berlin", "2026-03-27T23:00:00Z", "2026-03-29T22:00:00Z", Unit::Day, days(2)},
        DifferenceCase{"Europe/Berlin", "2026-10-24T22:00:00Z", "2026-10-26T23:00:00Z", Unit::Day, days(2)},
        DifferenceCase{"Europe/Berlin", "2026-03-05T09:00:00Z", "2026-03-06T08:59:59Z", Unit::Day, days(0)},
        DifferenceCase{"Europe/Berlin", "2026-03-10T09:00:00Z", "2026-03-05T09:00:00Z", Unit::Day, days(-5)},
        DifferenceCase{"Europe/Berlin", "2026-01-31T09:00:00Z", "2026-02-28T09:00:00Z", Unit::Month, months(1)},
        DifferenceCase{"Europe/Berlin", "2026-01-31T09:00:00Z", "2026-02-27T09:00:00Z", Unit::Month, months(0)},
        DifferenceCase{"Europe/Berlin", "2026-03-05T09:00:00Z", "2026-07-04T09:00:00Z", Unit::Month, months(3)},
        DifferenceCase{"Europe/Berlin", "2026-03-05T09:00:00Z", "2027-03-04T09:00:00Z", Unit::Year, years(0)},
        DifferenceCase{"Europe/Berlin", "2026-03-05T09:00:00Z", "2027-03-05T09:00:00Z", Unit::Year, years(1)},
        DifferenceCase{"Europe/Berlin", "2027-03-05T09:00:00Z", "2026-03-05T09:00:00Z", Unit::Year, years(-1)},
        DifferenceCase{"Europe/Berlin", "2026-01-31T09:00:00Z", "2026-03-02T11:30:00Z",
                       Unit::Month | Unit::Day | Unit::Hour, DateDifference{0, 1, 0, 2, 2, 0, 0}},
        DifferenceCase{"Europe/Berlin", "2026-03-05T09:00:00Z", "2026-03-15T10:30:15Z",
                       Unit::Week | Unit::Day | Unit::Hour | Unit::Minute | Unit::Second,
                       DateDifference{0, 0, 1, 3, 1, 30, 15}}));

TEST(CalendarContextTest, CivilDaysIgnoreTheTimeOfDayAndTheLengthOfDays) {
    // Havana's spring-forward day starts at 01:00: by wall time, no whole day
    // lies between its start and the next midnight; by the calendar, one does.
    const CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    // These starts are 05:00Z on the 8th and 04:00Z on the 9th, 23 hours apart.
    const QDateTime first = *havana.startOfDay(CivilDate{2026, 3, 8});
    const QDateTime second = *havana.startOfDay(CivilDate{2026, 3, 9});
    // One day after 01:00 on the 8th is 01:00 on the 9th, an hour beyond the second instant, so no
    // whole day fits.
    EXPECT_EQ(havana.daysBetween(first, second), 0);
    EXPECT_EQ(havana.civilDaysBetween(first, second), 1);
    EXPECT_EQ(havana.civilDaysBetween(first, *havana.startOfDay(CivilDate{2026, 3, 15})), 7);

    const CalendarContext berlin(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    // Two minutes apart, but 23:59 on the 5th and 00:01 on the 6th in Berlin: one change of date
    // counts as one day.
    EXPECT_EQ(berlin.civilDaysBetween(utc("2026-03-05T22:59:00Z"), utc("2026-03-05T23:01:00Z")), 1);
    EXPECT_EQ(berlin.civilDaysBetween(utc("2026-03-12T12:00:00Z"), utc("2026-03-05T12:00:00Z")), -7);
    EXPECT_EQ(berlin.daysBetween(utc("2026-03-05T09:00:00Z"), utc("2026-03-12T09:00:00Z")), 7);
    // The second month would be complete on 15 March, one day after the end.
    EXPECT_EQ(berlin.monthsBetween(utc("2026-01-15T09:00:00Z"), utc("2026-03-14T09:00:00Z")), 1);
    // In a year without 29 February the anniversary is clipped to the 28th, so the sixth year is
    // complete on that day.
    EXPECT_EQ(berlin.yearsBetween(utc("2020-02-29T09:00:00Z"), utc("2026-02-28T09:00:00Z")), 6);
    // A null instant gives no count at all, which differs from a count of 0.
    EXPECT_FALSE(berlin.daysBetween(QDateTime(), utc("2026-03-05T09:00:00Z")));
}

// ---------------------------------------------------------------------------
// Fields, weeks and locales.

TEST(CalendarContextTest, FieldsOfAnInstantInItsZone) {
    // Chosen so that the zones disagree about the date: it is 00:30 on the 6th in Berlin and 18:30
    // on the 5th in New York.
    const QDateTime t = utc("2026-03-05T23:30:00Z");
    const CalendarContext berlin(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const CalendarContext newYork(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    // The last field is the weekday, counted from Sunday = 1, so Friday is 6 and Thursday 5.
    EXPECT_EQ(berlin.fields(t), (DateTimeFields{2026, 3, 6, 0, 30, 0, 6}));  // Friday
    EXPECT_EQ(newYork.fields(t), (DateTimeFields{2026, 3, 5, 18, 30, 0, 5}));
    EXPECT_EQ(berlin.date(t), (CivilDate{2026, 3, 6}));
    EXPECT_EQ(newYork.weekday(t), 5);
    // Both instants have the same UTC date, yet Berlin is already a day further for t; the
    // comparison must use local days.
    EXPECT_FALSE(berlin.isSame(Unit::Day, t, utc("2026-03-05T12:00:00Z")));
    EXPECT_TRUE(newYork.isSame(Unit::Day, t, utc("2026-03-05T12:00:00Z")));
    const CalendarContext lordHowe(QStringLiteral("Australia/Lord_Howe"), QStringLiteral("en_US"));
    // The first instant after Lord Howe's half-hour jump: 02:00 at UTC+10:30 reads 02:30 at
    // UTC+11, on a Sunday.
    EXPECT_EQ(lordHowe.fields(utc("2026-10-03T15:30:00Z")), (DateTimeFields{2026, 10, 4, 2, 30, 0, 1}));
}

struct LocaleWeekCase {
    const char* locale;
    int firstWeekday;
    // How many days a week must have in the new year to count as its week 1.
    int minimumDays;
    const char* weekStart;  // start of the week that holds Wednesday 2026-03-04 (UTC zone)
    int weekOf2027Jan1;
};

void PrintTo(const LocaleWeekCase& c, std::ostream* os) {
    *os << c.locale;
}

class LocaleWeekTest : public testing::TestWithParam<LocaleWeekCase> {};

// 1 January 2027 is a Friday. With Monday weeks only three of that week's days lie in 2027, fewer
// than the four required, so it is still week 53 of 2026. With Sunday weeks two days lie in 2027
// and one is enough, so it is week 1. For 1 January 2026, a Thursday, both rules give week 1.
TEST_P(LocaleWeekTest, WeeksFollowTheLocale) {
    const LocaleWeekCase& c = GetParam();
    const CalendarContext cal(QStringLiteral("UTC"), QString::fromLatin1(c.locale));
    EXPECT_EQ(cal.firstWeekday(), c.firstWeekday);
    EXPECT_EQ(cal.minimumDaysInFirstWeek(), c.minimumDays);
    const auto week = cal.interval(Unit::Week, utc("2026-03-04T12:00:00Z"));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->start, utc(c.weekStart));
    EXPECT_EQ(week->start.daysTo(week->end), 7);
    EXPECT_EQ(cal.weekOfYear(utc("2026-01-01T12:00:00Z")), 1);
    EXPECT_EQ(cal.weekOfYear(utc("2027-01-01T12:00:00Z")), c.weekOf2027Jan1);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleWeekTest,
                         testing::Values(LocaleWeekCase{"en_US", kSunday, 1, "2026-03-01T00:00:00Z", 1},
                                         LocaleWeekCase{"en_GB", kMonday, 4, "2026-03-02T00:00:00Z", 53},
                                         LocaleWeekCase{"de_DE", kMonday, 4, "2026-03-02T00:00:00Z", 53}));

TEST(CalendarContextTest, FirstWeekdayCanBeSetAndRotatesWeeks) {
    // The last argument overrides the locale, whose own first weekday would be Sunday, as the
    // en_US row above shows.
    const CalendarContext cal(QStringLiteral("UTC"), QStringLiteral("en_US"), CalendarSystem::LocaleDefault, kMonday);
    EXPECT_EQ(cal.firstWeekday(), kMonday);
    // Sunday 2026-03-08 belongs to the week that began on Monday 2 March.
    EXPECT_EQ(cal.interval(Unit::Week, utc("2026-03-08T12:00:00Z"))->start, utc("2026-03-02T00:00:00Z"));
    // These are the first instant and the last full second of a Monday week; the next check steps
    // one second over its end.
    EXPECT_TRUE(cal.isSame(Unit::Week, utc("2026-03-02T00:00:00Z"), utc("2026-03-08T23:59:59Z")));
    EXPECT_FALSE(cal.isSame(Unit::Week, utc("2026-03-08T23:59:59Z"), utc("2026-03-09T00:00:00Z")));
    const CalendarContext us(QStringLiteral("UTC"), QStringLiteral("en_US"));
    // Under the locale's own Sunday start, this Saturday and Sunday fall into different weeks,
    // though the Monday context puts them in one.
    EXPECT_FALSE(us.isSame(Unit::Week, utc("2026-03-07T12:00:00Z"), utc("2026-03-08T12:00:00Z")));
}

// The bounds are midnights of the zone, each with the offset in force on its own date, so a month
// may start and end at different UTC hours.
TEST(CalendarContextTest, MonthAndYearIntervalsStartAtLocalMidnight) {
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const auto month = cal.interval(Unit::Month, utc("2026-02-14T12:00:00Z"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->start, utc("2026-01-31T23:00:00Z"));
    EXPECT_EQ(month->end, utc("2026-02-28T23:00:00Z"));
    const auto march = cal.interval(Unit::Month, utc("2026-03-31T12:00:00Z"));
    EXPECT_EQ(march->end, utc("2026-03-31T22:00:00Z"));  // April starts in summer time
    const auto year = cal.interval(Unit::Year, utc("2026-07-01T12:00:00Z"));
    EXPECT_EQ(year->start, utc("2025-12-31T23:00:00Z"));
    EXPECT_EQ(year->end, utc("2026-12-31T23:00:00Z"));
    // interval gives an empty result for Hour, while isSame does accept that unit.
    EXPECT_FALSE(cal.interval(Unit::Hour, utc("2026-07-01T12:00:00Z")));
}

TEST(CalendarContextTest, SameHourTellsTheTwoPassesOfARepeatedHourApart) {
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    // 02:30 CEST and 02:30 CET on 25 October: same wall time, different hours.
    EXPECT_FALSE(cal.isSame(Unit::Hour, utc("2026-10-25T00:30:00Z"), utc("2026-10-25T01:30:00Z")));
    // Both instants lie in the first pass of the repeated hour, from 02:00 to 03:00 CEST.
    EXPECT_TRUE(cal.isSame(Unit::Hour, utc("2026-10-25T00:10:00Z"), utc("2026-10-25T00:50:00Z")));
    EXPECT_TRUE(cal.isSame(Unit::Minute, utc("2026-10-25T00:10:05Z"), utc("2026-10-25T00:10:55Z")));
    // In winter (UTC+10:30) Lord Howe's hours begin at half past in UTC.
    const CalendarContext lordHowe(QStringLiteral("Australia/Lord_Howe"), QStringLiteral("en_US"));
    // From 12:00:00 to 12:59:59 local time, although the UTC hour changes in between. The next
    // check is the reverse: one UTC hour, but 11:59:59 and 12:00:00 on the island.
    EXPECT_TRUE(lordHowe.isSame(Unit::Hour, utc("2026-07-05T01:30:00Z"), utc("2026-07-05T02:29:59Z")));
    EXPECT_FALSE(lordHowe.isSame(Unit::Hour, utc("2026-07-05T01:29:59Z"), utc("2026-07-05T01:30:00Z")));
    // Back in Berlin, the last second of March is 21:59:59Z because summer time has begun, while
    // the last second of the year in the next check is 22:59:59Z.
    EXPECT_TRUE(cal.isSame(Unit::Month, utc("2026-03-01T00:00:00Z"), utc("2026-03-31T21:59:59Z")));
    EXPECT_FALSE(cal.isSame(Unit::Year, utc("2026-12-31T22:59:59Z"), utc("2026-12-31T23:00:00Z")));
}

// isInDay takes the current instant as an argument, so the outcome does not depend on the clock of
// the machine. The last argument is the distance in days from the local date of now: 0, 1 and -1
// are today, tomorrow and yesterday.
TEST(CalendarContextTest, TodayTomorrowYesterday) {
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const QDateTime now = utc("2026-03-05T22:30:00Z");  // 23:30 on the 5th
    // Midnight at the start of the 5th belongs to that day; one second earlier, checked below, is
    // yesterday.
    EXPECT_TRUE(cal.isInDay(utc("2026-03-04T23:00:00Z"), now, 0));
    EXPECT_TRUE(cal.isInDay(utc("2026-03-05T23:00:00Z"), now, 1));  // midnight: tomorrow
    EXPECT_TRUE(cal.isInDay(utc("2026-03-04T22:59:59Z"), now, -1));
    EXPECT_FALSE(cal.isInDay(utc("2026-03-05T23:00:00Z"), now, 0));
    EXPECT_TRUE(cal.isInDay(utc("2026-03-12T12:00:00Z"), now, 7));
}

// Weekday lists start with Sunday whatever the first weekday of the locale, as the German list
// shows, so a weekday numbered from 1 is found at index weekday - 1. Month lists start with
// January at index 0.
TEST(CalendarContextTest, NamesOfWeekdaysAndMonths) {
    const CalendarContext us(QStringLiteral("UTC"), QStringLiteral("en_US"));
    EXPECT_EQ(us.weekdaySymbols(SymbolWidth::Abbreviated),
              (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // Narrow names repeat (S and T occur twice), so they cannot identify a day.
    EXPECT_EQ(us.weekdaySymbols(SymbolWidth::Narrow), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(us.monthSymbols(SymbolWidth::Wide).value(2), QStringLiteral("March"));
    EXPECT_EQ(us.monthSymbols(SymbolWidth::Short).value(2), QStringLiteral("Mar"));
    const CalendarContext de(QStringLiteral("UTC"), QStringLiteral("de_DE"));
    EXPECT_EQ(de.weekdaySymbols(SymbolWidth::Abbreviated, SymbolContext::StandAlone),
              (QStringList{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}));
    // German abbreviates with a full stop inside a date but without one when the name stands
    // alone, hence "Do." here against "Do" above.
    EXPECT_EQ(de.weekdaySymbols(SymbolWidth::Abbreviated, SymbolContext::Format).value(4), QStringLiteral("Do."));
    EXPECT_EQ(de.weekdaySymbols(SymbolWidth::Wide).value(0), QStringLiteral("Sonntag"));
    EXPECT_EQ(de.monthSymbols(SymbolWidth::Wide).value(2), QString::fromUtf8("März"));
    EXPECT_EQ(de.monthSymbols(SymbolWidth::Wide).size(), 12);
}

// ---------------------------------------------------------------------------
// Calendar systems.

TEST(CalendarContextTest, LocaleCalendarAndItsGregorianVariant) {
    const CalendarContext thai(QStringLiteral("Asia/Bangkok"), QStringLiteral("th_TH"));
    EXPECT_EQ(thai.calendarType(), QStringLiteral("buddhist"));
    EXPECT_FALSE(thai.isGregorian());
    const QDateTime t = utc("2026-03-05T12:00:00Z");
    // The Buddhist calendar counts its days and months as the Gregorian one
    // does; its era year (2569) shows in formats, the extended year is 2026.
    EXPECT_EQ(thai.date(t), (CivilDate{2026, 3, 5}));

    // Only the calendar system is replaced; the zone and the locale carry over, and the inequality
    // below shows that comparing contexts takes the calendar into account.
    const CalendarContext gregorian = thai.gregorian();
    EXPECT_TRUE(gregorian.isGregorian());
    EXPECT_EQ(gregorian.timeZoneId(), QStringLiteral("Asia/Bangkok"));
    EXPECT_EQ(gregorian.localeId(), QStringLiteral("th_TH"));
    EXPECT_EQ(gregorian.date(t), (CivilDate{2026, 3, 5}));
    EXPECT_EQ(gregorian.adding(Unit::Month, 48, utc("2026-01-31T03:00:00Z")), utc("2030-01-31T03:00:00Z"));
    EXPECT_NE(thai, gregorian);

    const CalendarContext us(QStringLiteral("UTC"), QStringLiteral("en_US"));
    // For a context that is already Gregorian the conversion gives an equal one. The next check
    // shows that equality looks at the calendar in effect: the default of en_US equals an
    // explicitly requested Gregorian.
    EXPECT_EQ(us.gregorian(), us);
    EXPECT_EQ(CalendarContext(QStringLiteral("UTC"), QStringLiteral("en_US"), CalendarSystem::Gregorian), us);
}

TEST(CalendarContextTest, ZonesFromIdsAndQtZones) {
    const CalendarContext fromQt(QTimeZone("America/New_York"), QStringLiteral("en_US"));
    EXPECT_EQ(fromQt.timeZoneId(), QStringLiteral("America/New_York"));
    EXPECT_EQ(fromQt.timeZone(), QTimeZone("America/New_York"));

    // A zone made from a bare offset has no region name, so its id is written in the GMT+hh:mm
    // form; it must convert back to a Qt zone with the same 19800 seconds.
    const CalendarContext offset(QTimeZone(5 * 3600 + 1800), QStringLiteral("en_US"));
    EXPECT_EQ(offset.timeZoneId(), QStringLiteral("GMT+05:30"));
    EXPECT_EQ(offset.timeZone().offsetFromUtc(utc("2026-03-05T12:00:00Z")), 5 * 3600 + 1800);
    // Midnight at UTC+5:30 is 18:30Z on the day before.
    EXPECT_EQ(offset.startOfDay(utc("2026-03-05T12:00:00Z")), utc("2026-03-04T18:30:00Z"));

    const CalendarContext moved = fromQt.withTimeZone(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(moved.timeZoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(moved.localeId(), QStringLiteral("en_US"));
}

TEST(CalendarContextTest, UnknownZoneFallsBackToUtcAndIsLogged) {
    // Declared ahead of the context, so that a message logged while the context is being built is
    // captured.
    log::LogCapture capture;
    const CalendarContext cal(QStringLiteral("Nowhere/Land"), QStringLiteral("en_US"));
    EXPECT_EQ(cal.timeZoneId(), QStringLiteral("UTC"));
    // Checks the behaviour as well as the id: the day starts at midnight UTC.
    EXPECT_EQ(cal.startOfDay(utc("2026-03-05T12:00:00Z")), utc("2026-03-05T00:00:00Z"));
    EXPECT_TRUE(capture.contains(QStringLiteral("Unknown time zone Nowhere/Land; using UTC")));
}

// A context built without arguments has fixed defaults and takes neither zone nor locale from the
// machine.
TEST(CalendarContextTest, DefaultIsGregorianUtcPosix) {
    const CalendarContext cal;
    EXPECT_EQ(cal.timeZoneId(), QStringLiteral("UTC"));
    EXPECT_EQ(cal.localeId(), QStringLiteral("en_US_POSIX"));
    EXPECT_TRUE(cal.isGregorian());
    // One second before midnight UTC: any zone ahead of UTC would already show the 6th.
    EXPECT_EQ(cal.date(utc("2026-03-05T23:59:59Z")), (CivilDate{2026, 3, 5}));
}

}  // namespace
}  // namespace quillet::format
