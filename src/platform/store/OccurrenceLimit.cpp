/*
 * Thins a dense series in two separate steps: takesMinute compares a rule's instance with the last
 * minute taken, and takesDay counts what is kept against the total of its local day. The instances
 * of one rule must come in ascending order after startRule, since only the last minute is
 * remembered.
 */
#include "platform/store/OccurrenceLimit.h"

#include <QDateTime>
#include <utility>

namespace quillet::store {

namespace {

// Rounds towards minus infinity, so an instant 1 ms before the first occurrence is in minute -1;
// plain division would put it in minute 0.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

OccurrenceLimit::OccurrenceLimit(qint64 firstMs, QTimeZone localZone)
    : firstMs_(firstMs), zone_(std::move(localZone)) {}

qint64 OccurrenceLimit::minuteOf(qint64 ms) const { return floorDiv(ms - firstMs_, kMinuteMs); }

void OccurrenceLimit::startRule() { lastMinute_ = minuteOf(firstMs_); }

bool OccurrenceLimit::takesMinute(qint64 ms) {
    const qint64 minute = minuteOf(ms);
    // startRule has already taken minute 0, so the first occurrence itself needs the exception.
    if (minute == lastMinute_ && ms != firstMs_) {
        cut_ = true;
        return false;
    }
    lastMinute_ = minute;
    return true;
}

void OccurrenceLimit::findDay(qint64 ms) {
    if (ms >= dayStart_ && ms < dayEnd_) return;
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms, zone_).date();
    dayStart_ = day.startOfDay(zone_).toMSecsSinceEpoch();
    dayEnd_ = day.addDays(1).startOfDay(zone_).toMSecsSinceEpoch();
    // A zone whose day cannot be found keeps a plain day of 24 hours.
    if (dayStart_ > ms || dayEnd_ <= ms) {
        dayStart_ = floorDiv(ms, 86400000) * 86400000;
        dayEnd_ = dayStart_ + 86400000;
    }
}

bool OccurrenceLimit::takesDay(qint64 ms) {
    findDay(ms);
    int& count = perDay_[dayStart_];
    if (count >= kMostPerDay) {
        cut_ = true;
        return false;
    }
    ++count;
    return true;
}

qint64 OccurrenceLimit::nextMinute(qint64 ms) const { return firstMs_ + (minuteOf(ms) + 1) * kMinuteMs; }

qint64 OccurrenceLimit::nextDay(qint64 ms) {
    findDay(ms);
    return dayEnd_;
}

qint64 OccurrenceLimit::dayStart(qint64 ms) {
    findDay(ms);
    return dayStart_;
}

}  // namespace quillet::store
