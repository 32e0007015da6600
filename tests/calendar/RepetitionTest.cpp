/*
 * Tests how recurrence rules turn into a named repetition, and how far ahead a counted series can
 * reach. Small builders make zoned dates and rules, and tables of named rows feed these to
 * `repetitionFromRules` and `recurrenceHorizon` together with a calendar context. That context
 * matters because both functions read the start's weekday or day of month in the calendar's zone,
 * not in the zone the date carries. The tests share one constant Berlin calendar and otherwise
 * keep no state, so they can run in any order.
 */
#include "calendar/Repetition.h"

#include "calendar/QtPrinters.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreTypes.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::RecurrenceDayOfWeek;
using store::RecurrenceEnd;
using store::RecurrenceRule;
using Frequency = RecurrenceRule::Frequency;

// Weekdays count from Sunday as 1. QDate::dayOfWeek() differs: there Monday is 1 and Sunday 7, so
// its result can't be used here directly.
constexpr int kSunday = 1, kMonday = 2, kTuesday = 3, kFriday = 6;

// Built on first use and then shared for the whole run. Callers get a const reference, so no test
// can change it for another.
const format::CalendarContext& berlinCalendar() {
    static const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return calendar;
}

// The numbers are wall time in the given zone, not UTC. The same figures with another zone
// therefore name another instant.
QDateTime at(const char* zone, int year, int month, int day, int hour = 9, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(zone));
}

QDateTime berlin(int year, int month, int day, int hour = 9) {
    return at("Europe/Berlin", year, month, day, hour);
}

// The frequency is set before the edit runs, so an edit has the last word on each field. An empty
// std::function would throw if called, hence the test before the call.
RecurrenceRule rule(Frequency frequency, const std::function<void(RecurrenceRule&)>& edit = {}) {
    RecurrenceRule r;
    r.frequency = frequency;
    if (edit) edit(r);
    return r;
}

// Week number 0 puts no position on the weekday. A positive number counts from the start of the
// period and a negative one from its end: 1 is the first such day, -1 the last.
RecurrenceDayOfWeek weekday(int day, int weekNumber = 0) {
    return RecurrenceDayOfWeek{day, weekNumber};
}

// Pins the size and both ends of the list; the order of the four entries in between isn't checked
// here.
TEST(Repetition, CasesInOrder) {
    EXPECT_EQ(kAllRepetitions.size(), 6u);
    EXPECT_EQ(kAllRepetitions.front(), Repetition::never);
    EXPECT_EQ(kAllRepetitions.back(), Repetition::custom);
    EXPECT_NE(qHash(Repetition::daily), qHash(Repetition::weekly));
}

