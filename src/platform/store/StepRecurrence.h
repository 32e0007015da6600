#pragma once

// Repetition rules that step by a fixed number of seconds: FREQ=SECONDLY
// or MINUTELY of a timed DTSTART, any INTERVAL, ended by COUNT, by UNTIL or
// not at all, with no BY part and no RSCALE. The instances are DTSTART plus
// whole steps of elapsed time, so any one of them is found at once; libical
// can only walk such a rule, a second at a time (and its jumps into a
// SECONDLY rule walk from DTSTART's time of day again).
//
// Elapsed time is also what libical gives where clocks go forward (01:59:55
// and 7 s later is 03:00:02). Where clocks go back the instances go on
// through the repeated hour, which libical's wall-time steps leave out.
// UNTIL is compared as libical compares it: a UTC UNTIL of a zoned series
// as the instant it is, any other as a wall time of the series (a DATE as
// the start of that day: instances on it are past the end).

#include <QtGlobal>
#include <optional>

#include <libical/ical.h>

namespace quillet::store {

class StoreZones;

class StepRecurrence {
public:
    // Null when the rule is not of this kind. `startMs`: the instant of
    // DTSTART.
    static std::optional<StepRecurrence> of(const icalrecurrencetype& rule, const icaltimetype& dtstart, qint64 startMs,
                                            StoreZones& zones);

    qint64 stepMs() const { return stepMs_; }

    // The next instance (DTSTART first); none after the last one.
    std::optional<qint64> next();
    // Goes on from the first instance at or after `ms`, never back; COUNT
    // still counts from DTSTART. Returns how many instances were passed
    // over.
    qint64 skipTo(qint64 ms);

private:
    StepRecurrence() = default;
    // Instances up to (not including) number `index` exist.
    qint64 existing(qint64 index) const;

    qint64 startMs_ = 0;
    qint64 stepMs_ = 1000;
    qint64 count_ = 0;  // 0: no COUNT
    std::optional<qint64> lastMs_;  // the latest instant an instance may have
    qint64 index_ = 0;  // the next instance's number
};

}  // namespace quillet::store
