/*
 * Instance number n lies at `startMs_ + n * stepMs_`, so the position in the series is a mere
 * index. `of` reduces the rule to a step, a count and a latest instant, and both `next` and
 * `skipTo` ask `existing` how far the numbers reach, which applies COUNT and UNTIL in one place.
 */
#include "platform/store/StepRecurrence.h"

#include "platform/store/IcsFile.h"


namespace quillet::store {

namespace {

bool onlyEnd(const short* array) { return array[0] == ICAL_RECURRENCE_ARRAY_MAX; }

}  // namespace

std::optional<StepRecurrence> StepRecurrence::of(const icalrecurrencetype& rule, const icaltimetype& dtstart,
                                                 qint64 startMs, StoreZones& zones) {
    if (rule.freq != ICAL_SECONDLY_RECURRENCE && rule.freq != ICAL_MINUTELY_RECURRENCE) return std::nullopt;
    if (rule.interval < 1 || rule.count < 0 || rule.rscale) return std::nullopt;
    if (rule.count > 0 && !icaltime_is_null_time(rule.until)) return std::nullopt;
    if (!onlyEnd(rule.by_second) || !onlyEnd(rule.by_minute) || !onlyEnd(rule.by_hour) || !onlyEnd(rule.by_day) ||
        !onlyEnd(rule.by_month_day) || !onlyEnd(rule.by_year_day) || !onlyEnd(rule.by_week_no) ||
        !onlyEnd(rule.by_month) || !onlyEnd(rule.by_set_pos))
        return std::nullopt;
    if (icaltime_is_null_time(dtstart) || dtstart.is_date) return std::nullopt;

    StepRecurrence r;
    r.startMs_ = startMs;
    r.stepMs_ = qint64(rule.interval) * (rule.freq == ICAL_MINUTELY_RECURRENCE ? 60000 : 1000);
    r.count_ = rule.count;
    if (!icaltime_is_null_time(rule.until)) {
        icaltimetype until = rule.until;
        // A UTC UNTIL of a floating series is a wall time as well.
        if (!icaltime_is_utc(until) || !dtstart.zone) until.zone = dtstart.zone;
        if (until.is_date) {
            until.is_date = 0;
            until.hour = until.minute = until.second = 0;
            // `lastMs_` is inclusive, so one millisecond less keeps out an instance at midnight
            // itself.
            r.lastMs_ = icalToMs(until, zones) - 1;
        } else {
            r.lastMs_ = icalToMs(until, zones);
        }
    }
    return r;
}

qint64 StepRecurrence::existing(qint64 index) const {
    qint64 n = index;
    if (count_ > 0) n = std::min(n, count_);
    // A start of 0, a step of 5000 and a last instant of 12000 give 12000 / 5000 + 1 = 3
    // instances. An end before the start needs its own case, because division toward zero could
    // still yield one.
    if (lastMs_) n = std::min(n, *lastMs_ < startMs_ ? 0 : (*lastMs_ - startMs_) / stepMs_ + 1);
    return n;
}

std::optional<qint64> StepRecurrence::next() {
    if (existing(index_ + 1) <= index_) return std::nullopt;
    return startMs_ + index_++ * stepMs_;
}

qint64 StepRecurrence::skipTo(qint64 ms) {
    if (ms <= startMs_ + index_ * stepMs_) return 0;
    // Rounds up: from 0 in steps of 7000, `ms` 15000 gives number 3, at 21000.
    const qint64 wanted = (ms - startMs_ + stepMs_ - 1) / stepMs_;
    // Counts just the instances that exist: with COUNT=2, going from number 0 to 3 passes over 2.
    // The index may then lie beyond the end, where `next` returns nothing.
    const qint64 passed = existing(wanted) - existing(index_);
    index_ = wanted;
    return passed > 0 ? passed : 0;
}

}  // namespace quillet::store