// A rule gets a simple name only if its details add nothing to what the start already says.
// Anything more must come out as custom, so that a richer rule isn't taken for a plain one.
TEST(Repetition, FromRules) {
    // Monday 16 September 2024, 09:00 in Berlin.
    const QDateTime monday16 = berlin(2024, 9, 16);
    using R = Repetition;
    // The rules are a vector because the number of them matters too: none means never, and two are
    // custom even when each would be simple alone.
    struct Case {
        const char* name;
        std::vector<RecurrenceRule> rules;
        QDateTime start;
        Repetition expected;
    };
    // The start is a Monday, the third of its month, and day 260 of 2024. The year-day and
    // third-Monday rows thus name the start itself and still give custom. Empty lists differ by
    // field: an empty weekday list leaves a weekly rule weekly, while an empty month-day list
    // makes a daily rule custom, as an empty week list does a yearly one.
    const Case cases[] = {
        {"no rules", {}, monday16, R::never},
        {"two simple rules", {rule(Frequency::Daily), rule(Frequency::Weekly)}, monday16, R::custom},
        {"another calendar system",
         {rule(Frequency::Daily, [](auto& r) { r.calendarIdentifier = QStringLiteral("hebrew"); })}, monday16,
         R::custom},
        {"every second day", {rule(Frequency::Daily, [](auto& r) { r.interval = 2; })}, monday16, R::custom},
        {"every second week", {rule(Frequency::Weekly, [](auto& r) { r.interval = 2; })}, monday16, R::custom},
        {"year weeks, even empty", {rule(Frequency::Yearly, [](auto& r) { r.weeksOfTheYear.emplace(); })}, monday16,
         R::custom},
        {"year days", {rule(Frequency::Yearly, [](auto& r) { r.daysOfTheYear = std::vector{260}; })}, monday16,
         R::custom},
        {"set positions", {rule(Frequency::Monthly, [](auto& r) { r.setPositions = std::vector{-1}; })}, monday16,
         R::custom},

        {"daily", {rule(Frequency::Daily)}, monday16, R::daily},
        {"daily on weekdays", {rule(Frequency::Daily, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday)}; })},
         monday16, R::custom},
        {"daily, empty day list", {rule(Frequency::Daily, [](auto& r) { r.daysOfTheMonth.emplace(); })}, monday16,
         R::custom},
        {"daily in September", {rule(Frequency::Daily, [](auto& r) { r.monthsOfTheYear = std::vector{9}; })},
         monday16, R::custom},

        {"weekly", {rule(Frequency::Weekly)}, monday16, R::weekly},
        {"weekly, empty weekday list", {rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek.emplace(); })},
         monday16, R::weekly},
        {"weekly on the start's weekday",
         {rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday)}; })}, monday16,
         R::weekly},
        {"weekly on another weekday",
         {rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kTuesday)}; })}, monday16,
         R::custom},
        {"weekly on two weekdays",
         {rule(Frequency::Weekly,
               [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday), weekday(kTuesday)}; })},
         monday16, R::custom},
        {"weekly on the first Monday",
         {rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday, 1)}; })}, monday16,
         R::custom},
        {"weekly with a day list", {rule(Frequency::Weekly, [](auto& r) { r.daysOfTheMonth = std::vector{16}; })},
         monday16, R::custom},

        {"monthly", {rule(Frequency::Monthly)}, monday16, R::monthly},
        {"monthly on the 15th from the 15th",
         {rule(Frequency::Monthly, [](auto& r) { r.daysOfTheMonth = std::vector{15}; })}, berlin(2024, 9, 15),
         R::monthly},
        {"monthly on the 15th from the 14th",
         {rule(Frequency::Monthly, [](auto& r) { r.daysOfTheMonth = std::vector{15}; })}, berlin(2024, 9, 14),
         R::custom},
        {"monthly on the 15th and 30th",
         {rule(Frequency::Monthly, [](auto& r) { r.daysOfTheMonth = std::vector{15, 30}; })}, berlin(2024, 9, 15),
         R::custom},
        {"monthly on the third Monday",
         {rule(Frequency::Monthly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday, 3)}; })}, monday16,
         R::custom},
        {"monthly in September", {rule(Frequency::Monthly, [](auto& r) { r.monthsOfTheYear = std::vector{9}; })},
         monday16, R::custom},

        {"yearly", {rule(Frequency::Yearly)}, monday16, R::yearly},
        {"yearly in March from March",
         {rule(Frequency::Yearly, [](auto& r) { r.monthsOfTheYear = std::vector{3}; })}, berlin(2024, 3, 5),
         R::yearly},
        {"yearly in March from April",
         {rule(Frequency::Yearly, [](auto& r) { r.monthsOfTheYear = std::vector{3}; })}, berlin(2024, 4, 5),
         R::custom},
        {"yearly on the start's day and month",
         {rule(Frequency::Yearly,
               [](auto& r) {
                   // Month and day both agree with the start, 16 September, so the rule stays
                   // yearly. The next row changes the day to 17 and becomes custom.
                   r.monthsOfTheYear = std::vector{9};
                   r.daysOfTheMonth = std::vector{16};
               })},
         monday16, R::yearly},
        {"yearly on another day",
         {rule(Frequency::Yearly, [](auto& r) { r.daysOfTheMonth = std::vector{17}; })}, monday16, R::custom},
        {"yearly on a weekday",
         {rule(Frequency::Yearly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday)}; })}, monday16,
         R::custom},

        {"hourly", {rule(Frequency::Hourly)}, monday16, R::custom},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
    for (const Case& c : cases) {
        EXPECT_EQ(repetitionFromRules(c.rules, c.start, berlinCalendar()), c.expected) << c.name;
    }
}

