/*
 * A rule is checked once by `of` and reduced to day numbers and a weekday bit mask; `next` then
 * moves the cursor `day_` until it meets a selected day. The time of day takes no part in that
 * walk: it is copied from DTSTART into the result and matters only on the day of UNTIL. `skipTo`
 * just moves the same cursor forward, so it affects the `next` calls that follow it. After the
 * end, `next` keeps returning the null time.
 */
#include "platform/store/SimpleRecurrence.h"

namespace quillet::store {

namespace {

// libical stops its iterator after this year.
constexpr int kLastYear = 2582;

// Rounds down where C++ division rounds toward zero, so days before an origin land in the right
// period: floorDiv(-1, 7) is -1, not 0. `b` must not be zero.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, int m, int d) {
    // Years run from March here, which puts the leap day at the very end of a year; January and
    // February belong to the year before.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // 1 March gives 0 and 29 February gives 337 + 29 - 1 = 365.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int* year, int* month, int* day) {
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // The corrections take the leap days out before dividing. The last day of an era, 146096,
    // becomes 145999 and so stays in year 399.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (m <= 2));
    *month = m;
    *day = d;
}

// 0: Sunday … 6: Saturday (1970-01-01 was a Thursday).
int weekdayOf(qint64 day) { return int(((day + 4) % 7 + 7) % 7); }

qint64 dayOf(const icaltimetype& t) { return daysFromCivil(t.year, t.month, t.day); }

int secondsOf(const icaltimetype& t) { return t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second; }

bool onlyEnd(const short* array) { return array[0] == ICAL_RECURRENCE_ARRAY_MAX; }

}  // namespace

std::optional<SimpleRecurrence> SimpleRecurrence::of(const icalrecurrencetype& rule, const icaltimetype& dtstart) {
    if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE) return std::nullopt;
    if (rule.interval < 1 || rule.count < 0 || rule.rscale) return std::nullopt;
    // A rule with both COUNT and UNTIL is left to libical.
    if (rule.count > 0 && !icaltime_is_null_time(rule.until)) return std::nullopt;
    if (!onlyEnd(rule.by_second) || !onlyEnd(rule.by_minute) || !onlyEnd(rule.by_hour) ||
        !onlyEnd(rule.by_month_day) || !onlyEnd(rule.by_year_day) || !onlyEnd(rule.by_week_no) ||
        !onlyEnd(rule.by_month) || !onlyEnd(rule.by_set_pos))
        return std::nullopt;
    if (icaltime_is_null_time(dtstart) || !icaltime_is_valid_time(dtstart) || dtstart.year < 1 ||
        dtstart.year > kLastYear || dtstart.month < 1 || dtstart.month > 12 || dtstart.day < 1 || dtstart.day > 31)
        return std::nullopt;

    SimpleRecurrence r;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0) return std::nullopt;
        const int wd = int(icalrecurrencetype_day_day_of_week(rule.by_day[i]));  // 1: Sunday
        // libical repeats an instance for a weekday named twice.
        if (wd < 1 || wd > 7 || (r.weekdays_ & (1 << (wd - 1)))) return std::nullopt;
        r.weekdays_ |= 1 << (wd - 1);
    }
    r.weekly_ = rule.freq == ICAL_WEEKLY_RECURRENCE;
    r.interval_ = rule.interval;
    r.count_ = rule.count;
    r.dtstart_ = dtstart;
    r.startDay_ = dayOf(dtstart);
    r.startSeconds_ = secondsOf(dtstart);
    r.day_ = r.startDay_;
    // Without BYDAY a weekly rule repeats on DTSTART's weekday and a daily one on all seven, so
    // the mask is never empty from here on.
    if (r.weekdays_ == 0) r.weekdays_ = r.weekly_ ? 1 << weekdayOf(r.startDay_) : 0x7f;
    // libical lays out the weeks of a WEEKLY rule with an INTERVAL in its
    // own way when the rule names days other than DTSTART's; those stay
    // with libical.
    if (r.weekly_ && r.interval_ > 1 && r.weekdays_ != 1 << weekdayOf(r.startDay_)) return std::nullopt;
    const int weekStart = rule.week_start == ICAL_NO_WEEKDAY ? 1 : int(rule.week_start) - 1;  // 0: Sunday
    // For a Wednesday DTSTART and weeks from Monday this is (3 - 1 + 7) % 7 = 2 days back; the
    // added 7 keeps a Sunday DTSTART (0 - 1) from going negative.
    r.weekZero_ = r.startDay_ - (weekdayOf(r.startDay_) - weekStart + 7) % 7;

    if (!icaltime_is_null_time(rule.until)) {
        icaltimetype until = rule.until;
        // The walk compares wall dates and times, so a UTC UNTIL must be converted before it is
        // split: 23:30 UTC is already 01:30 of the next day in a zone two hours ahead.
        if (!until.is_date && icaltime_is_utc(until) && dtstart.zone && !dtstart.is_date)
            icaltimezone_convert_time(&until, icaltimezone_get_utc_timezone(),
                                      const_cast<icaltimezone*>(dtstart.zone));
        r.hasUntil_ = true;
        r.untilDay_ = dayOf(until);
        r.untilSeconds_ = secondsOf(until);
        // A DATE UNTIL of a timed series ends it before the UNTIL day.
        r.untilBeforeDay_ = until.is_date && !dtstart.is_date;
    }

    if (!r.weekly_) {
        // A daily step that keeps landing on weekdays the rule leaves out
        // (INTERVAL=7;BYDAY=TU from a Monday) never yields an instance.
        bool any = false;
        // The weekdays met by a fixed step repeat after seven steps, so seven tests settle it.
        // Without this the search loop in `next` would not end.
        for (int k = 0; k < 7 && !any; ++k) any = r.selected(r.startDay_ + qint64(k) * r.interval_);
        r.done_ = !any;
    }
    return r;
}

