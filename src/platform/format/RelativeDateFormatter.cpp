/*
 * Puts a count of units, or the distance between two instants, into words. The constructor fetches
 * a shared ICU formatter for the calendar's locale and the style; the two-instant format() reduces
 * the distance to one unit and a signed count and hands these to the other format(), which takes
 * the formatter's lock and makes the text. Failures at any of these steps come out as an empty
 * string.
 */
#include "platform/format/RelativeDateFormatter.h"

#include <unicode/reldatefmt.h>

#include <array>

#include "platform/format/CalendarContextImpl.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;

namespace {

URelativeDateTimeUnit icuUnit(RelativeUnit unit) {
    switch (unit) {
        case RelativeUnit::Year: return UDAT_REL_UNIT_YEAR;
        case RelativeUnit::Quarter: return UDAT_REL_UNIT_QUARTER;
        case RelativeUnit::Month: return UDAT_REL_UNIT_MONTH;
        case RelativeUnit::Week: return UDAT_REL_UNIT_WEEK;
        case RelativeUnit::Day: return UDAT_REL_UNIT_DAY;
        case RelativeUnit::Hour: return UDAT_REL_UNIT_HOUR;
        case RelativeUnit::Minute: return UDAT_REL_UNIT_MINUTE;
        case RelativeUnit::Second: return UDAT_REL_UNIT_SECOND;
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new unit is not handled.
    return UDAT_REL_UNIT_SECOND;
}

UDateRelativeDateTimeFormatterStyle icuStyle(RelativeUnitsStyle style) {
    switch (style) {
        case RelativeUnitsStyle::Wide: return UDAT_STYLE_LONG;
        case RelativeUnitsStyle::Short: return UDAT_STYLE_SHORT;
        case RelativeUnitsStyle::Narrow: return UDAT_STYLE_NARROW;
    }
    return UDAT_STYLE_LONG;
}

}  // namespace

RelativeDateFormatter::RelativeDateFormatter(RelativePresentation presentation, RelativeUnitsStyle style,
                                             const CalendarContext& calendar)
    : presentation_(presentation), calendar_(calendar) {
    static detail::IcuCache<icu::RelativeDateTimeFormatter> cache;
    const CalendarContext::Impl& impl = calendar.impl();
    // The presentation is not in the key, because format() chooses between Named and Numeric on
    // each call; both kinds share one ICU object.
    entry_ = cache.get(impl.localeId + u'|' + QString::number(static_cast<int>(style)),
                       [&]() -> std::unique_ptr<icu::RelativeDateTimeFormatter> {
        UErrorCode status = U_ZERO_ERROR;
        // The null number format makes ICU use the locale's own default.
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
            impl.formatLocale, nullptr, icuStyle(style), UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status)) {
            formatLog().error("Could not create the relative format for %s: %s", log::pub(impl.localeId),
                              log::pub(u_errorName(status)));
            return nullptr;
        }
        return made;
    });
}

QString RelativeDateFormatter::format(double value, RelativeUnit unit) const {
    return entry_->with([&](const icu::RelativeDateTimeFormatter* f) -> QString {
        if (!f) return {};
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text;
        if (presentation_ == RelativePresentation::Named) {
            // Named and numeric differ only in the ICU call: for -1 day, format() may answer
            // "yesterday" where formatNumeric() counts "1 day ago".
            f->format(value, icuUnit(unit), text, status);
        } else {
            f->formatNumeric(value, icuUnit(unit), text, status);
        }
        return U_SUCCESS(status) ? fromIcu(text) : QString();
    });
}

QString RelativeDateFormatter::format(const QDateTime& date, const QDateTime& reference) const {
    // Largest unit first, as the loop below stops at the first non-zero one. Quarter is left out,
    // so a distance of four months is told in months.
    static constexpr std::array<std::pair<Unit, RelativeUnit>, 7> kUnits = {{
        {Unit::Year, RelativeUnit::Year},
        {Unit::Month, RelativeUnit::Month},
        {Unit::Week, RelativeUnit::Week},
        {Unit::Day, RelativeUnit::Day},
        {Unit::Hour, RelativeUnit::Hour},
        {Unit::Minute, RelativeUnit::Minute},
        {Unit::Second, RelativeUnit::Second},
    }};
    Units all;
    for (const auto& [unit, relative] : kUnits) all |= unit;
    // Counted from the reference to the date, so a later date gives positive values ("in ...") and
    // an earlier one negative values ("... ago").
    const auto difference = calendar_.difference(reference, date, all);
    if (!difference) return {};
    for (const auto& [unit, relative] : kUnits) {
        // Smaller units are dropped, not rounded: 90 minutes ahead splits into 1 hour and 30
        // minutes, and only the 1 hour is passed on.
        if (const int value = difference->value(unit); value != 0) return format(value, relative);
    }
    // All units are zero when the instants lie less than a second apart.
    return format(0, RelativeUnit::Second);
}

}  // namespace quillet::format
