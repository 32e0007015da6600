/*
 * Converts instants to civil dates and back, and measures and moves them, by driving ICU
 * calendars. makeImpl settles zone, locale, calendar type and first weekday once; a context then
 * only holds a shared pointer to that result. Queries set a working calendar through calendarAt
 * and read its fields, while building an instant goes through isValidDate and then setWallTime.
 * Days, weeks, months and years are worked out as civil dates first and turned into instants last,
 * so that clock changes do not shift them. The user's current calendar sits behind one mutex and
 * is loaded on first use.
 */
#include "platform/format/CalendarContext.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <array>
#include <limits>
#include <mutex>

#include "platform/format/CalendarContextImpl.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;
using detail::fromIcu;
using detail::fromUDate;
using detail::toIcu;
using detail::toUDate;

// The cases must match those of differenceSlot, which writes the same fields; a unit that matches
// no case reads as 0.
int DateDifference::value(Unit unit) const {
    switch (unit) {
        case Unit::Year: return years;
        case Unit::Month: return months;
        case Unit::Week: return weeks;
        case Unit::Day: return days;
        case Unit::Hour: return hours;
        case Unit::Minute: return minutes;
        case Unit::Second: return seconds;
    }
    return 0;
}

namespace {

// difference walks this list in order, and each step starts where the larger unit before it
// stopped, so the order decides the result.
constexpr std::array<Unit, 7> kUnitsLargestFirst = {Unit::Year, Unit::Month, Unit::Week, Unit::Day,
                                                    Unit::Hour, Unit::Minute, Unit::Second};

// These fields are given to ICU's add and fieldDifference, not read as values: one step of
// UCAL_WEEK_OF_YEAR moves the calendar by seven days, whatever the week's number.
UCalendarDateFields icuField(Unit unit) {
    switch (unit) {
        case Unit::Year: return UCAL_YEAR;
        case Unit::Month: return UCAL_MONTH;
        case Unit::Week: return UCAL_WEEK_OF_YEAR;
        case Unit::Day: return UCAL_DATE;
        case Unit::Hour: return UCAL_HOUR_OF_DAY;
        case Unit::Minute: return UCAL_MINUTE;
        case Unit::Second: return UCAL_SECOND;
    }
    return UCAL_DATE;
}

// Returns a reference so that difference can store a count by unit without a switch of its own.
// The reference is good only as long as `d` lives.
int& differenceSlot(DateDifference& d, Unit unit) {
    switch (unit) {
        case Unit::Year: return d.years;
        case Unit::Month: return d.months;
        case Unit::Week: return d.weeks;
        case Unit::Day: return d.days;
        case Unit::Hour: return d.hours;
        case Unit::Minute: return d.minutes;
        case Unit::Second: return d.seconds;
    }
    return d.seconds;
}

// Sets a calendar to a wall time on a civil date (lenient, so that skipped and
// repeated wall times follow the calendar's options).
void setWallTime(icu::Calendar& cal, const CivilDate& date, int hour, int minute, int second) {
    // Drops every field left from the calendar's last use. Otherwise an older weekday or week
    // number could compete with the month and day when ICU works out the time. Zone, leniency and
    // wall-time options stay.
    cal.clear();
    // The extended year is one running count without an era, and civilDate reads the same field,
    // so a date survives the round trip.
    cal.set(UCAL_EXTENDED_YEAR, date.year);
    // ICU counts months from 0, CivilDate from 1: March is 3 here and 2 in ICU.
    cal.set(UCAL_MONTH, date.month - 1);
    cal.set(UCAL_DATE, date.day);
    cal.set(UCAL_HOUR_OF_DAY, hour);
    cal.set(UCAL_MINUTE, minute);
    cal.set(UCAL_SECOND, second);
    cal.set(UCAL_MILLISECOND, 0);
}

// Reads the date in the calendar's own zone and system, with the month moved back to start at 1.
// The caller must check `status` if it needs to know about a failure.
CivilDate civilDate(icu::Calendar& cal, UErrorCode& status) {
    return {cal.get(UCAL_EXTENDED_YEAR, status), cal.get(UCAL_MONTH, status) + 1, cal.get(UCAL_DATE, status)};
}

// True when the date names a real day of the calendar (month and day in range).
bool isValidDate(icu::Calendar& cal, const CivilDate& date) {
    // The calendars are lenient, so a bad date would roll over in silence: 30 February 2026 would
    // become 2 March. The check leaves `cal` on another day, so callers set their wall time again
    // afterwards.
    if (date.month < 1 || date.day < 1) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The number of months is asked for on the first day of the year, because setting a month that
    // is too large would already have moved on to another year. Noon keeps clear of midnights that
    // a zone skips.
    setWallTime(cal, {date.year, 1, 1}, 12, 0, 0);
    const int months = cal.getActualMaximum(UCAL_MONTH, status) + 1;
    if (U_FAILURE(status) || date.month > months) return false;
    setWallTime(cal, {date.year, date.month, 1}, 12, 0, 0);
    // The length depends on the year: for February it is 28 in 2026 and 29 in 2028.
    const int days = cal.getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) && date.day <= days;
}

