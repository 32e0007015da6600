/*
 * Turns percentages, decimals and integers into locale text along one path: the public methods
 * pick a kind and digit limits, and formatNumber() finds or builds the matching ICU format and
 * runs it under that format's lock. The cache is a static of a function template, so the double
 * and the integer callers each have their own. When ICU cannot build a format, the result is an
 * empty string.
 */
#include "platform/format/NumberFormatter.h"

#include <unicode/numfmt.h>

#include <algorithm>

#include "platform/format/CalendarContext.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;

namespace {

enum class Kind { Percent, Decimal };

template <typename Value>
QString formatNumber(Kind kind, Value value, int minimumFractionDigits, int maximumFractionDigits,
                     const QString& localeId) {
    static detail::IcuCache<icu::NumberFormat> cache;
    // Resolved on each call and made part of the key, so a different answer for the user's locale
    // picks a different cached format.
    const QString locale = localeId.isEmpty() ? CalendarContext::currentLocaleId(LocaleCategory::Numbers) : localeId;
    const int minimum = std::clamp(minimumFractionDigits, 0, 20);
    // The minimum wins over a smaller maximum: 5 and 2 become 5 and 5. Clamping before the key is
    // made lets calls with out-of-range digits share the format of the clamped ones.
    const int maximum = std::clamp(maximumFractionDigits, minimum, 20);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(locale).arg(int(kind)).arg(minimum).arg(maximum);
    const auto entry = cache.get(key, [&]() -> std::unique_ptr<icu::NumberFormat> {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale = detail::icuLocale(locale);
        std::unique_ptr<icu::NumberFormat> made(kind == Kind::Percent
                                                    ? icu::NumberFormat::createPercentInstance(icuLocale, status)
                                                    : icu::NumberFormat::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !made) {
            formatLog().error("Could not create the number format for %s: %s", log::pub(locale),
                              log::pub(u_errorName(status)));
            return nullptr;
        }
        made->setMinimumFractionDigits(minimum);
        made->setMaximumFractionDigits(maximum);
        return made;
    });
    return entry->with([&](const icu::NumberFormat* f) -> QString {
        if (!f) return {};
        icu::UnicodeString text;
        f->format(value, text);
        return fromIcu(text);
    });
}

}  // namespace

QString NumberFormatter::percent(double fraction, int maximumFractionDigits, const QString& localeId) {
    return formatNumber(Kind::Percent, fraction, 0, maximumFractionDigits, localeId);
}

QString NumberFormatter::decimal(double value, int minimumFractionDigits, int maximumFractionDigits,
                                 const QString& localeId) {
    return formatNumber(Kind::Decimal, value, minimumFractionDigits, maximumFractionDigits, localeId);
}

QString NumberFormatter::integer(qint64 value, const QString& localeId) {
    // Staying with a 64-bit integer keeps values above 2^53 exact, which double could round. The
    // cast gives ICU's overloaded format() the exact type it declares, as qint64 may be a
    // different 64-bit type.
    return formatNumber(Kind::Decimal, static_cast<int64_t>(value), 0, 0, localeId);
}

}  // namespace quillet::format
