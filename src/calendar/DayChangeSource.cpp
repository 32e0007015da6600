#include "calendar/DayChangeSource.h"

#include "platform/app/Clock.h"

namespace quillet {

DayChangeSource::DayChangeSource(Scheduler& scheduler, CalendarSource calendar, QObject* parent)
    : QObject(parent), scheduler_(scheduler), calendar_(std::move(calendar)) {
    const format::CalendarContext context = calendar_();
    const QDateTime now = scheduler_.clock().now();
    today_ = context.date(now);
    arm(context, now);

    connect(&scheduler_, &Scheduler::timeZoneChanged, this, [this] {
        // The user's calendar is read once and kept; read it again now, so that
        // the day is judged in the new zone whichever handler of the change
        // runs first.
        format::CalendarContext::refreshCurrent();
        check(true);
    });
    connect(&scheduler_, &Scheduler::wallClockChanged, this, [this] { check(); });
}

DayChangeSource::~DayChangeSource() {
    if (token_ != 0) scheduler_.cancel(token_);
}

void DayChangeSource::check(bool zoneChanged) {
    const format::CalendarContext context = calendar_();
    const QDateTime now = scheduler_.clock().now();
    const format::CivilDate day = context.date(now);
    arm(context, now);
    if (day != today_) {
        today_ = day;
        emit dayChanged();
    } else if (zoneChanged) {
        emit dayBoundariesChanged();
    }
}

void DayChangeSource::arm(const format::CalendarContext& calendar, const QDateTime& now) {
    if (token_ != 0) scheduler_.cancel(token_);
    // A calendar that cannot name the next day (the end of its range) looks
    // again in an hour.
    nextMidnight_ = calendar.startOfNextDay(now).value_or(now.addSecs(3600));
    token_ = scheduler_.at(nextMidnight_, [this] {
        token_ = 0;
        check();
    });
}

}  // namespace quillet
