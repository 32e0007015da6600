/*
 * Writes a number of seconds as amounts of the allowed units, such as hours and minutes, in a
 * locale's words. The constructor fetches an ICU format shared by locale and style and prepares
 * the start of a key. Formatting cuts the value to whole seconds, looks for a finished text under
 * that key, and otherwise splits the seconds into units and lets ICU name and join them. Finished
 * texts are shared by all formatters, so whatever changes a text must be part of the key.
 */
#include "platform/format/DurationFormatter.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <QHash>
#include <array>
#include <mutex>
#include <cmath>
#include <vector>

#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;

namespace {

struct DurationUnit {
    Unit unit;
    qint64 seconds;
    // Returns a new unit that the caller owns.
    icu::MeasureUnit* (*make)(UErrorCode&);
};

// The order must stay largest first, as each unit divides what the one before left over. Year and
// Month have no fixed length in seconds and no entry, so allowing them has no effect.
const std::array<DurationUnit, 5> kDurationUnits = {{
    {Unit::Week, 7 * 86'400, &icu::MeasureUnit::createWeek},
    {Unit::Day, 86'400, &icu::MeasureUnit::createDay},
    {Unit::Hour, 3'600, &icu::MeasureUnit::createHour},
    {Unit::Minute, 60, &icu::MeasureUnit::createMinute},
    {Unit::Second, 1, &icu::MeasureUnit::createSecond},
}};

UMeasureFormatWidth icuWidth(DurationUnitsStyle style) {
    switch (style) {
        case DurationUnitsStyle::Full: return UMEASFMT_WIDTH_WIDE;
        case DurationUnitsStyle::Short: return UMEASFMT_WIDTH_SHORT;
        case DurationUnitsStyle::Abbreviated: return UMEASFMT_WIDTH_NARROW;
    }
    return UMEASFMT_WIDTH_WIDE;
}

}  // namespace

// A negative count becomes 0, which means no limit. An empty locale is resolved here, once, and
// not at each format call.
DurationFormatter::DurationFormatter(DurationUnitsStyle style, Units allowed, int maximumUnitCount,
                                     const QString& localeId)
    : allowed_(allowed), maximumUnitCount_(std::max(0, maximumUnitCount)) {
    static detail::IcuCache<icu::MeasureFormat> cache;
    const QString locale = localeId.isEmpty() ? CalendarContext::currentLocaleId(LocaleCategory::Time) : localeId;
    const QString formatKey = locale + u'|' + QString::number(static_cast<int>(style));
    // Units and count shape the text but not the ICU format, so only this key has them. Hour and
    // Minute with a count of 2 add "48|2|", and 5400 seconds then add "+5400".
    key_ = formatKey + u'|' + QString::number(allowed_.toInt()) + u'|' + QString::number(maximumUnitCount_) + u'|';
    entry_ = cache.get(formatKey,
                       [&]() -> std::unique_ptr<icu::MeasureFormat> {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::MeasureFormat>(detail::icuLocale(locale), icuWidth(style), status);
        if (U_FAILURE(status)) {
            formatLog().error("Could not create the duration format for %s: %s", log::pub(locale),
                              log::pub(u_errorName(status)));
            return nullptr;
        }
        return made;
    });
}

QString DurationFormatter::format(double seconds) const {
    // The bound also keeps the cast to qint64 in range; NaN and infinities would have no defined
    // result.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) return {};
    const qint64 magnitude = static_cast<qint64>(std::trunc(std::abs(seconds)));
    // A value such as -0.4 is cut to 0 and must not count as negative.
    const bool negative = seconds < 0 && magnitude > 0;

    static std::mutex mutex;
    static QHash<QString, QString> texts;
    const QString key = key_ + (negative ? u'-' : u'+') + QString::number(magnitude);
    {
        std::lock_guard lock(mutex);
        if (auto it = texts.constFind(key); it != texts.constEnd()) return *it;
    }
    // Done outside the lock, so two threads may build the same text; the second insert just
    // replaces it with an equal one.
    QString text = format(magnitude, negative);
    std::lock_guard lock(mutex);
    // Bounds the memory by dropping all texts at once; they are built again when needed.
    if (texts.size() >= 4096) texts.clear();
    texts.insert(key, text);
    return text;
}

QString DurationFormatter::format(qint64 magnitude, bool negative) const {
    std::vector<const DurationUnit*> units;
    for (const DurationUnit& u : kDurationUnits) {
        if (allowed_.testFlag(u.unit)) units.push_back(&u);
    }
    if (units.empty()) return {};

    qint64 rest = magnitude;
    std::vector<std::pair<const DurationUnit*, qint64>> parts;  // every allowed unit, largest first
    for (const DurationUnit* u : units) {
        // With Hour and Minute, 5430 gives 1 hour, then 30 minutes from the remaining 1830; the
        // last 30 seconds have no unit and are dropped.
        parts.emplace_back(u, rest / u->seconds);
        rest %= u->seconds;
    }
    // From the largest non-zero unit, keep at most maximumUnitCount units.
    qsizetype first = 0;
    while (first < qsizetype(parts.size()) && parts[first].second == 0) ++first;
    std::vector<std::pair<const DurationUnit*, qint64>> shown;
    if (first == qsizetype(parts.size())) {
        // Every amount is zero, so the smallest allowed unit is shown: 30 seconds with Hour and
        // Minute give 0 minutes.
        shown.emplace_back(parts.back().first, 0);
    } else {
        // Zero units inside the limit use up a place though they are not shown: 86,700 seconds
        // with Day, Hour, Minute and a count of 2 give 1 day, without the 5 minutes.
        const qsizetype end = maximumUnitCount_ > 0 ? std::min<qsizetype>(parts.size(), first + maximumUnitCount_)
                                                    : qsizetype(parts.size());
        for (qsizetype i = first; i < end; ++i) {
            if (parts[i].second != 0) shown.push_back(parts[i]);
        }
    }

    return entry_->with([&](const icu::MeasureFormat* f) -> QString {
        if (!f) return {};
        UErrorCode status = U_ZERO_ERROR;
        std::vector<icu::Measure> measures;
        measures.reserve(shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            // Only the leading amount carries the sign: -5400 becomes -1 hour, 30 minutes.
            const qint64 value = (negative && i == 0) ? -shown[i].second : shown[i].second;
            // The measure adopts the unit that make() creates. Errors stay in `status` through the
            // loop, so one check after it is enough.
            measures.emplace_back(icu::Formattable(static_cast<int64_t>(value)), shown[i].first->make(status), status);
        }
        if (U_FAILURE(status)) return {};
        icu::UnicodeString text;
        icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
        f->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
        return U_SUCCESS(status) ? fromIcu(text) : QString();
    });
}

}  // namespace quillet::format
