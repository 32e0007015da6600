#pragma once

// Dates and times as text, in a calendar's locale, calendar system and zone.
//
// A skeleton names the fields and their widths; the locale decides order,
// punctuation and the 12- or 24-hour clock (ICU's DateTimePatternGenerator):
//
//   "EEEdMMM"   Thu, Mar 5        Thu, 5 Mar       Do., 5. März
//   "EEEEdMMMM" Thursday, March 5 Thursday, 5 March Donnerstag, 5. März
//   "yMMMEd"    Thu, Mar 5, 2026  Thu, 5 Mar 2026  Do., 5. März 2026
//   "MMMMy"     March 2026        March 2026       März 2026
//   "MMMMd"     March 5           5 March          5. März
//   "MMMd"      Mar 5             5 Mar            5. März
//   "EEEE"      Thursday          Thursday         Donnerstag
//   "jm"        9:05 AM           09:05            09:05
//   (en_US, en_GB, de_DE)
//
// "j" is the locale's hour with its AM/PM marker where it uses one. Since
// CLDR 42 (ICU 72) English puts U+202F NARROW NO-BREAK SPACE, not a plain
// space, between the time and AM/PM: "9:05\u202FAM".
//
// Formatters are cheap values: the ICU format behind them is built once per
// locale, calendar, zone and skeleton and shared; formatting takes a lock on
// it, so formatters may be used from any thread.

#include <unicode/uversion.h>

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/format/CalendarContext.h"

// ICU declares its classes in a versioned namespace.
U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace quillet::format {

namespace detail {
template <typename T>
struct Guarded;
}

// The locale's standard date and time lengths ("3/5/26", "Mar 5, 2026",
// "March 5, 2026", "Thursday, March 5, 2026").
enum class DateStyle { None, Short, Medium, Long, Full };

class DateFormatter {
public:
    // Formats nothing (empty texts).
    DateFormatter();

    static DateFormatter fromSkeleton(const QString& skeleton,
                                      const CalendarContext& calendar = CalendarContext::current());
    // A fixed pattern ("yyyyMMdd'T'HHmmss'Z'"); for machine-readable texts,
    // with a fixed locale such as "en_US_POSIX".
    static DateFormatter fromPattern(const QString& pattern, const CalendarContext& calendar);
    // The locale's standard lengths; DateStyle::None leaves the part out.
    static DateFormatter fromStyles(DateStyle date, DateStyle time,
                                    const CalendarContext& calendar = CalendarContext::current());

    // Empty for an invalid instant or a formatter that could not be built.
    QString format(const QDateTime& t) const;

    // The pattern in use ("EEE, MMM d"); empty when not built.
    QString pattern() const;
    bool isValid() const;
    const CalendarContext& calendar() const { return calendar_; }

private:
    using Entry = detail::Guarded<icu::DateFormat>;
    DateFormatter(std::shared_ptr<const Entry> entry, CalendarContext calendar);

    std::shared_ptr<const Entry> entry_;
    CalendarContext calendar_;
};

// The pattern the locale of `calendar` gives for a skeleton ("jm" → "h:mm a").
QString patternForSkeleton(const QString& skeleton, const CalendarContext& calendar = CalendarContext::current());

// DateFormatter::fromSkeleton(skeleton, calendar).format(t).
QString formatDate(const QDateTime& t, const QString& skeleton,
                   const CalendarContext& calendar = CalendarContext::current());

}  // namespace quillet::format
