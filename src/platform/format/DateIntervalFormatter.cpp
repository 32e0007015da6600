/*
 * Writes two instants as one text, through an ICU interval format cached per calendar and
 * skeleton. Skeletons with a date field go straight to ICU, as do time-only ones whose ends share
 * a day. Time-only spans across days are put together here from two single texts and the locale's
 * joining pattern. Everything both paths need is built together in one cache entry; only the ICU
 * interval format needs the lock afterwards.
 */
#include "platform/format/DateIntervalFormatter.h"

#include <unicode/dtitvfmt.h>
#include <unicode/dtitvinf.h>

#include "platform/format/CalendarContextImpl.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;
using detail::toIcu;
using detail::toUDate;

namespace {

// Skeleton letters that stand for a date field (era, year, quarter, month,
// week, day, weekday); every other letter is a time field.
bool hasDateField(const QString& skeleton) {
    // Case matters: "M" is a month and counts as a date, "m" is a minute and does not. So "jm" is
    // time-only, while "EEEdMMM" is decided at its first letter.
    static const QString dateLetters = QStringLiteral("GyYuUrQqMLlwWdDFgEec");
    for (QChar c : skeleton) {
        if (dateLetters.contains(c)) return true;
    }
    return false;
}

}  // namespace

// Built once per calendar and skeleton. Only `interval` changes while it
// formats and is used under the entry's lock; the rest is never changed.
struct DateIntervalFormatter::Parts {
    // Null when ICU could not create it, which is what isValid() tests.
    std::unique_ptr<icu::DateIntervalFormat> interval;
    // For time-only skeletons: each end alone, joined by `fallback`.
    bool timeOnly = false;
    // Left as an empty formatter when the skeleton has a date field.
    DateFormatter ends;
    QString fallback;
};

namespace {

QString fallbackPattern(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateIntervalInfo info(locale, status);
    icu::UnicodeString pattern;
    if (U_SUCCESS(status)) info.getFallbackIntervalPattern(pattern);
    QString text = fromIcu(pattern);
    // A failed load leaves the text empty, so this one test covers both failure and a pattern that
    // lacks a place for either end.
    if (!text.contains(QLatin1String("{0}")) || !text.contains(QLatin1String("{1}"))) {
        text = QStringLiteral("{0} – {1}");
    }
    return text;
}

// `pattern` with {0} and {1} replaced in one pass, so that an end whose own
// text holds "{1}" is not replaced again.
QString fillPattern(const QString& pattern, const QString& first, const QString& second) {
    QString text;
    text.reserve(pattern.size() + first.size() + second.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Near the end mid() returns fewer than three characters and cannot match. After a match,
        // adding 2 here and 1 in the loop header steps over the whole marker.
        if (pattern.mid(i, 3) == QLatin1String("{0}")) {
            text += first;
            i += 2;
        } else if (pattern.mid(i, 3) == QLatin1String("{1}")) {
            text += second;
            i += 2;
        } else {
            text += pattern.at(i);
        }
    }
    return text;
}

}  // namespace

DateIntervalFormatter::DateIntervalFormatter() = default;

DateIntervalFormatter::DateIntervalFormatter(std::shared_ptr<const Entry> entry, CalendarContext calendar)
    : entry_(std::move(entry)), calendar_(std::move(calendar)) {}

DateIntervalFormatter DateIntervalFormatter::fromSkeleton(const QString& skeleton, const CalendarContext& calendar) {
    static detail::IcuCache<Parts> cache;
    auto entry = cache.get(calendar.cacheKey() + u'|' + skeleton, [&] {
        const CalendarContext::Impl& impl = calendar.impl();
        auto parts = std::make_unique<Parts>();
        UErrorCode status = U_ZERO_ERROR;
        // The pointer is owned before the status is read, so an object returned along with an
        // error is freed by the reset below.
        parts->interval.reset(icu::DateIntervalFormat::createInstance(toIcu(skeleton), impl.formatLocale, status));
        if (U_FAILURE(status) || !parts->interval) {
            formatLog().error("Could not create the interval format %s: %s", log::pub(skeleton),
                              log::pub(u_errorName(status)));
            parts->interval.reset();
        } else {
            // The format deletes the zone it adopts, hence the clone. The calendar system needs no
            // such step, since it comes with the keyword in `formatLocale`.
            parts->interval->adoptTimeZone(impl.prototype->getTimeZone().clone());
        }
        parts->timeOnly = !hasDateField(skeleton);
        if (parts->timeOnly) {
            parts->ends = DateFormatter::fromSkeleton(skeleton, calendar);
            parts->fallback = fallbackPattern(impl.formatLocale);
        }
        return parts;
    });
    return DateIntervalFormatter(std::move(entry), calendar);
}

bool DateIntervalFormatter::isValid() const {
    return entry_ && entry_->object && entry_->object->interval;
}

QString DateIntervalFormatter::format(const QDateTime& from, const QDateTime& to) const {
    if (!isValid() || !from.isValid() || !to.isValid()) return {};
    // Read without the lock: these members are set while the entry is built and stay as they are.
    // `ends` locks its own format.
    const Parts& parts = *entry_->object;
    // An end at midnight belongs to the next day, so 21:00 to 00:00 is joined from two texts as
    // well.
    if (parts.timeOnly && !calendar_.isSame(Unit::Day, from, to)) {
        return fillPattern(parts.fallback, parts.ends.format(from), parts.ends.format(to));
    }
    return entry_->with([&](Parts* p) -> QString {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateInterval span(toUDate(from), toUDate(to));
        icu::UnicodeString text;
        // ICU's signature requires a position; DONT_CARE says that no field is being looked for.
        icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
        p->interval->format(&span, text, position, status);
        return U_SUCCESS(status) ? fromIcu(text) : QString();
    });
}

QString formatDateInterval(const QDateTime& from, const QDateTime& to, const QString& skeleton,
                           const CalendarContext& calendar) {
    return DateIntervalFormatter::fromSkeleton(skeleton, calendar).format(from, to);
}

// The pattern is read from ICU on every call, not taken from the formatters' cache.
QString joinDateInterval(const QString& first, const QString& second, const CalendarContext& calendar) {
    return fillPattern(fallbackPattern(calendar.impl().formatLocale), first, second);
}

}  // namespace quillet::format
