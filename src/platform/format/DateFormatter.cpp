/*
 * Turns a skeleton, a fixed pattern or a pair of styles into an ICU date format and writes
 * instants with it. The three factories each build a text key and ask one shared cache for the
 * format, giving a function that makes it when the key is new. A skeleton first becomes a pattern
 * through a second cache of pattern generators, then takes the same path as a fixed pattern. A
 * build that fails leaves an entry with a null format, so the reading methods test both the entry
 * and the pointer inside it.
 */
#include "platform/format/DateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include "platform/format/CalendarContextImpl.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;
using detail::toIcu;

namespace {

// One cache serves all three factories, so their keys start with different words. Being a local
// static, it is set up on first use.
detail::IcuCache<icu::DateFormat>& formatCache() {
    static detail::IcuCache<icu::DateFormat> cache;
    return cache;
}

icu::DateFormat::EStyle icuStyle(DateStyle style) {
    switch (style) {
        case DateStyle::None: return icu::DateFormat::kNone;
        case DateStyle::Short: return icu::DateFormat::kShort;
        case DateStyle::Medium: return icu::DateFormat::kMedium;
        case DateStyle::Long: return icu::DateFormat::kLong;
        case DateStyle::Full: return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enumerators.
    return icu::DateFormat::kNone;
}

// Gives the format the context's calendar (and with it the zone).
std::unique_ptr<icu::DateFormat> withCalendar(icu::DateFormat* format, const CalendarContext::Impl& impl) {
    // Ownership is taken before anything else, and a null format passes through as null. The
    // format adopts the calendar and will delete it, so it must get a clone and not the context's
    // prototype.
    std::unique_ptr<icu::DateFormat> result(format);
    if (result) result->adoptCalendar(impl.calendar().release());
    return result;
}

std::unique_ptr<icu::DateFormat> makePatternFormat(const QString& pattern, const CalendarContext::Impl& impl) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), impl.formatLocale, status);
    if (U_FAILURE(status)) {
        formatLog().error("Could not create the date format %s: %s", log::pub(pattern), log::pub(u_errorName(status)));
        return nullptr;
    }
    return withCalendar(format.release(), impl);
}

QString patternOf(const icu::DateFormat* format) {
    // toPattern exists only on SimpleDateFormat, so the class is checked before the cast. The
    // comparison is exact: a format of another class gives an empty pattern.
    if (!format || format->getDynamicClassID() != icu::SimpleDateFormat::getStaticClassID()) return {};
    icu::UnicodeString pattern;
    static_cast<const icu::SimpleDateFormat*>(format)->toPattern(pattern);
    return fromIcu(pattern);
}

}  // namespace

QString patternForSkeleton(const QString& skeleton, const CalendarContext& calendar) {
    static detail::IcuCache<icu::DateTimePatternGenerator> generators;
    const CalendarContext::Impl& impl = calendar.impl();
    // The key holds only locale and calendar type, because zone and first weekday do not affect a
    // pattern; contexts that differ only in those share a generator.
    const auto generator = generators.get(impl.localeId + u'|' + impl.calendarType,
                                          [&]() -> std::unique_ptr<icu::DateTimePatternGenerator> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> made(
            icu::DateTimePatternGenerator::createInstance(impl.formatLocale, status));
        if (U_FAILURE(status)) {
            formatLog().error("No date patterns for %s: %s", log::pub(impl.localeId), log::pub(u_errorName(status)));
            return nullptr;
        }
        return made;
    });
    // getBestPattern is not const and works on the generator's own state, so it runs inside the
    // entry's lock.
    return generator->with([&](icu::DateTimePatternGenerator* g) -> QString {
        if (!g) return {};
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = g->getBestPattern(toIcu(skeleton), status);
        return U_SUCCESS(status) ? fromIcu(pattern) : QString();
    });
}

DateFormatter::DateFormatter() = default;

DateFormatter::DateFormatter(std::shared_ptr<const Entry> entry, CalendarContext calendar)
    : entry_(std::move(entry)), calendar_(std::move(calendar)) {}

DateFormatter DateFormatter::fromSkeleton(const QString& skeleton, const CalendarContext& calendar) {
    // The prefix matters because the same letters mean different things: "MMMd" as a skeleton
    // gives "Mar 5" in en_US, as a pattern "Mar5".
    const QString key = QStringLiteral("skeleton|") + calendar.cacheKey() + u'|' + skeleton;
    auto entry = formatCache().get(key, [&]() -> std::unique_ptr<icu::DateFormat> {
        const QString pattern = patternForSkeleton(skeleton, calendar);
        if (pattern.isEmpty()) {
            formatLog().error("No date pattern for the skeleton %s", log::pub(skeleton));
            return nullptr;
        }
        return makePatternFormat(pattern, calendar.impl());
    });
    return DateFormatter(std::move(entry), calendar);
}

DateFormatter DateFormatter::fromPattern(const QString& pattern, const CalendarContext& calendar) {
    const QString key = QStringLiteral("pattern|") + calendar.cacheKey() + u'|' + pattern;
    auto entry = formatCache().get(key, [&] { return makePatternFormat(pattern, calendar.impl()); });
    return DateFormatter(std::move(entry), calendar);
}

DateFormatter DateFormatter::fromStyles(DateStyle date, DateStyle time, const CalendarContext& calendar) {
    // Medium with Short starts the key with "style|2|1|". The calendar's key is appended after the
    // arg() calls, so that a percent sign in it is not taken for a place marker.
    const QString key = QStringLiteral("style|%1|%2|").arg(static_cast<int>(date)).arg(static_cast<int>(time)) +
                        calendar.cacheKey();
    auto entry = formatCache().get(key, [&]() -> std::unique_ptr<icu::DateFormat> {
        // With both parts left out there is nothing to write: the entry stays null, isValid() is
        // false and texts are empty.
        if (date == DateStyle::None && time == DateStyle::None) return nullptr;
        return withCalendar(icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time),
                                                                    calendar.impl().formatLocale),
                            calendar.impl());
    });
    return DateFormatter(std::move(entry), calendar);
}

QString DateFormatter::pattern() const {
    return entry_ ? entry_->with([](const icu::DateFormat* f) { return patternOf(f); }) : QString();
}

bool DateFormatter::isValid() const {
    return entry_ && entry_->with([](const icu::DateFormat* f) { return f != nullptr; });
}

QString DateFormatter::format(const QDateTime& t) const {
    if (!entry_ || !t.isValid()) return {};
    // Only the instant is passed on. The fields are written in the zone of the format's calendar,
    // whatever zone `t` itself is expressed in.
    return entry_->with([&](const icu::DateFormat* f) -> QString {
        if (!f) return {};
        icu::UnicodeString text;
        f->format(detail::toUDate(t), text);
        return fromIcu(text);
    });
}

QString formatDate(const QDateTime& t, const QString& skeleton, const CalendarContext& calendar) {
    return DateFormatter::fromSkeleton(skeleton, calendar).format(t);
}

}  // namespace quillet::format
