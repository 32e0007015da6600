/*
 * Takes a snapshot of a counted series and turns it into the date of its last occurrence. make()
 * checks that there is something to search, settles the time zone, derives the horizon and quiet
 * period from the first rule and copies every rule into comparable form. findSeriesEnd() then
 * works from that snapshot and the store, collecting distinct dates across overlapping windows;
 * the latest one becomes the result once a stopping test is met. Cancellation, a missing calendar
 * and an exhausted search come back as failures.
 */
#include "calendar/SeriesEndSearch.h"

#include "calendar/Repetition.h"
#include "platform/store/StoreEvent.h"

#include <QSet>
#include <algorithm>
#include <set>

namespace quillet {

namespace {

using store::RecurrenceRule;
using store::StoreEvent;

// An absent list and an empty one both come out empty, so two rules that differ only in that
// compare equal.
std::vector<int> sorted(const std::optional<std::vector<int>>& list) {
    std::vector<int> out = list.value_or(std::vector<int>());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<QDateTime> validOrNone(const QDateTime& date) {
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Years without a new occurrence after which a search without a horizon
// stops: at least 12, more for series whose occurrences lie years apart.
int quietYearsFor(const RecurrenceRule& rule) {
    int base = 1;
    if (rule.frequency == RecurrenceRule::Frequency::Monthly) {
        // Months round up to whole years: an interval of 18 gives (18 + 11) / 12 = 2, and 12 gives
        // 1.
        base = (rule.interval + 11) / 12;
    } else if (rule.frequency == RecurrenceRule::Frequency::Yearly) {
        base = rule.interval;
    }
    // A yearly interval of 5 waits 15 years; intervals up to 4 stay at the floor of 12.
    return std::max(12, 3 * base);
}

}  // namespace

SeriesEndSearch::Rule SeriesEndSearch::Rule::fromRule(const RecurrenceRule& rule) {
    Rule out;
    out.calendarID = rule.calendarIdentifier;
    out.frequency = static_cast<int>(rule.frequency);
    out.interval = rule.interval;
    out.firstWeekday = rule.firstDayOfTheWeek;
    for (const store::RecurrenceDayOfWeek& day : rule.daysOfTheWeek.value_or(std::vector<store::RecurrenceDayOfWeek>())) {
        out.weekdays.push_back(Weekday{day.dayOfTheWeek, day.weekNumber});
    }
    std::sort(out.weekdays.begin(), out.weekdays.end(), [](const Weekday& a, const Weekday& b) {
        return std::tie(a.day, a.week) < std::tie(b.day, b.week);
    });
    out.monthDays = sorted(rule.daysOfTheMonth);
    out.months = sorted(rule.monthsOfTheYear);
    out.weeks = sorted(rule.weeksOfTheYear);
    out.yearDays = sorted(rule.daysOfTheYear);
    out.positions = sorted(rule.setPositions);
    if (rule.recurrenceEnd) {
        out.count = rule.recurrenceEnd->occurrenceCount;
        // The end date is read only for a rule that is not counted, and an invalid one is stored
        // as absent.
        if (!rule.recurrenceEnd->isCounted()) out.end = validOrNone(rule.recurrenceEnd->endDate);
    }
    return out;
}

std::optional<SeriesEndSearch> SeriesEndSearch::make(const StoreEvent& occurrence,
                                                     const std::optional<StoreEvent>& first,
                                                     const format::CalendarContext& userCalendar) {
    const std::vector<RecurrenceRule>& rules = occurrence.recurrenceRules();
    if (rules.empty()) return std::nullopt;
    const RecurrenceRule& rule = rules.front();
    // A count of zero marks a rule that ends on a date, which needs no search.
    if (!rule.recurrenceEnd || rule.recurrenceEnd->occurrenceCount <= 0) return std::nullopt;
    if (!first) return std::nullopt;
    const QDateTime firstDate = first->occurrenceDate();
    const QDateTime thisDate = occurrence.occurrenceDate();
    if (!firstDate.isValid() || !thisDate.isValid()) return std::nullopt;
    if (!(firstDate < thisDate)) return std::nullopt;
    if (occurrence.calendarIdentifier().isEmpty()) return std::nullopt;

    SeriesEndSearch search;
    search.calendar = userCalendar.gregorian();
    // All-day events stay in the user's zone, as do timed events whose zone is absent or invalid.
    if (!occurrence.isAllDay()) {
        if (const std::optional<QTimeZone> zone = occurrence.timeZone(); zone && zone->isValid()) {
            search.calendar = search.calendar.withTimeZone(QString::fromUtf8(zone->id()));
        }
    }
    search.quietYears = quietYearsFor(rule);
    search.calendarID = occurrence.calendarIdentifier();
    search.seriesID = occurrence.calendarItemIdentifier();
    search.count = rule.recurrenceEnd->occurrenceCount;
    search.first = firstDate;
    search.thisOccurrence = thisDate;
    // This has to follow the choice of zone above, because the horizon's dates are computed in
    // that zone.
    search.horizon = recurrenceHorizon(rule, firstDate, search.calendar);
    // Only the front rule steers the search, but a change in any of them makes two snapshots
    // differ.
    for (const RecurrenceRule& r : rules) search.rules.push_back(Rule::fromRule(r));
    search.firstModified = validOrNone(first->lastModifiedDate());
    search.occurrenceModified = validOrNone(occurrence.lastModifiedDate());
    return search;
}

CalendarResult<EventFields::SeriesEnd> findSeriesEnd(store::EventStore& store, const SeriesEndSearch& search,
                                                     const CancelFlag& cancel) {
    if (cancel.isCancelled()) return failure(CancellationError{});
    store.reset();
    if (!store.calendar(search.calendarID)) return failure(EditError::deletedOrChangedElsewhere());

    const format::CalendarContext& calendar = search.calendar;
    // One calendar step at a time, never wrapping; the start when the
    // calendar cannot give the date.
    const auto step = [&calendar](format::Unit unit, qint64 amount, const QDateTime& from) {
        return calendar.adding(unit, amount, from).value_or(from);
    };

    QDateTime windowStart = step(format::Unit::Year, -1, search.first);
    const std::optional<QDateTime> limit =
        search.horizon ? std::optional<QDateTime>(step(format::Unit::Year, 1, *search.horizon)) : std::nullopt;
    // Starting with the saved occurrence keeps the set non-empty, so rbegin() below is valid even
    // when the first windows return nothing.
    std::set<QDateTime> found{search.thisOccurrence};
    const QSet<QString> calendars{search.calendarID};

    for (int window = 0; window < SeriesEndSearch::kMaximumWindows; ++window) {
        const QDateTime windowEnd = step(format::Unit::Year, SeriesEndSearch::kWindowYears, windowStart);
        if (cancel.isCancelled()) return failure(CancellationError{});
        for (const StoreEvent& event : store.events(store::EventQuery{windowStart, windowEnd, calendars})) {
            if (event.calendarItemIdentifier() != search.seriesID) continue;
            const QDateTime date = event.occurrenceDate();
            if (date.isValid()) found.insert(date.toUTC());
        }
        const QDateTime latest = *found.rbegin();
        const EventFields::SeriesEnd end{latest, search.thisOccurrence};
        if (int(found.size()) >= search.count) return end;
        // Past the limit the latest date found is accepted even if fewer than the count turned up.
        // A horizon of 10 January 2030 puts the limit at 10 January 2031.
        if (limit && windowEnd >= *limit) return end;
        if (!search.horizon) {
            // A bound that the calendar cannot give skips the test.
            const std::optional<QDateTime> quietUntil = calendar.adding(format::Unit::Year, search.quietYears, latest);
            // With a latest date in March 2020 and 12 quiet years, the first window ending after
            // March 2032 gives up.
            if (quietUntil && windowEnd > *quietUntil) return failure(EditError::lastOccurrenceNotFound());
        }
        // Consecutive windows overlap by one day; a date returned by both counts once, because the
        // set holds each moment once.
        windowStart = step(format::Unit::Day, -1, windowEnd);
    }
    return failure(EditError::lastOccurrenceNotFound());
}

}  // namespace quillet
