#pragma once

// How far a date lies from another, in words ("tomorrow", "in 2 days",
// "3 hours ago"), over ICU's RelativeDateTimeFormatter.
//
// Named presentation uses the locale's words where it has them: "yesterday",
// "today", "tomorrow", "now", "next week", "last month" (de_DE: "gestern",
// "heute", "morgen", "übermorgen"). Numeric presentation always counts:
// "1 day ago", "in 0 days", "in 1 day".
//
// For two instants, the unit is the largest calendar unit in which they
// differ (years, months, weeks, days, hours, minutes, seconds, counted as
// whole units of wall time in the calendar): 90 minutes ahead is "in 1 hour",
// 30 hours ahead "tomorrow", 10 days ahead "next week"; less than a second
// apart is "now" (numeric: "in 0 seconds").
//
// Cheap to copy; safe to use from any thread.

#include <unicode/uversion.h>

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/format/CalendarContext.h"

// ICU declares its classes in a versioned namespace.
U_NAMESPACE_BEGIN
class RelativeDateTimeFormatter;
U_NAMESPACE_END

namespace quillet::format {

namespace detail {
template <typename T>
struct Guarded;
}

enum class RelativeUnit { Year, Quarter, Month, Week, Day, Hour, Minute, Second };
enum class RelativePresentation { Named, Numeric };
// Wide: "in 2 hours"; Short: "in 2 hr."; Narrow: "in 2h" (en_US).
enum class RelativeUnitsStyle { Wide, Short, Narrow };

class RelativeDateFormatter {
public:
    explicit RelativeDateFormatter(RelativePresentation presentation = RelativePresentation::Named,
                                   RelativeUnitsStyle style = RelativeUnitsStyle::Wide,
                                   const CalendarContext& calendar = CalendarContext::current());

    // `value` units from now: -1 day is "yesterday" (named) or "1 day ago".
    QString format(double value, RelativeUnit unit) const;
    // `date` as seen from `reference` (see above). Empty for invalid instants.
    QString format(const QDateTime& date, const QDateTime& reference) const;

    RelativePresentation presentation() const { return presentation_; }
    const CalendarContext& calendar() const { return calendar_; }

private:
    std::shared_ptr<const detail::Guarded<icu::RelativeDateTimeFormatter>> entry_;
    RelativePresentation presentation_;
    CalendarContext calendar_;
};

}  // namespace quillet::format