// Each call makes a new zone object. The ICU calendar that receives it takes ownership, which is
// why makeImpl releases the pointer.
std::unique_ptr<icu::TimeZone> makeZone(const QString& zoneId) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toIcu(zoneId)));
}

// The one place where an Impl is built, so every context has passed these fallbacks: an empty
// locale becomes en_US_POSIX, an unknown zone UTC, and a first weekday outside 1 to 7 becomes 0,
// the locale's own.
std::shared_ptr<const CalendarContext::Impl> makeImpl(QString zoneId, QString localeId, CalendarSystem system,
                                                     int firstWeekday) {
    if (localeId.isEmpty()) localeId = QStringLiteral("en_US_POSIX");
    if (!isKnownTimeZoneId(zoneId)) {
        formatLog().error("Unknown time zone %s; using UTC", log::pub(zoneId));
        zoneId = QStringLiteral("UTC");
    }
    auto impl = std::make_shared<CalendarContext::Impl>();
    impl->zoneId = zoneId;
    impl->localeId = localeId;
    impl->system = system;
    impl->requestedFirstWeekday = (firstWeekday >= 1 && firstWeekday <= 7) ? firstWeekday : 0;

    const icu::Locale locale =
        detail::icuLocale(localeId, system == CalendarSystem::Gregorian ? QStringLiteral("gregorian") : QString());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(makeZone(zoneId).release(), locale, status));
    if (U_FAILURE(status) || !cal) {
        formatLog().error("Could not create a calendar for %s: %s", log::pub(localeId), log::pub(u_errorName(status)));
        // ICU calls do nothing while the status holds an error, so it is cleared before the second
        // attempt. That attempt needs a new zone, since the first calendar took over the other
        // one.
        status = U_ZERO_ERROR;
        cal = std::make_unique<icu::GregorianCalendar>(makeZone(zoneId).release(), icu::Locale("en_US_POSIX"), status);
    }
    // Leniency and the two wall-time options belong together: a strict calendar would report an
    // error for a skipped time instead of moving to the next valid one.
    cal->setLenient(true);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Set before the value is read back below, so that impl->firstWeekday holds the day in force,
    // whether it was requested or came from the locale.
    if (impl->requestedFirstWeekday != 0) {
        cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(impl->requestedFirstWeekday));
    }
    status = U_ZERO_ERROR;
    impl->firstWeekday = cal->getFirstDayOfWeek(status);
    impl->minimumDaysInFirstWeek = cal->getMinimalDaysInFirstWeek();
    impl->calendarType = QString::fromLatin1(cal->getType());
    // Uses the type of the calendar that was really created, so that month names come from the
    // same system as the month numbers, also after the fallback.
    impl->formatLocale = detail::icuLocale(localeId, impl->calendarType);
    // Built from settled values, for example "de_DE|gregorian|Europe/Berlin|2". Two contexts that
    // reach the same settings by different requests therefore get the same key. The call with all
    // four arguments replaces them in one pass, so a percent sign in one cannot be taken for a
    // placeholder.
    impl->key = QStringLiteral("%1|%2|%3|%4")
                    .arg(localeId, impl->calendarType, zoneId, QString::number(impl->firstWeekday));
    impl->prototype = std::move(cal);
    return impl;
}

