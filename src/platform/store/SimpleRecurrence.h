#pragma once

// Expands the plainest repetition rules without libical's recurrence
// iterator: FREQ=DAILY or WEEKLY, any INTERVAL and WKST, BYDAY with plain
// weekdays (no ordinals), ended by COUNT, by UNTIL or not at all, no other
// BY part and no RSCALE. These are nearly all rules found in real
// calendars, and libical's iterator runs every step of them through ICU
// calendar objects, which made it the largest cost of a read.
//
// The instances are the wall times libical's iterator gives for the same
// rule: DTSTART's time of day on each day the rule selects, from DTSTART's
// day on, DTSTART itself only when the rule selects its day (the caller adds
// it), COUNT counting only selected days. UNTIL is compared as libical
// compares it: a UTC UNTIL of a zoned series in the series' zone, any
// other UNTIL field by field (a DATE as its midnight).
//
// One departure: libical moves a zoned wall time that falls into a gap of
// its zone (02:30 on the day clocks go forward) past the gap and then keeps
// the moved time for the instance after it too (03:30 on the next day).
// Here every instance keeps DTSTART's time of day; the caller moves the one
// inside the gap as libical does (OccurrenceExpander).

#include <QtGlobal>
#include <optional>

#include <libical/ical.h>

namespace quillet::store {

class SimpleRecurrence {
public:
    // Null when the rule needs libical's iterator (or libical refuses it).
    static std::optional<SimpleRecurrence> of(const icalrecurrencetype& rule, const icaltimetype& dtstart);

    // Continues from the first selected day on or after the day of `from`
    // (its wall date; the time of day is ignored). Only for rules without
    // COUNT, like icalrecur_iterator_set_start.
    void skipTo(const icaltimetype& from);

    // The next instance, in DTSTART's zone and value type; the null time
    // after the last one.
    icaltimetype next();

private:
    SimpleRecurrence() = default;
    bool selected(qint64 day) const;
    bool pastUntil(qint64 day) const;

    bool weekly_ = false;
    int interval_ = 1;
    int weekdays_ = 0;     // bit 0: Sunday … bit 6: Saturday
    int count_ = 0;        // 0: no COUNT
    int produced_ = 0;
    bool hasUntil_ = false;
    qint64 untilDay_ = 0;
    int untilSeconds_ = 0;  // time of day of UNTIL, in seconds
    bool untilBeforeDay_ = false;
    icaltimetype dtstart_ = icaltime_null_time();
    qint64 startDay_ = 0;   // days since 1970-01-01 of DTSTART
    int startSeconds_ = 0;  // DTSTART's time of day, in seconds (0 for dates)
    qint64 weekZero_ = 0;   // first day of DTSTART's week (by WKST)
    qint64 day_ = 0;        // next day to look at
    bool done_ = false;
};

}  // namespace quillet::store
