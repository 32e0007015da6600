#pragma once

// Finding the last occurrence of a repeating series that ends after a
// count. The store does not say when such a series ends, so a save of
// future events that rewrites its rule (see EventFields::apply) has the
// date searched for.
//
// A SeriesEndSearch is an immutable snapshot, built on the main thread from
// the occurrence being saved and the series' first event: everything the
// search needs and everything whose change would make its result stale.
// Two snapshots compare equal field by field; the save builds a second one
// after the search and refuses to write when it differs.
//
// `findSeriesEnd` walks the store in windows of three years, from one year
// before the first occurrence on, gathering the series' occurrence dates
// until it has as many as the series counts, passes a year beyond the rule's
// horizon, or gives up: after `quietYears` without an occurrence when the
// rule has no horizon, and after 70 windows in any case.

#include "calendar/CancelFlag.h"
#include "calendar/EditableFields.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/EventStore.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace quillet {

struct SeriesEndSearch {
    // A snapshot of one recurrence rule. Lists are sorted, so that two rules
    // that list the same values in another order compare equal.
    struct Rule {
        struct Weekday {
            int day = 1;   // 1 Sunday … 7 Saturday
            int week = 0;  // 0 every such weekday; n-th, negative from the end
            bool operator==(const Weekday&) const = default;
        };

        QString calendarID;  // the rule's calendar system
        int frequency = 0;   // 0 daily, 1 weekly, 2 monthly, 3 yearly
        int interval = 1;
        int firstWeekday = 0;
        std::vector<Weekday> weekdays;  // by day, then by week
        std::vector<int> monthDays;
        std::vector<int> months;
        std::vector<int> weeks;
        std::vector<int> yearDays;
        std::vector<int> positions;
        // Absent for an endless rule; 0 for one that ends on a date.
        std::optional<int> count;
        // Absent for an endless rule and one that ends after a count.
        std::optional<QDateTime> end;

        bool operator==(const Rule&) const = default;

        static Rule fromRule(const store::RecurrenceRule& rule);
    };

    // Windows of the search and their limit.
    static constexpr int kWindowYears = 3;
    static constexpr int kMaximumWindows = 70;

    QString calendarID;  // the occurrence's calendar
    QString seriesID;    // the calendar item identifier every occurrence shares
    int count = 0;       // occurrences the series counts
    QDateTime first;     // the series' first occurrence date
    QDateTime thisOccurrence;  // the occurrence date of the occurrence being saved
    // A bound on the last occurrence (see recurrenceHorizon), when the rule
    // is regular enough to have one.
    std::optional<QDateTime> horizon;
    // Years without a new occurrence that end a search without a horizon.
    int quietYears = 12;
    // Gregorian, in the series' zone; all arithmetic of the search uses it.
    format::CalendarContext calendar;
    std::vector<Rule> rules;  // every rule of the occurrence, in order
    std::optional<QDateTime> firstModified;
    std::optional<QDateTime> occurrenceModified;

    bool operator==(const SeriesEndSearch&) const = default;

    // The search for `occurrence` (the occurrence being saved) and `first`
    // (the series' first event, looked up by the occurrence's calendar item
    // identifier), or none when there is nothing to search: no rules, a
    // first rule that does not end after a count, no first event, or the
    // occurrence is the first one. `userCalendar` gives the zone of all-day
    // and floating series.
    static std::optional<SeriesEndSearch> make(const store::StoreEvent& occurrence,
                                               const std::optional<store::StoreEvent>& first,
                                               const format::CalendarContext& userCalendar);
};

// Runs `search` over `store` on the calling thread: resets the connection,
// then queries the search's calendar window by window. Fails with a
// CancellationError when `cancel` is set (looked at first and once per
// window), with "It has been deleted or changed elsewhere." when the
// calendar is gone, and with "Its last occurrence couldn’t be found. Change
// the repeat in Calendar." when the search gives up.
CalendarResult<EventFields::SeriesEnd> findSeriesEnd(store::EventStore& store, const SeriesEndSearch& search,
                                                     const CancelFlag& cancel = {});

}  // namespace quillet
