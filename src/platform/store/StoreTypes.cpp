/*
 * Converts the store's value types to and from their exchange forms. Recurrence rules are written
 * as RRULE text by hand but read through libical, whose fixed arrays become optional vectors and
 * whose end dates become `QDateTime`. Date components turn into points in time and back, with
 * absent fields standing for a missing time or zone. The hash functions at the end fold these
 * values for Qt containers, the one for rules going through the same text form.
 */
#include "platform/store/StoreTypes.h"

#include <libical/ical.h>

#include <QHashFunctions>

namespace quillet::store {

// Joins without escaping: collection `work` and UID `a1` give `work/a1`, and a slash inside either
// part stays as it is.
QString itemIdentifier(const QString& collectionId, const QString& uid) {
    return collectionId + QLatin1Char('/') + uid;
}

// ---- RecurrenceRule ---------------------------------------------------------

namespace {

// Indexed by day number minus one, with Sunday as day 1 and Saturday as day 7, the numbering
// libical uses as well.
const char* const kWeekdayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

const char* frequencyName(RecurrenceRule::Frequency f) {
    switch (f) {
    case RecurrenceRule::Frequency::Daily: return "DAILY";
    case RecurrenceRule::Frequency::Weekly: return "WEEKLY";
    case RecurrenceRule::Frequency::Monthly: return "MONTHLY";
    case RecurrenceRule::Frequency::Yearly: return "YEARLY";
    case RecurrenceRule::Frequency::Hourly: return "HOURLY";
    case RecurrenceRule::Frequency::Minutely: return "MINUTELY";
    case RecurrenceRule::Frequency::Secondly: return "SECONDLY";
    }
    // Reached only if the enum holds a value outside its enumerators.
    return "DAILY";
}

// Skips an absent and an empty list alike, since a BY part without values isn't valid. {1, 15}
// under BYMONTHDAY adds `;BYMONTHDAY=1,15`.
void appendList(QString& out, const char* name, const std::optional<std::vector<int>>& list) {
    if (!list || list->empty()) return;
    out += QLatin1Char(';') + QLatin1String(name) + QLatin1Char('=');
    for (size_t i = 0; i < list->size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += QString::number((*list)[i]);
    }
}

// libical ends a list with a sentinel unless the array is full, so both the sentinel and `size`
// bound the loop. A sentinel in the first slot means the part was absent, which gives nullopt
// rather than an empty vector.
std::optional<std::vector<int>> readList(const short* values, int size) {
    if (values[0] == ICAL_RECURRENCE_ARRAY_MAX) return std::nullopt;
    std::vector<int> out;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) out.push_back(values[i]);
    return out;
}

}  // namespace

QString RecurrenceRule::toICalendar() const {
    QString out = QStringLiteral("FREQ=") + QLatin1String(frequencyName(frequency));
    if (recurrenceEnd) {
        // COUNT and UNTIL exclude each other in a rule, so a positive count wins. With no count
        // and an invalid date, the rule is written without an end.
        if (recurrenceEnd->occurrenceCount > 0) {
            out += QStringLiteral(";COUNT=") + QString::number(recurrenceEnd->occurrenceCount);
        } else if (recurrenceEnd->endDate.isValid()) {
            if (recurrenceEnd->endDateIsDate) {
                // The date was stored as local midnight converted to UTC, so it must return to
                // local time before the day is taken. At UTC+2, 10 March is held as 9 March 22:00
                // UTC, and the UTC day would be one too early.
                out += QStringLiteral(";UNTIL=") + recurrenceEnd->endDate.toLocalTime().date().toString(QStringLiteral("yyyyMMdd"));
            } else {
                out += QStringLiteral(";UNTIL=") +
                       recurrenceEnd->endDate.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            }
        }
    }
    // An interval of 1 is the default and is left out.
    if (interval > 1) out += QStringLiteral(";INTERVAL=") + QString::number(interval);
    if (daysOfTheWeek && !daysOfTheWeek->empty()) {
        out += QStringLiteral(";BYDAY=");
        for (size_t i = 0; i < daysOfTheWeek->size(); ++i) {
            const RecurrenceDayOfWeek& d = (*daysOfTheWeek)[i];
            if (i) out += QLatin1Char(',');
            // Week number 0 means every such weekday and gets no prefix; day 6 with week number -1
            // gives `-1FR`, the last Friday.
            if (d.weekNumber != 0) out += QString::number(d.weekNumber);
            out += QLatin1String(kWeekdayNames[std::clamp(d.dayOfTheWeek, 1, 7) - 1]);
        }
    }
    appendList(out, "BYMONTHDAY", daysOfTheMonth);
    appendList(out, "BYYEARDAY", daysOfTheYear);
    appendList(out, "BYWEEKNO", weeksOfTheYear);
    appendList(out, "BYMONTH", monthsOfTheYear);
    appendList(out, "BYSETPOS", setPositions);
    if (firstDayOfTheWeek >= 1 && firstDayOfTheWeek <= 7)
        out += QStringLiteral(";WKST=") + QLatin1String(kWeekdayNames[firstDayOfTheWeek - 1]);
    // Gregorian is the default scale, so it is omitted. Another one goes in front of FREQ, as in
    // `RSCALE=HEBREW;FREQ=YEARLY`.
    if (calendarIdentifier.compare(QLatin1String("gregorian"), Qt::CaseInsensitive) != 0 && !calendarIdentifier.isEmpty())
        out = QStringLiteral("RSCALE=") + calendarIdentifier.toUpper() + QLatin1Char(';') + out;
    return out;
}