// One instant is read through two calendars. 00:30 in Tokyo is 15:30 UTC on the day before, which
// is 17:30 on Sunday 15 September in Berlin.
TEST(Repetition, TheWeekdayIsTheCalendarZones) {
    // 00:30 on Monday in Tokyo is still Sunday in Berlin.
    const QDateTime start = at("Asia/Tokyo", 2024, 9, 16, 0, 30);
    const std::vector<RecurrenceRule> mondays = {
        rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday)}; })};
    const format::CalendarContext tokyo(QStringLiteral("Asia/Tokyo"), QStringLiteral("en_US"));
    EXPECT_EQ(repetitionFromRules(mondays, start, tokyo), Repetition::weekly);
    // The start still carries the Tokyo zone here. Only the calendar argument has changed, and
    // that alone turns the Monday rule into a custom one.
    EXPECT_EQ(repetitionFromRules(mondays, start, berlinCalendar()), Repetition::custom);
    const std::vector<RecurrenceRule> sundays = {
        rule(Frequency::Weekly, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kSunday)}; })};
    // The counterpart to the line above: in Berlin it is the Sunday rule that matches the start.
    EXPECT_EQ(repetitionFromRules(sundays, start, berlinCalendar()), Repetition::weekly);
}

// Makes a rule that ends after a number of occurrences, with no end date. Interval and count are
// set before the caller's edit, which may replace them. Capturing by reference is fine because
// `rule` runs the lambda before it returns.
RecurrenceRule counted(Frequency frequency, int interval, int count,
                       const std::function<void(RecurrenceRule&)>& edit = {}) {
    return rule(frequency, [&](RecurrenceRule& r) {
        r.interval = interval;
        r.recurrenceEnd = RecurrenceEnd{count, {}, false};
        if (edit) edit(r);
    });
}