// The zone id of a QTimeZone as ICU knows it: its IANA id, or a fixed offset.
QString zoneIdOf(const QTimeZone& zone) {
    if (!zone.isValid()) return QStringLiteral("UTC");
    const QString id = QString::fromUtf8(zone.id());
    if (isKnownTimeZoneId(id)) return id;
    // A fixed offset is the same at any instant, so the epoch serves as well as another. An offset
    // of -12600 seconds gives 210 minutes and so "GMT-03:30"; the sign is written apart because
    // the minutes come from the absolute value.
    const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("GMT%1%2:%3")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The user's current calendar and locales, shared by every thread.
struct CurrentState {
    // Guards all the fields below. The Impl behind `calendar` is const, so a context can go on
    // using it after the lock is released.
    std::mutex mutex;
    std::shared_ptr<const CalendarContext::Impl> calendar;
    std::array<QString, 3> locales;  // by LocaleCategory
    quint64 generation = 0;
};

CurrentState& currentState() {
    static CurrentState state;
    return state;
}

// The category's value is also its index into CurrentState::locales, so this list and that array
// must grow together.
constexpr std::array<LocaleCategory, 3> kCategories = {LocaleCategory::Time, LocaleCategory::Collation,
                                                       LocaleCategory::Numbers};

// Loads the state from the environment when it is empty or `reload` is set;
// returns true when anything changed. Called with the state's lock held.
bool loadCurrent(CurrentState& state, bool reload) {
    if (state.calendar && !reload) return false;
    std::array<QString, 3> locales;
    for (LocaleCategory category : kCategories) {
        locales[static_cast<size_t>(category)] = systemLocaleId(category);
    }
    const QString zoneId = systemTimeZoneId();
    const QString& timeLocale = locales[static_cast<size_t>(LocaleCategory::Time)];
    // Comparing before building keeps the shared Impl and the generation as they are when a
    // refresh finds the same settings.
    if (state.calendar && state.calendar->zoneId == zoneId && state.calendar->localeId == timeLocale &&
        state.locales == locales) {
        return false;
    }
    state.calendar = makeImpl(zoneId, timeLocale, CalendarSystem::LocaleDefault, 0);
    state.locales = locales;
    // The first load counts too and takes the generation from 0 to 1.
    ++state.generation;
    return true;
}

// A working calendar set to the instant `t`.
std::unique_ptr<icu::Calendar> calendarAt(const CalendarContext::Impl& impl, const QDateTime& t) {
    // The caller gets a calendar of its own, which it may move without disturbing the shared Impl.
    auto cal = impl.calendar();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(t), status);
    return cal;
}

}  // namespace

// All default values point to one Impl, so comparing two of them ends at the pointer test of
// operator==.
CalendarContext::CalendarContext() {
    // Built once: default-constructed values are common in records.
    static const std::shared_ptr<const Impl> fallback =
        makeImpl(QStringLiteral("UTC"), QStringLiteral("en_US_POSIX"), CalendarSystem::Gregorian, 0);
    impl_ = fallback;
}

CalendarContext::CalendarContext(const QString& zoneId, const QString& localeId, CalendarSystem system,
                                 int firstWeekday)
    : impl_(makeImpl(zoneId, localeId, system, firstWeekday)) {}

CalendarContext::CalendarContext(const QTimeZone& zone, const QString& localeId, CalendarSystem system,
                                 int firstWeekday)
    : impl_(makeImpl(zoneIdOf(zone), localeId, system, firstWeekday)) {}

