#pragma once

// Reports the change of the local day, once per change.
//
// It waits on the scheduler for the next local midnight (the first instant of
// the next day, which is not 00:00 on a day whose midnight a zone skips). The
// scheduler re-aims that wait when the machine wakes or the clock is set, and
// fires it at once when its moment has passed; on those occasions, and when
// the time zone changes, this source looks at the day again and aims at the
// new next midnight. It reports `dayChanged` whenever the day it sees differs
// from the day it saw last, so a wait that fires and a wake-up notice for the
// same midnight give one report, and a machine that slept over several
// midnights gives one report when it wakes. A zone change that leaves the
// date as it was moves the day's boundaries all the same; it is reported as
// `dayBoundariesChanged`, so that what is filed by day can be filed again.

#include "calendar/CalendarSource.h"
#include "platform/app/Scheduler.h"
#include "platform/format/CalendarValues.h"

#include <QDateTime>
#include <QObject>

namespace quillet {

class DayChangeSource : public QObject {
    Q_OBJECT
public:
    DayChangeSource(Scheduler& scheduler, CalendarSource calendar = currentCalendar, QObject* parent = nullptr);
    ~DayChangeSource() override;

    // The day seen last, in the calendar of the source.
    format::CivilDate today() const { return today_; }
    // The moment the source waits for.
    QDateTime nextMidnight() const { return nextMidnight_; }

signals:
    void dayChanged();
    // The time zone changed and the day stayed the same.
    void dayBoundariesChanged();

private:
    void check(bool zoneChanged = false);
    void arm(const format::CalendarContext& calendar, const QDateTime& now);

    Scheduler& scheduler_;
    CalendarSource calendar_;
    format::CivilDate today_;
    QDateTime nextMidnight_;
    TimerToken token_ = 0;
};

}  // namespace quillet
