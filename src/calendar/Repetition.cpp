/*
 * Translates between stored recurrence rules and what the calendar needs to know about them: which
 * simple repeat choice a rule amounts to, and a date reached by stepping past the occurrences of a
 * rule that ends by count. Both functions work from the Gregorian fields of the series' first date
 * and keep no state. A rule they can't express is not approximated: the first answers `custom`,
 * the second none.
 */
#include "calendar/Repetition.h"

#include "platform/format/CalendarContext.h"
#include "platform/store/StoreTypes.h"

#include <algorithm>

namespace quillet {

namespace {

using store::RecurrenceRule;
using Frequency = RecurrenceRule::Frequency;

bool isGregorian(const RecurrenceRule& rule) {
    return rule.calendarIdentifier == u"gregorian";
}

// Treats an empty list like an absent one. `repetitionFromRules` is stricter for most lists, where
// being present is enough to matter.
template <typename T>
bool hasEntries(const std::optional<std::vector<T>>& list) {
    return list && !list->empty();
}

// A present list differs from a single value unless it is exactly that one
// value; an absent list never differs.
bool differsFromSingle(const std::optional<std::vector<int>>& list, int value) {
    return list && !matchesSingle(*list, value);
}

}  // namespace

Repetition repetitionFromRules(const std::vector<RecurrenceRule>& rules, const QDateTime& start,
                               const format::CalendarContext& calendar) {
    if (rules.empty()) {
        return Repetition::never;
    }
    if (rules.size() > 1) {
        return Repetition::custom;
    }
    const RecurrenceRule& rule = rules.front();
    // An interval of 2 is already custom, and so is a present but empty week, year-day or position
    // list. The rule's end is not looked at here.
    if (!isGregorian(rule) || rule.interval != 1 || rule.weeksOfTheYear || rule.daysOfTheYear ||
        rule.setPositions) {
        return Repetition::custom;
    }

    const format::DateTimeFields fields = calendar.gregorian().fields(start);

    const std::size_t weekdayCount = rule.daysOfTheWeek ? rule.daysOfTheWeek->size() : 0;
    const bool hasWeekdays = weekdayCount > 0;
    bool weekdayMatches = weekdayCount == 0;
    // For a start on a Wednesday, the single entry Wednesday matches. Monday and Wednesday
    // together don't, nor does an entry with a week number, such as the second Wednesday.
    if (weekdayCount == 1) {
        const store::RecurrenceDayOfWeek& entry = rule.daysOfTheWeek->front();
        weekdayMatches = entry.weekNumber == 0 && entry.dayOfTheWeek == fields.weekday;
    }
    // For a start on 15 March, the day list {15} and the month list {3} only repeat what the start
    // says; {15, 30} differs and makes the rule custom.
    const bool dayDiffers = differsFromSingle(rule.daysOfTheMonth, fields.day);
    const bool monthDiffers = differsFromSingle(rule.monthsOfTheYear, fields.month);
    const bool hasDayList = rule.daysOfTheMonth.has_value();
    const bool hasMonthList = rule.monthsOfTheYear.has_value();

    switch (rule.frequency) {
    case Frequency::Daily:
        return hasWeekdays || hasDayList || hasMonthList ? Repetition::custom : Repetition::daily;
    case Frequency::Weekly:
        return !weekdayMatches || hasDayList || hasMonthList ? Repetition::custom : Repetition::weekly;
    case Frequency::Monthly:
        return hasWeekdays || dayDiffers || hasMonthList ? Repetition::custom : Repetition::monthly;
    case Frequency::Yearly:
        return hasWeekdays || dayDiffers || monthDiffers ? Repetition::custom : Repetition::yearly;
    default:
        return Repetition::custom;
    }
}

std::optional<QDateTime> recurrenceHorizon(const RecurrenceRule& rule, const QDateTime& first,
                                           const format::CalendarContext& calendar) {
    if (!isGregorian(rule) || !rule.recurrenceEnd || rule.recurrenceEnd->occurrenceCount <= 0 ||
        hasEntries(rule.daysOfTheYear) || hasEntries(rule.weeksOfTheYear) || hasEntries(rule.setPositions)) {
        return std::nullopt;
    }
    const bool hasWeekdays = hasEntries(rule.daysOfTheWeek);
    const bool hasMonthDays = hasEntries(rule.daysOfTheMonth);
    const bool hasMonths = hasEntries(rule.monthsOfTheYear);
    if (hasWeekdays && std::any_of(rule.daysOfTheWeek->begin(), rule.daysOfTheWeek->end(),
                                   [](const store::RecurrenceDayOfWeek& d) {
                                       // Every month has at least four of each weekday, but a
                                       // fifth may be missing.
                                       return d.weekNumber < -4 || d.weekNumber > 4;
                                   })) {
        return std::nullopt;
    }
    // Combinations such as Friday the 13th come at uneven distances, which no fixed step covers.
    if (hasWeekdays && hasMonthDays) {
        return std::nullopt;
    }

    const format::CalendarContext gregorian = calendar.gregorian();
    const format::DateTimeFields fields = gregorian.fields(first);
    const qint64 count = rule.recurrenceEnd->occurrenceCount;
    const qint64 interval = rule.interval;

    // The rule may pass over whole periods (the 31st skips short months).
    bool maySkip = false;
    if (hasWeekdays) {
        maySkip = false;
    } else if (hasMonthDays) {
        // One day that every month has is enough: {15, 31} never passes over a month, {30, 31}
        // misses February. Counted from the end, -29 is missing in a February of 28 days.
        maySkip = std::all_of(rule.daysOfTheMonth->begin(), rule.daysOfTheMonth->end(),
                              [](int day) { return day >= 29 || day <= -29; });
    } else {
        maySkip = fields.day >= 29;
    }

    format::Unit unit = format::Unit::Day;
    qint64 factor = 1;
    switch (rule.frequency) {
    case Frequency::Daily:
        if (hasMonths || hasMonthDays) {
            return std::nullopt;
        }
        // With an interval of 1, seven days are sure to include a listed weekday.
        factor = hasWeekdays ? 7 : 1;
        break;
    case Frequency::Weekly:
        if (hasMonths || hasMonthDays) {
            return std::nullopt;
        }
        factor = 7;
        break;
    case Frequency::Monthly:
        if (hasMonths) {
            return std::nullopt;
        }
        unit = format::Unit::Month;
        // Monthly from the 31st with a count of 5 gives 1 × 12 × 6 = 72 months; from the 15th it
        // gives 6.
        factor = maySkip ? 12 : 1;
        break;
    case Frequency::Yearly: {
        unit = format::Unit::Year;
        // Without month or day lists only 29 February can be missing. Leap days may lie eight
        // years apart, as from 2096 to 2104.
        const bool skips = !hasMonths && !hasMonthDays ? (fields.month == 2 && fields.day == 29) : maySkip;
        factor = skips ? 8 : 1;
        break;
    }
    default:
        return std::nullopt;
    }

    // interval × factor × (count + 1), refused when it leaves 64 bits.
    qint64 step = 0;
    qint64 amount = 0;
    // The built-in returns true on overflow, and `||` keeps a failed `step` out of the second
    // product.
    if (__builtin_mul_overflow(interval, factor, &step) || __builtin_mul_overflow(step, count + 1, &amount)) {
        return std::nullopt;
    }
    return gregorian.adding(unit, amount, first);
}

// No component never matches, and neither does a repeated value: {5, 5} is not a single 5.
bool matchesSingle(const std::vector<int>& list, std::optional<int> component) {
    return component && list.size() == 1 && list.front() == *component;
}

}  // namespace quillet