bool SimpleRecurrence::selected(qint64 day) const { return weekdays_ & (1 << weekdayOf(day)); }

// UNTIL is inclusive: a 10:00 series still has its instance on a day whose UNTIL is 10:00.
bool SimpleRecurrence::pastUntil(qint64 day) const {
    return day > untilDay_ || (day == untilDay_ && (untilBeforeDay_ || startSeconds_ > untilSeconds_));
}

void SimpleRecurrence::skipTo(const icaltimetype& from) {
    // Jumping ahead would leave the passed instances out of `produced_`, so a counted rule has to
    // be walked from DTSTART.
    if (count_ > 0 || icaltime_is_null_time(from)) return;
    const qint64 target = dayOf(from);
    if (target <= day_) return;
    if (weekly_) {
        day_ = target;
    } else {
        // Rounds up to stay on the grid of steps from DTSTART: with an interval of 3 from day 100,
        // target 107 gives 3 steps and day 109. The weekly cursor needs no such care, as `next`
        // checks week and weekday again.
        const qint64 steps = (target - startDay_ + interval_ - 1) / interval_;
        day_ = startDay_ + steps * interval_;
    }
}

icaltimetype SimpleRecurrence::next() {
    if (done_ || (count_ > 0 && produced_ >= count_)) return icaltime_null_time();
    if (weekly_) {
        for (;;) {
            const qint64 week = floorDiv(day_ - weekZero_, 7);
            if (week % interval_ != 0) {
                // Jumps to the first day of the next week the interval allows: with an interval of
                // 2, week 1 leads to 14 days after `weekZero_`.
                day_ = weekZero_ + 7 * interval_ * (floorDiv(week, interval_) + 1);
                continue;
            }
            if (selected(day_)) break;
            ++day_;
        }
    } else {
        while (!selected(day_)) day_ += interval_;
    }
    icaltimetype t = dtstart_;
    int year, month, dayOfMonth;
    civilFromDays(day_, &year, &month, &dayOfMonth);
    if (year > kLastYear || (hasUntil_ && pastUntil(day_))) {
        done_ = true;
        return icaltime_null_time();
    }
    t.year = year;
    t.month = month;
    t.day = dayOfMonth;
    ++produced_;
    // A week may hold several selected days, so the weekly cursor moves by one day and leaves the
    // interval to the week test.
    day_ += weekly_ ? 1 : interval_;
    return t;
}

}  // namespace quillet::store
