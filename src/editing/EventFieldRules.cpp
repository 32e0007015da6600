/*
 * Each rule copies the fields, changes the copy and returns it, reading old values from the
 * untouched input. An invalid new start or end returns the input as it was. Moving the start
 * carries the end along, while moving the end leaves the start alone.
 */
#include "editing/EventFieldRules.h"

#include <climits>

namespace quillet {

EventFields EventFieldRules::withStart(const EventFields& fields, const QDateTime& start,
                                       const format::CalendarContext& calendar) {
    if (!start.isValid()) return fields;
    EventFields next = fields;
    if (fields.isAllDay) {
        // Counted in calendar days, not seconds, so a clock change cannot alter it. From 3 May to
        // 5 May is 2, and a new start on 10 May ends on 12 May.
        const int days = std::max(0, calendar.civilDaysBetween(fields.start, fields.end));
        next.start = start;
        const std::optional<format::CivilDate> last = calendar.addingDays(calendar.date(start), days);
        const std::optional<QDateTime> end = last ? calendar.startOfDay(*last) : std::nullopt;
        // If the date or its day start cannot be made, the event ends at its start.
        next.end = end.value_or(start);
        return next;
    }
    // 09:00 to 10:30 is 5400 seconds, so a start moved to 14:00 ends at 15:30.
    const qint64 length = std::max<qint64>(0, fields.start.secsTo(fields.end));
    next.start = start;
    next.end = start.addSecs(length);
    return next;
}

EventFields EventFieldRules::withEnd(const EventFields& fields, const QDateTime& end) {
    if (!end.isValid()) return fields;
    EventFields next = fields;
    next.end = end < fields.start ? fields.start : end;
    return next;
}

EventFields EventFieldRules::withAllDay(const EventFields& fields, bool isAllDay,
                                        const format::CalendarContext& calendar,
                                        std::optional<qint64> defaultMinutes) {
    EventFields next = fields;
    next.isAllDay = isAllDay;
    next.alerts.clear();
    if (isAllDay) {
        next.start = calendar.startOfDay(fields.start);
        const QDateTime endDay = calendar.startOfDay(fields.end);
        next.end = endDay > next.start ? endDay : next.start;
        return next;
    }
    // makeDate gives a skipped 09:00 as the first time after the gap.
    next.start = calendar.settingTime(9, 0, 0, fields.start).value_or(calendar.startOfDay(fields.start));
    // Minutes above INT_MAX also fall back to 60, and the bound keeps the multiplication by 60
    // well within 64 bits.
    const qint64 minutes = defaultMinutes && *defaultMinutes > 0 && *defaultMinutes <= INT_MAX ? *defaultMinutes : 60;
    next.end = next.start.addSecs(minutes * 60);
    return next;
}

}  // namespace quillet
