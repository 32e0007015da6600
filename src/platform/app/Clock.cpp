/*
 * Reads wall time in UTC and steady time straight from the system.
 */
#include "platform/app/Clock.h"

namespace quillet {

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

Clock::MonotonicPoint SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

}  // namespace quillet
