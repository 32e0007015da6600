// The 42 days of a month's grid, the pages beside it and the week band.

#include "agenda/MonthDays.h"

#include "AgendaTestValues.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::berlin;

// One month laid out under one first weekday, with the ends of the grid worked out by hand.
struct GridCase {
    const char* name;
    QDateTime month;  // any instant of the month
    // Counted from 1 for Sunday to 7 for Saturday.
    int firstWeekday;
    // How many cells come before the first of the month.
    int lead;
    QDateTime first;  // the first cell
    QDateTime last;   // the 42nd cell
};

class MonthDaysGrid : public testing::TestWithParam<GridCase> {};

TEST_P(MonthDaysGrid, SixWeeksFromTheFirstWeekday) {
    const GridCase& c = GetParam();
    const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"),
                                           format::CalendarSystem::Gregorian, c.firstWeekday);
    const QList<QDateTime> days = MonthDays::days(c.month, calendar);
    // An assertion that stops the test, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(days.size(), kGridDays);
    EXPECT_EQ(days.first(), c.first);
    EXPECT_EQ(days.last(), c.last);
    // The case may name any instant of the month, so it is reduced to the month's start before the
    // leading days are counted.
    EXPECT_EQ(MonthDays::leadingDays(*MonthDays::monthStart(c.month, calendar), calendar), c.lead);
    // Every column is one weekday, the calendar's first in column 0.
    for (int i = 0; i < days.size(); ++i) {
        // Weekdays run from 1 to 7, so the sum is taken from 0 and shifted back. With Saturday
        // first (7), i = 0 gives 6 % 7 + 1 = 7, and i = 1 gives 7 % 7 + 1 = 1, Sunday.
        EXPECT_EQ(calendar.weekday(days[i]), (c.firstWeekday - 1 + i % 7) % 7 + 1) << i;
        // Catches days made by adding 24 hours: from midnight on 29 March 2026 in Berlin that
        // would land on 01:00 on 30 March, and from midnight on 25 October on 23:00 of the same
        // day.
        EXPECT_EQ(days[i], calendar.startOfDay(days[i])) << i;
        if (i > 0) {
            // Counted in civil days, so the days of 23 and 25 hours at the clock changes are still
            // one day apart.
            EXPECT_EQ(calendar.civilDaysBetween(days[i - 1], days[i]), 1) << i;
        }
    }
}

