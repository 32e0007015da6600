#pragma once

// A length of time as text, in the allowed units, over ICU's MeasureFormat:
//
//   Full          5400 s → "1 hour, 30 minutes"    de_DE "1 Stunde, 30 Minuten"
//   Short         5400 s → "1 hr, 30 min"          de_DE "1 Std., 30 Min."
//   Abbreviated   4500 s → "1h 15m"                de_DE "1 Std., 15 Min."
//
// The seconds are split into the allowed units, largest first, with fixed
// lengths (a week is 7 days, a day 86,400 s); what is left below the
// smallest allowed unit is dropped, and a unit that is not allowed carries
// into the next smaller one that is (hours and minutes only: 95,400 s is
// "26h 30m"). Zero units are left out; a duration that is zero in every
// allowed unit shows the smallest one ("0 minutes"). `maximumUnitCount`
// (0 = no limit) keeps that many units from the largest non-zero one and
// drops the rest: 1 day, 2 hours and 30 minutes with a limit of 2 is
// "1 day, 2 hours". A negative duration shows its first unit negative.
//
// Cheap to copy; safe to use from any thread. Finished texts are kept, as
// ICU's measure formatting is slow (tens of microseconds) and the same
// durations are shown over and over.

#include <unicode/uversion.h>

#include <QString>
#include <memory>

#include "platform/format/CalendarContext.h"
#include "platform/format/CalendarValues.h"

// ICU declares its classes in a versioned namespace.
U_NAMESPACE_BEGIN
class MeasureFormat;
U_NAMESPACE_END

namespace quillet::format {

namespace detail {
template <typename T>
struct Guarded;
}

enum class DurationUnitsStyle { Full, Short, Abbreviated };

class DurationFormatter {
public:
    // `allowed`: any of Unit::Week, Day, Hour, Minute, Second (years and
    // months have no fixed length and are ignored). `localeId` empty: the
    // user's current locale.
    DurationFormatter(DurationUnitsStyle style, Units allowed, int maximumUnitCount = 0,
                      const QString& localeId = {});

    // Empty for a value that is not finite or when no allowed unit is given.
    QString format(double seconds) const;

private:
    QString format(qint64 magnitude, bool negative) const;

    std::shared_ptr<const detail::Guarded<icu::MeasureFormat>> entry_;
    QString key_;  // locale, style, units and limit: names the texts this formatter makes
    Units allowed_;
    int maximumUnitCount_ = 0;
};

}  // namespace quillet::format
