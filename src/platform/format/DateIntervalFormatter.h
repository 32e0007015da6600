#pragma once

// A span between two instants as one text, with the fields of a skeleton; the
// parts the two ends share are written once (ICU's DateIntervalFormat):
//
//   "EEEdMMM", 5–7 March     Thu, Mar 5 – Sat, Mar 7 (en_US)   Do., 5. – Sa., 7. März (de_DE)
//   "EEEdMMM", one day       Thu, Mar 5
//   "jm", 9:05–10:30 a day   9:05 – 10:30 AM (en_US)           09:05–10:30 (en_GB)
//
// ICU 72 puts U+2009 THIN SPACE on both sides of the en dash where the locale
// spaces it ("Mar 5\u2009–\u2009Sat, Mar 7"); English times carry U+202F
// before AM/PM.
//
// A skeleton with only time fields shows only times, also when the ends lie
// on different days ("11:00 PM – 1:00 AM"): ICU would add the dates, so such
// spans are joined with the locale's fallback pattern ("{0} – {1}") instead.
// An end before the start is formatted as given (later date first); callers
// that can receive such spans decide what to show.
//
// Cheap to copy; the ICU format is shared and locked while it formats, so
// any thread may use it.

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/format/CalendarContext.h"
#include "platform/format/DateFormatter.h"

namespace quillet::format {

class DateIntervalFormatter {
public:
    DateIntervalFormatter();

    static DateIntervalFormatter fromSkeleton(const QString& skeleton,
                                              const CalendarContext& calendar = CalendarContext::current());

    // Empty when an end is invalid or the formatter could not be built.
    QString format(const QDateTime& from, const QDateTime& to) const;

    bool isValid() const;
    const CalendarContext& calendar() const { return calendar_; }

    struct Parts;

private:
    using Entry = detail::Guarded<Parts>;
    DateIntervalFormatter(std::shared_ptr<const Entry> entry, CalendarContext calendar);

    std::shared_ptr<const Entry> entry_;
    CalendarContext calendar_;
};

// DateIntervalFormatter::fromSkeleton(skeleton, calendar).format(from, to).
QString formatDateInterval(const QDateTime& from, const QDateTime& to, const QString& skeleton,
                           const CalendarContext& calendar = CalendarContext::current());

// Two texts for the ends of a span that the caller formatted itself, joined
// the way the locale joins ends that share nothing ("{0} – {1}").
QString joinDateInterval(const QString& first, const QString& second,
                         const CalendarContext& calendar = CalendarContext::current());

}  // namespace quillet::format