// The expected horizon is the first occurrence plus interval × (count + 1) steps, one step more
// than the count. Five times every 2 weeks gives 2 × 7 × 6 = 84 days. The step is longer where a
// rule can skip periods, so that the horizon still lies past the last occurrence.
TEST(RecurrenceHorizon, WorkedExamples) {
    struct Case {
        const char* name;
        RecurrenceRule rule;
        QDateTime first;
        // Optional to match the function's result, although each row in this table has a horizon.
        std::optional<QDateTime> horizon;
    };
    // A month day that some months lack makes the step 12 months: the 31st three times gives 12 ×
    // 4 = 48 months, to 2028. One day that all months have is enough for the short step, so the
    // 15th and 31st together need only 2 months. Yearly rules from the 29th or 30th use 8 years,
    // since 29 February can be missing that long around 1900 or 2100: twice gives 8 × 3 = 24
    // years. Weekdays on a daily rule multiply by 7: 3 × 7 × 3 = 63 days.
    const Case cases[] = {
        {"weekly, every 2 weeks, 5 times", counted(Frequency::Weekly, 2, 5), berlin(2024, 3, 4),
         berlin(2024, 3, 4).addDays(84)},
        {"daily, 10 times", counted(Frequency::Daily, 1, 10), berlin(2024, 3, 4), berlin(2024, 3, 15)},
        {"monthly on the 31st, 3 times",
         counted(Frequency::Monthly, 1, 3, [](auto& r) { r.daysOfTheMonth = std::vector{31}; }),
         berlin(2024, 1, 31), berlin(2028, 1, 31)},
        {"yearly on 29 February, twice", counted(Frequency::Yearly, 1, 2), berlin(2024, 2, 29),
         berlin(2048, 2, 29)},
        {"yearly on 30 January in January, 4 times",
         counted(Frequency::Yearly, 1, 4, [](auto& r) { r.monthsOfTheYear = std::vector{1}; }),
         berlin(2024, 1, 30), berlin(2064, 1, 30)},
        {"monthly on the last Friday, 6 times",
         counted(Frequency::Monthly, 1, 6, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kFriday, -1)}; }),
         berlin(2024, 1, 26), berlin(2024, 8, 26)},
        {"daily on weekdays, 3 times",
         counted(Frequency::Daily, 1, 3,
                 [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday), weekday(kTuesday)}; }),
         berlin(2024, 3, 4), berlin(2024, 4, 1)},
        {"daily every 3 days on Mondays, twice",
         counted(Frequency::Daily, 3, 2, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday)}; }),
         berlin(2024, 3, 4), berlin(2024, 3, 4).addDays(63)},
        // The wall time stays over a change of offset.
        {"weekly across the spring change", counted(Frequency::Weekly, 1, 3), berlin(2024, 3, 11, 9),
         berlin(2024, 4, 8, 9)},
        {"monthly on the 15th", counted(Frequency::Monthly, 2, 2, [](auto& r) { r.daysOfTheMonth = std::vector{15}; }),
         berlin(2024, 1, 15), berlin(2024, 7, 15)},
        {"monthly from the 30th", counted(Frequency::Monthly, 1, 1), berlin(2024, 1, 30), berlin(2026, 1, 30)},
        {"monthly on the 30th and 31st",
         counted(Frequency::Monthly, 1, 1, [](auto& r) { r.daysOfTheMonth = std::vector{30, 31}; }),
         berlin(2024, 1, 30), berlin(2026, 1, 30)},
        {"monthly on the 30th-last",
         counted(Frequency::Monthly, 1, 1, [](auto& r) { r.daysOfTheMonth = std::vector{-30}; }),
         berlin(2024, 1, 2), berlin(2026, 1, 2)},
        {"monthly on the 15th and 31st",
         counted(Frequency::Monthly, 1, 1, [](auto& r) { r.daysOfTheMonth = std::vector{15, 31}; }),
         berlin(2024, 1, 15), berlin(2024, 3, 15)},
        {"monthly on the 28th-last",
         counted(Frequency::Monthly, 1, 1, [](auto& r) { r.daysOfTheMonth = std::vector{-28}; }),
         berlin(2024, 1, 4), berlin(2024, 3, 4)},
        {"yearly on 16 September", counted(Frequency::Yearly, 1, 3), berlin(2024, 9, 16), berlin(2028, 9, 16)},
        {"yearly in February from the 29th, by month list",
         counted(Frequency::Yearly, 1, 1, [](auto& r) { r.monthsOfTheYear = std::vector{2}; }),
         berlin(2024, 2, 29), berlin(2040, 2, 29)},
        {"monthly on the fourth and fourth-last Monday",
         counted(Frequency::Monthly, 1, 1,
                 [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday, 4), weekday(kMonday, -4)}; }),
         berlin(2024, 1, 22), berlin(2024, 3, 22)},
        {"empty lists are no entries",
         counted(Frequency::Daily, 1, 1,
                 [](auto& r) {
                     // The lists are present but hold nothing, and must count as absent. Filled,
                     // several of them would leave a daily rule without a horizon; here it gets
                     // the plain 1 × (1 + 1) = 2 days, from 4 to 6 March.
                     r.setPositions.emplace();
                     r.daysOfTheYear.emplace();
                     r.weeksOfTheYear.emplace();
                     r.monthsOfTheYear.emplace();
                     r.daysOfTheMonth.emplace();
                 }),
         berlin(2024, 3, 4), berlin(2024, 3, 6)},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> horizon = recurrenceHorizon(c.rule, c.first, berlinCalendar());
        // Stops the test when only one side has a value, because the comparison below dereferences
        // both.
        ASSERT_EQ(horizon.has_value(), c.horizon.has_value()) << c.name;
        if (horizon) {
            // Prints the computed date as ISO text, so a failing row shows where the horizon
            // really landed.
            EXPECT_EQ(*horizon, *c.horizon) << c.name << ": " << horizon->toString(Qt::ISODate).toStdString();
        }
    }
}

