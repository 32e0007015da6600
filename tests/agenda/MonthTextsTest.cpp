// The texts of the month grid: header, weekday row and day menu.

#include "agenda/DayMenu.h"
#include "agenda/MonthHeader.h"
#include "agenda/WeekdayRow.h"

#include "AgendaTestValues.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::berlin;

// A second locale in the same time zone as the dates from berlin(). It changes month names,
// weekday symbols, the first day of the week and the order of day and month.
format::CalendarContext german() {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
}

TEST(MonthHeader, NamesTheMonthAndItsYearApart) {
    EXPECT_EQ(MonthHeader::make(berlin(2026, 3, 1), test::sundayCalendar()),
              (MonthHeader{QStringLiteral("March"), QStringLiteral("2026")}));
    EXPECT_EQ(MonthHeader::make(berlin(2026, 3, 1), german()),
              (MonthHeader{QStringLiteral("März"), QStringLiteral("2026")}));
    // An invalid date gives the empty default header, not the name of some fallback month.
    EXPECT_EQ(MonthHeader::make(QDateTime(), german()), MonthHeader{});
}

// These texts take no calendar, so they stay the same in every locale.
TEST(MonthHeader, ButtonTexts) {
    EXPECT_EQ(MonthHeader::previousMonthHelp(), QStringLiteral("Previous Month"));
    EXPECT_EQ(MonthHeader::nextMonthHelp(), QStringLiteral("Next Month"));
    EXPECT_EQ(MonthHeader::todayTitle(), QStringLiteral("Today"));
    EXPECT_EQ(MonthHeader::todayTooltip(), QStringLiteral("Go to today (Ctrl+T)"));
}

struct WeekdayCase {
    const char* name;
    format::CalendarContext calendar;
    QDateTime displayedMonth;
    // The current time is passed in, so the cases do not depend on the day the tests run.
    QDateTime now;
    QStringList symbols;
    // Counts from 0 in the order of the symbols, not by a fixed weekday number; -1 when now lies
    // outside the displayed month.
    int todayColumn;
};

class WeekdayRowMake : public testing::TestWithParam<WeekdayCase> {};

TEST_P(WeekdayRowMake, StartsOnTheFirstWeekday) {
    const WeekdayCase& c = GetParam();
    const WeekdayRow row = WeekdayRow::make(c.displayedMonth, c.now, c.calendar);
    EXPECT_EQ(row.symbols, c.symbols);
    EXPECT_EQ(row.todayColumn, c.todayColumn);
    // An assertion that stops the test, because first() below must not run on an empty list.
    ASSERT_EQ(row.weekdays.size(), 7);
    EXPECT_EQ(row.weekdays.first(), c.calendar.firstWeekday());
}

const QStringList kSundayFirst{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const QStringList kMondayFirst{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Today is matched by month and year together: with the month number alone, March 2025 would
// wrongly mark column 4. The column follows the row's first day, so Sunday 8 March is column 6 in
// a Monday week but would be 0 in a Sunday week. The names become part of the test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeekdayRowMake,
    testing::Values(
        // Thursday 5 March 2026
        WeekdayCase{"TodayInTheDisplayedMonth", test::sundayCalendar(), berlin(2026, 3, 1), berlin(2026, 3, 5, 14),
                    kSundayFirst, 4},
        WeekdayCase{"AnotherMonthShowsNoToday", test::sundayCalendar(), berlin(2026, 4, 1), berlin(2026, 3, 5, 14),
                    kSundayFirst, -1},
        WeekdayCase{"TheSameMonthOfAnotherYear", test::sundayCalendar(), berlin(2025, 3, 1), berlin(2026, 3, 5, 14),
                    kSundayFirst, -1},
        // Sunday 8 March 2026 is the last column of a Monday week
        WeekdayCase{"MondayFirst", test::mondayCalendar(), berlin(2026, 3, 1), berlin(2026, 3, 8, 9), kMondayFirst, 6},
        WeekdayCase{"German", german(), berlin(2026, 3, 1), berlin(2026, 3, 2, 9),
                    QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}, 0}),
    [](const testing::TestParamInfo<WeekdayCase>& info) { return std::string(info.param.name); });

// Access not yet asked for counts as denied. The lists compare in order, so the event must come
// before the reminder, and the flag tells the two apart.
TEST(DayMenu, NewReminderOnlyWithReminderAccess) {
    const QDateTime day = berlin(2026, 3, 5);
    const DayMenuItem event{QStringLiteral("New Event on March 5"), false};
    const DayMenuItem reminder{QStringLiteral("New Reminder on March 5"), true};
    EXPECT_EQ(DayMenu::items(day, CalendarAccess::granted, test::sundayCalendar()),
              (QList<DayMenuItem>{event, reminder}));
    EXPECT_EQ(DayMenu::items(day, CalendarAccess::denied, test::sundayCalendar()), QList<DayMenuItem>{event});
    EXPECT_EQ(DayMenu::items(day, CalendarAccess::notDetermined, test::sundayCalendar()), QList<DayMenuItem>{event});
}

// The locale sets the order and punctuation as well as the month's name, and the year is left out.
TEST(DayMenu, DateTextFollowsTheLocale) {
    EXPECT_EQ(DayMenu::dateText(berlin(2026, 3, 5), test::sundayCalendar()), QStringLiteral("March 5"));
    EXPECT_EQ(DayMenu::dateText(berlin(2026, 3, 5), german()), QStringLiteral("5. März"));
    EXPECT_EQ(DayMenu::dateText(berlin(2026, 12, 31), test::sundayCalendar()), QStringLiteral("December 31"));
}

}  // namespace
}  // namespace quillet