std::optional<RecurrenceRule> RecurrenceRule::fromICalendar(const QString& text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    if (utf8.isEmpty()) return std::nullopt;
    // libical reports through a lasting error variable, so an earlier failure must be cleared or
    // it would reject this valid rule.
    icalerror_clear_errno();
    struct icalrecurrencetype r = icalrecurrencetype_from_string(utf8.constData());
    if (r.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
        icalerror_clear_errno();
        // The scale name is heap memory owned by the caller, so it is released on this path as
        // well as after copying below.
        if (r.rscale) free(r.rscale);
        return std::nullopt;
    }
    RecurrenceRule rule;
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE: rule.frequency = Frequency::Secondly; break;
    case ICAL_MINUTELY_RECURRENCE: rule.frequency = Frequency::Minutely; break;
    case ICAL_HOURLY_RECURRENCE: rule.frequency = Frequency::Hourly; break;
    case ICAL_DAILY_RECURRENCE: rule.frequency = Frequency::Daily; break;
    case ICAL_WEEKLY_RECURRENCE: rule.frequency = Frequency::Weekly; break;
    case ICAL_MONTHLY_RECURRENCE: rule.frequency = Frequency::Monthly; break;
    case ICAL_YEARLY_RECURRENCE: rule.frequency = Frequency::Yearly; break;
    default: return std::nullopt;
    }
    // Keeps the interval at 1 or more.
    rule.interval = r.interval > 0 ? r.interval : 1;
    // libical fills in Monday when WKST is absent, so the text itself is checked to tell a stated
    // week start from that default.
    if (utf8.contains("WKST=")) rule.firstDayOfTheWeek = int(r.week_start);
    if (r.rscale) {
        rule.calendarIdentifier = QString::fromUtf8(r.rscale).toLower();
        free(r.rscale);
    }
    if (r.count > 0) {
        rule.recurrenceEnd = RecurrenceEnd{r.count, {}, false};
    } else if (!icaltime_is_null_time(r.until)) {
        RecurrenceEnd end;
        if (r.until.is_date) {
            // A DATE end has no zone; it is pinned to local midnight, and the flag makes
            // `toICalendar()` write it back as a date.
            end.endDate = QDateTime(QDate(r.until.year, r.until.month, r.until.day), QTime(0, 0), Qt::LocalTime).toUTC();
            end.endDateIsDate = true;
        } else if (icaltime_is_utc(r.until)) {
            end.endDate = QDateTime::fromSecsSinceEpoch(icaltime_as_timet(r.until), Qt::UTC);
        } else {
            // A floating end is read as local wall time: 09:00 at UTC+2 becomes 07:00 UTC.
            end.endDate = QDateTime(QDate(r.until.year, r.until.month, r.until.day),
                                    QTime(r.until.hour, r.until.minute, r.until.second), Qt::LocalTime)
                              .toUTC();
        }
        rule.recurrenceEnd = end;
    }
    if (r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX) {
        std::vector<RecurrenceDayOfWeek> days;
        for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            // libical packs weekday and position into one number, so both must be extracted: `2MO`
            // gives day 2, week number 2.
            days.push_back({int(icalrecurrencetype_day_day_of_week(r.by_day[i])),
                            icalrecurrencetype_day_position(r.by_day[i])});
        }
        rule.daysOfTheWeek = std::move(days);
    }
    rule.daysOfTheMonth = readList(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    rule.daysOfTheYear = readList(r.by_year_day, ICAL_BY_YEARDAY_SIZE);
    rule.weeksOfTheYear = readList(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
    if (r.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX) {
        std::vector<int> months;
        for (int i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
            months.push_back(icalrecurrencetype_month_month(r.by_month[i]));
        rule.monthsOfTheYear = std::move(months);
    }
    rule.setPositions = readList(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    return rule;
}

// ---- Alarms, date components ------------------------------------------------

StoreAlarm StoreAlarm::relative(double offsetSeconds) {
    StoreAlarm a;
    a.relativeOffset = offsetSeconds;
    return a;
}

StoreAlarm StoreAlarm::absolute(const QDateTime& when) {
    StoreAlarm a;
    a.absoluteDate = when;
    return a;
}

// Without an hour the result is midnight, whatever the minute holds; hour 9 alone gives 09:00:00.
// An impossible date or time yields an invalid `QDateTime`. The components' own zone takes
// precedence over the fallback, and if the chosen zone is invalid, system local time is used.
QDateTime DateComponents::toDateTime(const QTimeZone& fallbackZone) const {
    const QDate d(year, month, day);
    if (!d.isValid()) return {};
    const QTime t = hour ? QTime(*hour, minute.value_or(0), second.value_or(0)) : QTime(0, 0);
    if (!t.isValid()) return {};
    const QTimeZone zone = timeZone ? *timeZone : fallbackZone;
    if (!zone.isValid()) return QDateTime(d, t, Qt::LocalTime);
    return QDateTime(d, t, zone);
}

DateComponents DateComponents::fromDate(const QDate& date) {
    DateComponents c;
    c.year = date.year();
    c.month = date.month();
    c.day = date.day();
    return c;
}

// Expresses the instant in the given zone, or in system local time without a valid one: 12:00 UTC
// in a UTC+2 zone gives hour 14. The zone is stored as passed, so nullopt yields floating
// components.
DateComponents DateComponents::fromDateTime(const QDateTime& when, std::optional<QTimeZone> zone) {
    const QDateTime local = zone && zone->isValid() ? when.toTimeZone(*zone) : when.toLocalTime();
    DateComponents c = fromDate(local.date());
    c.hour = local.time().hour();
    c.minute = local.time().minute();
    c.second = local.time().second();
    c.timeZone = zone;
    return c;
}

// ---- Hashes -------------------------------------------------------------------

size_t qHash(const StoreSource& s, size_t seed) {
    return qHashMulti(seed, s.identifier, s.title);
}

size_t qHash(const StoreCalendar& c, size_t seed) {
    return qHashMulti(seed, c.identifier, c.title, c.color.rgba(), c.source, c.writable, c.entityTypes,
                      c.supportedAvailabilities);
}

// Rules that serialize alike hash alike, for example intervals 0 and 1, which both omit INTERVAL.
size_t qHash(const RecurrenceRule& r, size_t seed) {
    return qHashMulti(seed, r.toICalendar());
}

// A location counts only by its presence, so alarms differing just in its details share a hash.
size_t qHash(const StoreAlarm& a, size_t seed) {
    return qHashMulti(seed, a.relativeOffset, a.relativeToEnd, a.absoluteDate, a.structuredLocation.has_value(),
                      int(a.action), a.sourceIndex);
}

size_t qHash(const StoreParticipant& p, size_t seed) {
    return qHashMulti(seed, p.name, p.url, int(p.status), int(p.role), int(p.type), p.isCurrentUser);
}

size_t qHash(const DateComponents& d, size_t seed) {
    // -1 marks an absent field, which keeps a plain date distinct from the same day at 00:00:00.
    return qHashMulti(seed, d.year, d.month, d.day, d.hour.value_or(-1), d.minute.value_or(-1),
                      d.second.value_or(-1), d.timeZone ? d.timeZone->id() : QByteArray());
}

}  // namespace quillet::store
