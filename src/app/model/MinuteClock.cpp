#include "app/model/MinuteClock.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace quillet {
namespace {

constexpr qint64 kMinuteMs = 60'000;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// The first moment after `now` of the form `base` + k minutes with k in
// [first, last]; none when that range lies wholly at or before `now`.
std::optional<qint64> nextMinuteOf(qint64 base, qint64 now, qint64 first, qint64 last) {
    const qint64 k = std::max(first, floorDiv(now - base, kMinuteMs) + 1);
    if (k > last) return std::nullopt;
    return base + k * kMinuteMs;
}

bool countsDown(const AgendaEvent& event, const QDateTime& now) {
    return !event.isAllDay() && !event.isCancelled() && !event.isDeclinedByMe() && event.end > now;
}

}  // namespace

QDateTime nextClockTick(const EventsByDay& events, const QDateTime& now, const format::CalendarContext& calendar) {
    const qint64 at = now.toMSecsSinceEpoch();
    qint64 next = (floorDiv(at, kMinuteMs) + 1) * kMinuteMs;

    const QDateTime today = calendar.startOfDay(now);
    const QDateTime tomorrow = calendar.adding(format::Unit::Day, 1, today).value_or(QDateTime());
    for (const QDateTime& day : {today, tomorrow}) {
        if (!day.isValid()) continue;
        for (const AgendaEvent& event : events.value(day)) {
            if (!countsDown(event, now)) continue;
            const qint64 start = event.start.toMSecsSinceEpoch();
            if (const auto tick = nextMinuteOf(start, at, -kCountdownLeadMinutes, kCountdownTrailMinutes))
                next = std::min(next, *tick);
            if (start <= at) {
                // The minutes left are truncated: they drop just after each
                // whole minute before the end, and the event stops running
                // at the end itself.
                const qint64 end = event.end.toMSecsSinceEpoch();
                next = std::min(next, end);
                if (const auto tick = nextMinuteOf(end + 1, at, std::numeric_limits<qint64>::min(), -1))
                    next = std::min(next, *tick);
            }
        }
    }
    return QDateTime::fromMSecsSinceEpoch(next, Qt::UTC);
}

}  // namespace quillet