CalendarContext::CalendarContext(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

// The context keeps the Impl it was given: a later refreshCurrent replaces the shared pointer but
// does not change contexts already handed out.
CalendarContext CalendarContext::current() {
    CurrentState& state = currentState();
    std::lock_guard lock(state.mutex);
    loadCurrent(state, false);
    return CalendarContext(state.calendar);
}

// Also returns true when it is the first use of the state, since there was nothing to compare
// with.
bool CalendarContext::refreshCurrent() {
    CurrentState& state = currentState();
    std::lock_guard lock(state.mutex);
    return loadCurrent(state, true);
}

// Loads the state first, so the answer is at least 1 and a cache that starts with 0 is seen as out
// of date.
quint64 CalendarContext::currentGeneration() {
    CurrentState& state = currentState();
    std::lock_guard lock(state.mutex);
    loadCurrent(state, false);
    return state.generation;
}

QString CalendarContext::currentLocaleId(LocaleCategory category) {
    CurrentState& state = currentState();
    std::lock_guard lock(state.mutex);
    loadCurrent(state, false);
    return state.locales[static_cast<size_t>(category)];
}

CalendarContext CalendarContext::gregorian() const {
    // Tests the requested system, not the resulting type. A locale default that is Gregorian
    // anyway gets a new Impl, with the same key when the calendar can be created.
    if (impl_->system == CalendarSystem::Gregorian) return *this;
    // Passes the weekday in force rather than the requested one, so that the week cannot start on
    // another day after the change of system.
    return CalendarContext(makeImpl(impl_->zoneId, impl_->localeId, CalendarSystem::Gregorian, impl_->firstWeekday));
}

CalendarContext CalendarContext::withTimeZone(const QString& zoneId) const {
    // Passes the weekday as requested, so a 0 goes on meaning the locale's own.
    return CalendarContext(makeImpl(zoneId, impl_->localeId, impl_->system, impl_->requestedFirstWeekday));
}

QString CalendarContext::timeZoneId() const { return impl_->zoneId; }

QTimeZone CalendarContext::timeZone() const {
    QTimeZone zone(impl_->zoneId.toUtf8());
    if (zone.isValid()) return zone;
    // A fixed offset ICU knows by a "GMT+hh:mm" id.
    const int offset = impl_->prototype->getTimeZone().getRawOffset() / 1000;
    // ICU gives the offset in milliseconds, QTimeZone takes seconds: "GMT+05:30" has 19,800,000
    // and becomes 19,800.
    return offset == 0 ? QTimeZone::utc() : QTimeZone(offset);
}

QString CalendarContext::localeId() const { return impl_->localeId; }
CalendarSystem CalendarContext::system() const { return impl_->system; }
QString CalendarContext::calendarType() const { return impl_->calendarType; }
// Looks at the calendar really in use, so it is also true for a locale default that turns out to
// be Gregorian, while system() still says LocaleDefault.
bool CalendarContext::isGregorian() const { return impl_->calendarType == QLatin1String("gregorian"); }
int CalendarContext::firstWeekday() const { return impl_->firstWeekday; }
int CalendarContext::minimumDaysInFirstWeek() const { return impl_->minimumDaysInFirstWeek; }
QString CalendarContext::cacheKey() const { return impl_->key; }

DateTimeFields CalendarContext::fields(const QDateTime& t) const {
    auto cal = calendarAt(*impl_, t);
    UErrorCode status = U_ZERO_ERROR;
    DateTimeFields f;
    const CivilDate d = civilDate(*cal, status);
    f.year = d.year;
    f.month = d.month;
    f.day = d.day;
    f.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    f.minute = cal->get(UCAL_MINUTE, status);
    f.second = cal->get(UCAL_SECOND, status);
    f.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return f;
}

CivilDate CalendarContext::date(const QDateTime& t) const {
    UErrorCode status = U_ZERO_ERROR;
    return civilDate(*calendarAt(*impl_, t), status);
}

int CalendarContext::weekday(const QDateTime& t) const {
    UErrorCode status = U_ZERO_ERROR;
    return calendarAt(*impl_, t)->get(UCAL_DAY_OF_WEEK, status);
}

int CalendarContext::weekOfYear(const QDateTime& t) const {
    UErrorCode status = U_ZERO_ERROR;
    return calendarAt(*impl_, t)->get(UCAL_WEEK_OF_YEAR, status);
}

// ICU changes this number at local midnight, not at noon UTC as astronomers do. That makes the
// difference of two such numbers a count of civil days.
int CalendarContext::julianDay(const QDateTime& t) const {
    UErrorCode status = U_ZERO_ERROR;
    return calendarAt(*impl_, t)->get(UCAL_JULIAN_DAY, status);
}

std::optional<QDateTime> CalendarContext::makeDate(const CivilDate& date, int hour, int minute, int second) const {
    // The lenient calendar would accept hour 24 as 00:00 of the next day, so the ranges are
    // checked here. Second 60 is refused as well.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    auto cal = impl_->calendar();
    if (!isValidDate(*cal, date)) return std::nullopt;
    // Needed even though the calendar was just used for this date, because isValidDate left it at
    // noon on the first of the month.
    setWallTime(*cal, date, hour, minute, second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(when);
}

std::optional<QDateTime> CalendarContext::settingTime(int hour, int minute, int second, const QDateTime& of) const {
    // The day is taken in this context's zone. In Europe/Berlin, 23:30 UTC on 10 January lies on
    // 11 January, so setting 09:00 gives 08:00 UTC on the 11th.
    return makeDate(date(of), hour, minute, second);
}

QDateTime CalendarContext::startOfDay(const QDateTime& t) const {
    // When the day cannot be built, the instant itself comes back in UTC, so callers always get a
    // value.
    return startOfDay(date(t)).value_or(t.toUTC());
}

std::optional<QDateTime> CalendarContext::startOfDay(const CivilDate& date) const {
    return makeDate(date, 0, 0, 0);
}

// Goes by the date instead of adding 24 hours. In Europe/Berlin, 29 March 2026 starts at 23:00 UTC
// on the 28th and the next day at 22:00 UTC on the 29th, only 23 hours later.
std::optional<QDateTime> CalendarContext::startOfNextDay(const QDateTime& t) const {
    const auto next = addingDays(date(t), 1);
    if (!next) return std::nullopt;
    return startOfDay(*next);
}

std::optional<CivilDate> CalendarContext::addingDays(const CivilDate& date, qint64 days) const {
    // ICU's add takes 32 bits, so larger amounts are refused before the cast could cut them down
    // to a wrong number.
    if (days < std::numeric_limits<int32_t>::min() || days > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    auto cal = impl_->calendar();
    if (!isValidDate(*cal, date)) return std::nullopt;
    // Counts from noon, so that a midnight skipped by the zone has no part in the result. Negative
    // counts go back.
    setWallTime(*cal, date, 12, 0, 0);
    UErrorCode status = U_ZERO_ERROR;
    cal->add(UCAL_DATE, static_cast<int32_t>(days), status);
    const CivilDate result = civilDate(*cal, status);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

// The end is the start of the following period, not the last instant of this one.
std::optional<DateInterval> CalendarContext::interval(Unit unit, const QDateTime& t) const {
    const DateTimeFields f = fields(t);
    CivilDate first;
    CivilDate next;
    switch (unit) {
        case Unit::Day: {
            first = f.date();
            const auto after = addingDays(first, 1);
            if (!after) return std::nullopt;
            next = *after;
            break;
        }
        case Unit::Week: {
            // Days since the week began. With Monday (2) as first weekday, a Wednesday (4) gives 2
            // and a Sunday (1) gives (1 - 2 + 7) % 7 = 6; the added 7 keeps the remainder from
            // going negative.
            const int lead = (f.weekday - impl_->firstWeekday + 7) % 7;
            const auto start = addingDays(f.date(), -lead);
            const auto after = start ? addingDays(*start, 7) : std::nullopt;
            if (!after) return std::nullopt;
            first = *start;
            next = *after;
            break;
        }
        case Unit::Month:
        case Unit::Year: {
            // Starting from day 1 means that adding a month never has to pin the day: 1 December
            // 2026 leads to 1 January 2027.
            first = unit == Unit::Month ? CivilDate{f.year, f.month, 1} : CivilDate{f.year, 1, 1};
            auto cal = impl_->calendar();
            setWallTime(*cal, first, 12, 0, 0);
            UErrorCode status = U_ZERO_ERROR;
            cal->add(unit == Unit::Month ? UCAL_MONTH : UCAL_YEAR, 1, status);
            next = civilDate(*cal, status);
            if (U_FAILURE(status)) return std::nullopt;
            break;
        }
        default: return std::nullopt;
    }
    // Both ends are resolved separately, so each gets the offset its own day has, and the length
    // follows any clock change between them.
    const auto start = startOfDay(first);
    const auto end = startOfDay(next);
    if (!start || !end) return std::nullopt;
    return DateInterval{*start, *end};
}

std::optional<QDateTime> CalendarContext::adding(Unit unit, qint64 amount, const QDateTime& t) const {
    if (!t.isValid()) return std::nullopt;
    if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    // Starts from the instant, not from a civil date, so the time of day is kept. In
    // Europe/Berlin, noon on 28 March 2026 plus one day is noon on the 29th, 23 hours later, while
    // plus 24 hours is 13:00.
    auto cal = calendarAt(*impl_, t);
    UErrorCode status = U_ZERO_ERROR;
    cal->add(icuField(unit), static_cast<int32_t>(amount), status);
    const UDate when = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(when);
}

std::optional<DateDifference> CalendarContext::difference(const QDateTime& from, const QDateTime& to,
                                                          Units units) const {
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    auto cal = calendarAt(*impl_, from);
    UErrorCode status = U_ZERO_ERROR;
    const UDate target = toUDate(to);
    DateDifference result;
    for (Unit unit : kUnitsLargestFirst) {
        if (!units.testFlag(unit)) continue;
        // Moves the calendar as far as whole units go.
        differenceSlot(result, unit) = cal->fieldDifference(target, icuField(unit), status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

std::optional<int> CalendarContext::daysBetween(const QDateTime& from, const QDateTime& to) const {
    const auto d = difference(from, to, Unit::Day);
    return d ? std::optional<int>(d->days) : std::nullopt;
}

// Follows the pinning of ICU's add: from 31 January to 28 February 2026 at the same time of day is
// one month.
std::optional<int> CalendarContext::monthsBetween(const QDateTime& from, const QDateTime& to) const {
    const auto d = difference(from, to, Unit::Month);
    return d ? std::optional<int>(d->months) : std::nullopt;
}

std::optional<int> CalendarContext::yearsBetween(const QDateTime& from, const QDateTime& to) const {
    const auto d = difference(from, to, Unit::Year);
    return d ? std::optional<int>(d->years) : std::nullopt;
}

// From 23:00 on Monday to 01:00 on Tuesday is 1 here, while daysBetween gives 0.
int CalendarContext::civilDaysBetween(const QDateTime& from, const QDateTime& to) const {
    return julianDay(to) - julianDay(from);
}

bool CalendarContext::isSame(Unit unit, const QDateTime& a, const QDateTime& b) const {
    switch (unit) {
        case Unit::Year: return fields(a).year == fields(b).year;
        case Unit::Month: {
            const DateTimeFields fa = fields(a);
            const DateTimeFields fb = fields(b);
            return fa.year == fb.year && fa.month == fb.month;
        }
        case Unit::Week: {
            // Same first day of the week.
            const int leadA = (weekday(a) - impl_->firstWeekday + 7) % 7;
            const int leadB = (weekday(b) - impl_->firstWeekday + 7) % 7;
            return julianDay(a) - leadA == julianDay(b) - leadB;
        }
        case Unit::Day: return date(a) == date(b);
        case Unit::Hour:
        case Unit::Minute:
        case Unit::Second: {
            // The instants at which the two wall-clock hours (minutes, seconds)
            // began; in a repeated hour the two passes are different hours.
            const qint64 size = unit == Unit::Hour ? 3'600'000 : unit == Unit::Minute ? 60'000 : 1'000;
            auto begin = [&](const QDateTime& t) {
                auto cal = calendarAt(*impl_, t);
                UErrorCode status = U_ZERO_ERROR;
                // The offset in force at `t` itself, with summer time included, so the two passes
                // of a repeated hour get different beginnings.
                const qint64 offset = cal->get(UCAL_ZONE_OFFSET, status) + cal->get(UCAL_DST_OFFSET, status);
                const qint64 wall = t.toMSecsSinceEpoch() + offset;
                // The remainder is taken from the wall time, because some zones are not whole
                // hours from UTC: at +05:30, 00:10 UTC is 05:40, and that hour began at 23:30 UTC.
                // Adding `size` keeps the remainder positive before 1970: a wall value of -1 ms
                // with size 1000 gives 999, so the second began at -1000.
                return t.toMSecsSinceEpoch() - (((wall % size) + size) % size);
            };
            return begin(a) == begin(b);
        }
    }
    return false;
}

bool CalendarContext::isInDay(const QDateTime& t, const QDateTime& now, int offset) const {
    // The count runs from `now` to `t`, so later days are positive; swapped arguments would turn
    // tomorrow into yesterday.
    return civilDaysBetween(now, t) == offset;
}

namespace {

icu::DateFormatSymbols::DtWidthType icuWidth(SymbolWidth width, bool months) {
    switch (width) {
        case SymbolWidth::Wide: return icu::DateFormatSymbols::WIDE;
        case SymbolWidth::Abbreviated: return icu::DateFormatSymbols::ABBREVIATED;
        // Months have no short width of their own.
        case SymbolWidth::Short: return months ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::SHORT;
        case SymbolWidth::Narrow: return icu::DateFormatSymbols::NARROW;
    }
    return icu::DateFormatSymbols::WIDE;
}

QStringList symbols(const CalendarContext::Impl& impl, SymbolWidth width, SymbolContext context, bool months) {
    static detail::IcuCache<QStringList> cache;
    // Holds everything the names depend on, for example "de_DE|gregorian|0|1|M" for wide,
    // stand-alone months. The zone is left out because it does not affect them, so contexts in
    // different zones share an entry.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(impl.localeId, impl.calendarType)
                            .arg(static_cast<int>(width))
                            .arg(static_cast<int>(context))
                            .arg(QLatin1Char(months ? 'M' : 'W'));
    const auto entry = cache.get(key, [&]() -> std::unique_ptr<QStringList> {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols names(impl.formatLocale, status);
        if (U_FAILURE(status)) {
            formatLog().error("No date symbols for %s: %s", log::pub(impl.localeId), log::pub(u_errorName(status)));
            return nullptr;
        }
        const auto icuContext = context == SymbolContext::Format ? icu::DateFormatSymbols::FORMAT
                                                                 : icu::DateFormatSymbols::STANDALONE;
        int32_t count = 0;
        const icu::UnicodeString* list = months ? names.getMonths(count, icuContext, icuWidth(width, true))
                                                : names.getWeekdays(count, icuContext, icuWidth(width, false));
        // The array belongs to `names` and goes with it at the end of this function, so the texts
        // are copied into a list of their own.
        auto result = std::make_unique<QStringList>();
        // ICU's weekday list has an empty entry first, so that Sunday is 1.
        for (int32_t i = months ? 0 : 1; list && i < count; ++i) result->append(fromIcu(list[i]));
        return result;
    });
    // A null entry, left when ICU had no symbols, becomes an empty list, so callers must not count
    // on seven weekdays or twelve months.
    return entry->with([](const QStringList* list) { return list ? *list : QStringList(); });
}

}  // namespace

QStringList CalendarContext::weekdaySymbols(SymbolWidth width, SymbolContext context) const {
    return symbols(*impl_, width, context, false);
}

QStringList CalendarContext::monthSymbols(SymbolWidth width, SymbolContext context) const {
    return symbols(*impl_, width, context, true);
}

bool operator==(const CalendarContext& a, const CalendarContext& b) {
    // The pointer test only saves time; the key decides. It holds the weekday in force, so a
    // requested Monday equals a locale that starts on Monday anyway.
    return a.impl_ == b.impl_ || a.impl_->key == b.impl_->key;
}

size_t qHash(const CalendarContext& context, size_t seed) {
    // Hashes the same key that operator== compares, so equal contexts have equal hashes, as hash
    // containers require.
    return qHash(context.cacheKey(), seed);
}

}  // namespace quillet::format