// These rules must give no horizon at all, rather than one that could fall before the last
// occurrence. A fifth Monday, for instance, is missing from many months, and set positions pick
// from a set whose size depends on other fields.
TEST(RecurrenceHorizon, RulesWithoutAHorizon) {
    // 4 March 2024 is a Monday, so the rows that combine Mondays, the 4th or March agree with the
    // start. They are refused for the combination, not for a mismatch.
    const QDateTime first = berlin(2024, 3, 4);
    struct Case {
        const char* name;
        RecurrenceRule rule;
    };
    // A rule that ends on a date carries count 0, and that must not be read as a series of zero
    // occurrences with a horizon one step away. A negative count is refused as well.
    const Case cases[] = {
        {"another calendar system",
         counted(Frequency::Daily, 1, 3, [](auto& r) { r.calendarIdentifier = QStringLiteral("chinese"); })},
        {"never ends", rule(Frequency::Daily)},
        {"ends on a date",
         rule(Frequency::Daily, [](auto& r) { r.recurrenceEnd = RecurrenceEnd{0, berlin(2024, 5, 1), false}; })},
        {"negative count", counted(Frequency::Daily, 1, -2)},
        {"set positions", counted(Frequency::Monthly, 1, 3, [](auto& r) { r.setPositions = std::vector{1}; })},
        {"year days", counted(Frequency::Yearly, 1, 3, [](auto& r) { r.daysOfTheYear = std::vector{100}; })},
        {"year weeks", counted(Frequency::Yearly, 1, 3, [](auto& r) { r.weeksOfTheYear = std::vector{10}; })},
        {"a fifth Monday",
         counted(Frequency::Monthly, 1, 3, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday, 5)}; })},
        {"a fifth-last Monday",
         counted(Frequency::Monthly, 1, 3, [](auto& r) { r.daysOfTheWeek = std::vector{weekday(kMonday, -5)}; })},
        {"weekdays with month days",
         counted(Frequency::Monthly, 1, 3,
                 [](auto& r) {
                     r.daysOfTheWeek = std::vector{weekday(kMonday)};
                     r.daysOfTheMonth = std::vector{4};
                 })},
        {"daily with months", counted(Frequency::Daily, 1, 3, [](auto& r) { r.monthsOfTheYear = std::vector{3}; })},
        {"daily with month days", counted(Frequency::Daily, 1, 3, [](auto& r) { r.daysOfTheMonth = std::vector{4}; })},
        {"weekly with months", counted(Frequency::Weekly, 1, 3, [](auto& r) { r.monthsOfTheYear = std::vector{3}; })},
        {"weekly with month days",
         counted(Frequency::Weekly, 1, 3, [](auto& r) { r.daysOfTheMonth = std::vector{4}; })},
        {"monthly with months", counted(Frequency::Monthly, 1, 3, [](auto& r) { r.monthsOfTheYear = std::vector{3}; })},
        {"hourly", counted(Frequency::Hourly, 1, 3)},
        // interval × 12 × (count + 1) leaves 64 bits.
        {"overflowing step",
         counted(Frequency::Monthly, INT_MAX, INT_MAX, [](auto& r) { r.daysOfTheMonth = std::vector{31}; })},
        {"overflowing yearly step", counted(Frequency::Yearly, INT_MAX, INT_MAX, [](auto& r) {
             // With 8 years to a step, INT_MAX × 8 × (INT_MAX + 1) is about 3.7 × 10^19, while a
             // signed 64-bit number ends near 9.2 × 10^18. Even count + 1 is already too large for
             // an int.
             r.monthsOfTheYear = std::vector{3};
             r.daysOfTheMonth = std::vector{31};
         })},
        // Within 64 bits, but beyond any date the calendar can name.
        {"beyond the calendar's range", counted(Frequency::Daily, 1'000'000, 1'000'000)},
    };
    // `first` is the same for all rows, so the rule is the only thing that differs between them.
    for (const Case& c : cases) {
        EXPECT_EQ(recurrenceHorizon(c.rule, first, berlinCalendar()), std::nullopt) << c.name;
    }
}

// The same rule from the same instant needs a short or a long step, depending on the calendar's
// zone. Each month has a 28th, but February may lack a 29th.
TEST(RecurrenceHorizon, TheDayOfMonthIsTheCalendarZones) {
    // 23:30 on the 28th in Berlin is already the 29th in Tokyo.
    const QDateTime first = berlin(2024, 1, 28, 23);
    const RecurrenceRule monthly = counted(Frequency::Monthly, 1, 2);
    // Berlin sees the 28th, so the step is one month: 1 × (2 + 1) = 3 months. The wall time stays
    // 23:00 although summer time has begun by then.
    EXPECT_EQ(recurrenceHorizon(monthly, first, berlinCalendar()), berlin(2024, 4, 28, 23));
    const format::CalendarContext tokyo(QStringLiteral("Asia/Tokyo"), QStringLiteral("en_US"));
    // Tokyo sees the 29th, so the step is 12 months: 12 × 3 = 36 months, or three years. Adding
    // the years in Berlin time gives the same instant, as both dates lie in winter.
    EXPECT_EQ(recurrenceHorizon(monthly, first, tokyo), first.addYears(3));
}

}  // namespace
}  // namespace quillet