// The lead follows from the weekday of the first: 1 February 2026 is a Sunday, which is column 0
// with Sunday first (lead 0) but column 6 with Monday first (lead 6, so the grid starts on 26
// January). The October case uses 02:30 on the day the clocks go back, a local time that occurs
// twice.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthDaysGrid,
    testing::Values(
        // February 2026 begins on a Sunday: no leading days; rows 4 and 5
        // are all March.
        GridCase{"FebruaryOnTheFirstWeekday", berlin(2026, 2, 14, 15), 1, 0, berlin(2026, 2, 1), berlin(2026, 3, 14)},
        GridCase{"FebruaryMondayFirst", berlin(2026, 2, 1), 2, 6, berlin(2026, 1, 26), berlin(2026, 3, 8)},
        GridCase{"MarchAcrossTheClockChange", berlin(2026, 3, 29, 12), 1, 0, berlin(2026, 3, 1), berlin(2026, 4, 11)},
        GridCase{"OctoberAcrossTheClockChange", berlin(2026, 10, 25, 2, 30), 2, 3, berlin(2026, 9, 28),
                 berlin(2026, 11, 8)},
        GridCase{"LeapFebruary", berlin(2028, 2, 29), 1, 2, berlin(2028, 1, 30), berlin(2028, 3, 11)},
        GridCase{"DecemberIntoJanuary", berlin(2026, 12, 31, 23, 59), 1, 2, berlin(2026, 11, 29), berlin(2027, 1, 9)},
        GridCase{"SaturdayFirst", berlin(2026, 3, 5), 7, 1, berlin(2026, 2, 28), berlin(2026, 4, 10)}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(MonthDays, FebruaryOnTheFirstWeekdayEndsWithTwoWeeksOfMarch) {
    const QList<QDateTime> days = MonthDays::days(berlin(2026, 2, 1), test::sundayCalendar());
    ASSERT_EQ(days.size(), kGridDays);
    const format::CalendarContext calendar = test::sundayCalendar();
    // With no leading days, the 28 days of February fill cells 0 to 27, exactly four rows, and
    // March takes the other 14.
    for (int i = 0; i < 28; ++i) EXPECT_EQ(calendar.date(days[i]).month, 2) << i;
    for (int i = 28; i < 42; ++i) EXPECT_EQ(calendar.date(days[i]).month, 3) << i;
}

// An invalid date is answered with an empty list or an empty optional rather than with days around
// some default month.
TEST(MonthDays, AnInvalidMonthHasNoDays) {
    EXPECT_TRUE(MonthDays::days(QDateTime(), test::sundayCalendar()).isEmpty());
    EXPECT_FALSE(MonthDays::monthStart(QDateTime(), test::sundayCalendar()));
}

TEST(MonthDays, PagesAreTheNeighbouringMonths) {
    const format::CalendarContext calendar = test::sundayCalendar();
    // January and March check both directions, the first of them across the turn of the year.
    EXPECT_EQ(MonthDays::pageMonths(berlin(2026, 1, 1), calendar),
              (QList<QDateTime>{berlin(2025, 12, 1), berlin(2026, 1, 1), berlin(2026, 2, 1)}));
    EXPECT_EQ(MonthDays::pageMonths(berlin(2026, 3, 1), calendar),
              (QList<QDateTime>{berlin(2026, 2, 1), berlin(2026, 3, 1), berlin(2026, 4, 1)}));
    // The last argument leaves out the neighbours, so the displayed month is the sole page.
    EXPECT_EQ(MonthDays::pageMonths(berlin(2026, 3, 1), calendar, true), QList<QDateTime>{berlin(2026, 3, 1)});
    EXPECT_TRUE(MonthDays::pageMonths(QDateTime(), calendar).isEmpty());
}

struct BandCase {
    QDateTime selected;
    bool highlights;
    int row;  // -1: no band
};

class MonthDaysBand : public testing::TestWithParam<BandCase> {};

TEST_P(MonthDaysBand, LiesBehindTheSelectedDaysRow) {
    const BandCase& c = GetParam();
    const QList<QDateTime> days = MonthDays::days(berlin(2026, 3, 1), test::sundayCalendar());
    // The row is the day's index divided by 7. March 2026 starts in cell 0, so 31 March has index
    // 30 and row 4, and 11 April has index 41 and row 5. A missing band becomes -1 to fit the
    // case's int.
    EXPECT_EQ(MonthDays::weekBandRow(days, c.selected, c.highlights).value_or(-1), c.row);
}

// 28 February and 12 April are the days just outside the two ends of the grid. The last two cases
// have no band because the highlight is off and because nothing is selected.
INSTANTIATE_TEST_SUITE_P(Selections, MonthDaysBand,
                         testing::Values(BandCase{berlin(2026, 3, 1), true, 0}, BandCase{berlin(2026, 3, 7), true, 0},
                                         BandCase{berlin(2026, 3, 8), true, 1}, BandCase{berlin(2026, 3, 31), true, 4},
                                         // the trailing row of April days
                                         BandCase{berlin(2026, 4, 11), true, 5},
                                         // not among the 42 days
                                         BandCase{berlin(2026, 4, 12), true, -1},
                                         BandCase{berlin(2026, 2, 28), true, -1},
                                         // not a start of a day: not equal to any cell
                                         BandCase{berlin(2026, 3, 8, 9), true, -1},
                                         BandCase{berlin(2026, 3, 8), false, -1}, BandCase{QDateTime(), true, -1}));

TEST(MonthDays, MonthsBetweenCountsWholeMonths) {
    const format::CalendarContext calendar = test::sundayCalendar();
    EXPECT_EQ(MonthDays::monthsBetween(berlin(2026, 3, 1), berlin(2026, 4, 1), calendar), 1);
    EXPECT_EQ(MonthDays::monthsBetween(berlin(2026, 3, 1), berlin(2025, 10, 1), calendar), -5);
    // One hour apart but in different months, so the count is 1: what matters is the month each
    // date lies in, not the time between them.
    EXPECT_EQ(MonthDays::monthsBetween(berlin(2026, 3, 31, 23), berlin(2026, 4, 1), calendar), 1);
    EXPECT_EQ(MonthDays::monthsBetween(berlin(2026, 3, 1), berlin(2026, 3, 1), calendar), 0);
    // An invalid date counts as no distance.
    EXPECT_EQ(MonthDays::monthsBetween(QDateTime(), berlin(2026, 3, 1), calendar), 0);
}

}  // namespace
}  // namespace quillet
