/*
 * Turns the text of iCalendar time lines into instants and back, using the user's zone wherever a
 * value names no zone that can be found. Reading goes through parseValue, which settles the form
 * and then derives the instant from it; writing runs the other way, from an instant and a form
 * through toIcal to wallText. Both directions ask zone() for a libical zone, and it remembers its
 * answers, misses included. ensureTimezone changes the calendar and then the resolver's maps, so
 * that the two agree. Zones parsed from the document belong to the resolver, so their pointers
 * must not outlive it.
 */
#include "platform/store/IcsTime.h"

#include <libical/ical.h>

#include <QByteArrayList>
#include <cstdlib>

namespace quillet::store {
namespace {

// Works from the fields alone and does not look at t.zone, so the caller decides through `utc`
// whether a Z is added. Padding keeps the fixed widths: 5 March 2024 at 9:05:00 gives
// "20240305T090500".
QByteArray wallText(const icaltimetype& t, bool utc) {
    QByteArray s = QByteArray::number(t.year).rightJustified(4, '0') + QByteArray::number(t.month).rightJustified(2, '0') +
                   QByteArray::number(t.day).rightJustified(2, '0');
    if (t.is_date) return s;
    s += 'T' + QByteArray::number(t.hour).rightJustified(2, '0') + QByteArray::number(t.minute).rightJustified(2, '0') +
         QByteArray::number(t.second).rightJustified(2, '0');
    if (utc) s += 'Z';
    return s;
}

// Takes the fields as wall time in `zone`, whatever zone `t` itself carries. A time that a clock
// change skips or repeats is settled by QDateTime's own rules.
QDateTime wallInZone(const icaltimetype& t, const QTimeZone& zone) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), zone);
}

icaltimetype wallFromQt(const QDateTime& wall, bool isDate) {
    // Starting from the null time leaves the zone unset, and the clock fields at zero for a date.
    // A caller that wants a zone sets it afterwards, as toIcal does for UTC.
    icaltimetype t = icaltime_null_time();
    const QDate d = wall.date();
    const QTime tm = wall.time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = isDate ? 1 : 0;
    if (!isDate) {
        t.hour = tm.hour();
        t.minute = tm.minute();
        t.second = tm.second();
    }
    return t;
}

// A built-in zone for a TZID: the name itself, libical's prefixed form, or
// the tail of a vendor-prefixed TZID ("/mozilla.org/20050126_1/Europe/Berlin").
icaltimezone* builtinZone(const QByteArray& tzid) {
    if (tzid.isEmpty()) return nullptr;
    if (icaltimezone* z = icaltimezone_get_builtin_timezone(tzid.constData())) return z;
    if (icaltimezone* z = icaltimezone_get_builtin_timezone_from_tzid(tzid.constData())) return z;
    if (tzid.startsWith('/')) {
        const QByteArrayList parts = tzid.split('/');
        // Tries the longest tail first and stops at two segments. For
        // "/mozilla.org/20050126_1/Europe/Berlin" the tails starting at i = 1 and 2 find nothing,
        // and i = 3 gives "Europe/Berlin". A last segment alone, "Berlin", is not tried.
        for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
            const QByteArray tail = parts.mid(i).join('/');
            if (icaltimezone* z = icaltimezone_get_builtin_timezone(tail.constData())) return z;
        }
    }
    return nullptr;
}

}  // namespace

QByteArray plainZoneName(const QTimeZone& zone) { return zone.id(); }

ZoneResolver::ZoneResolver(const IcsDocument& document, QTimeZone localZone) : localZone_(std::move(localZone)) {
    auto& doc = const_cast<IcsDocument&>(document);
    for (IcsComponent* cal : doc.calendars()) {
        for (const IcsComponent* tz : std::as_const(*cal).components("VTIMEZONE")) {
            const QByteArray tzid = tz->value("TZID").trimmed();
            // The first VTIMEZONE of a given TZID wins. Only its text is kept; libical parses it
            // when zone() finds no built-in zone for that name.
            if (!tzid.isEmpty() && !documentZones_.count(tzid)) documentZones_[tzid] = tz->serialize();
        }
    }
}

ZoneResolver::~ZoneResolver() {
    // The argument 1 makes libical free the struct too. Built-in zones belong to libical and are
    // not put into this list.
    for (void* z : ownedZones_) icaltimezone_free(static_cast<icaltimezone*>(z), 1);
}

icaltimezone* ZoneResolver::zone(const QByteArray& tzid) {
    if (auto it = loaded_.find(tzid); it != loaded_.end()) return it->second;
    // A tz database name uses libical's built-in zone, which knows every
    // year's rules; the VTIMEZONE of a file often holds only this year's.
    icaltimezone* found = builtinZone(tzid);
    if (!found) {
        if (auto it = documentZones_.find(tzid); it != documentZones_.end()) found = loadDocumentZone(it->second);
    }
    // A miss is stored as null, so an unknown TZID is searched for once and then answered from the
    // map.
    loaded_[tzid] = found;
    return found;
}

icaltimezone* ZoneResolver::loadDocumentZone(const QByteArray& text) {
    icalcomponent* comp = icalparser_parse_string(text.constData());
    if (!comp) return nullptr;
    if (icalcomponent_isa(comp) != ICAL_VTIMEZONE_COMPONENT) {
        icalcomponent_free(comp);
        return nullptr;
    }
    icaltimezone* z = icaltimezone_new();
    // Until this call succeeds the component is still ours, so the failure path frees both
    // objects. Afterwards the zone owns the component, and freeing the zone is enough.
    if (!icaltimezone_set_component(z, comp)) {
        icaltimezone_free(z, 1);
        icalcomponent_free(comp);
        return nullptr;
    }
    ownedZones_.push_back(z);
    return z;
}

std::optional<TimeValue> ZoneResolver::parseValue(const QByteArray& rawText, const ContentLine& line) {
    const QByteArray text = rawText.trimmed();
    const auto valueType = line.param("VALUE");
    // Eight characters without a T, such as "20240305", count as a date even when the line has no
    // VALUE parameter.
    const bool isDate = (valueType && valueType->toUpper() == "DATE") || (text.size() == 8 && !text.contains('T'));
    if (valueType && valueType->toUpper() == "PERIOD") return std::nullopt;
    // A slash separates the two halves of a period, so such a value is refused even when VALUE
    // does not say PERIOD.
    if (text.isEmpty() || text.contains('/')) return std::nullopt;
    icaltimetype t = icaltime_from_string(text.constData());
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;

    TimeValue v;
    v.date = QDate(t.year, t.month, t.day);
    // QDate refuses a day that its month does not have, such as 20240231.
    if (!v.date.isValid()) return std::nullopt;
    if (isDate) {
        v.form = TimeForm::date();
        v.instant = QDateTime(v.date, QTime(0, 0), localZone_);
        return v;
    }
    // The Z is tested before TZID, so a value that has both reads as UTC.
    if (text.endsWith('Z') || text.endsWith('z')) {
        v.form = TimeForm::utc();
        v.instant = QDateTime(v.date, QTime(t.hour, t.minute, t.second), QTimeZone::utc());
        return v;
    }
    if (const auto tzid = line.param("TZID"); tzid && !tzid->isEmpty()) {
        v.form = TimeForm::zoned(*tzid);
        if (icaltimezone* z = zone(*tzid)) {
            t.zone = nullptr;
            // The fields are meant as wall time in `z`, so any zone mark is cleared before the
            // conversion. 10:00 on 5 March 2024 in Europe/Berlin gives 09:00 UTC, while v.date
            // keeps the date as written.
            t.is_date = 0;
            v.instant = QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, z)), QTimeZone::utc());
        } else {
            // An unknown zone reads like a floating time, both ways.
            v.instant = wallInZone(t, localZone_);
        }
        return v;
    }
    v.form = TimeForm::floating();
    v.instant = wallInZone(t, localZone_);
    return v;
}

std::optional<TimeValue> ZoneResolver::read(const ContentLine& line) {
    const qsizetype comma = line.value.indexOf(',');
    return parseValue(comma < 0 ? line.value : line.value.left(comma), line);
}

std::vector<TimeValue> ZoneResolver::readAll(const ContentLine& line) {
    std::vector<TimeValue> out;
    for (const QByteArray& part : line.value.split(',')) {
        if (auto v = parseValue(part, line)) out.push_back(*v);
    }
    return out;
}

icaltimetype ZoneResolver::toIcal(const QDateTime& instant, const TimeForm& form) {
    switch (form.kind) {
        // The day is the one in the user's zone: 23:30 UTC on 5 March is 6 March for a user in
        // Berlin.
        case TimeForm::Kind::Date: return wallFromQt(instant.toTimeZone(localZone_), true);
        case TimeForm::Kind::Utc: {
            icaltimetype t = wallFromQt(instant.toUTC(), false);
            t.zone = icaltimezone_get_utc_timezone();
            return t;
        }
        case TimeForm::Kind::Floating: return wallFromQt(instant.toTimeZone(localZone_), false);
        case TimeForm::Kind::Zoned:
            if (icaltimezone* z = zone(form.tzid)) {
                return icaltime_from_timet_with_zone(time_t(instant.toSecsSinceEpoch()), 0, z);
            }
            // Falls back to the user's zone just as parseValue does, so a value with an unknown
            // TZID is written back with the wall time it was read with.
            return wallFromQt(instant.toTimeZone(localZone_), false);
    }
    return icaltime_null_time();
}

QDateTime ZoneResolver::fromIcal(const icaltimetype& time, const TimeForm& form) {
    icaltimetype t = time;
    // The form decides how the fields are read; a zone carried by `time` is not used.
    switch (form.kind) {
        case TimeForm::Kind::Date: return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0), localZone_);
        case TimeForm::Kind::Utc:
            return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), QTimeZone::utc());
        case TimeForm::Kind::Floating: return wallInZone(t, localZone_);
        case TimeForm::Kind::Zoned:
            if (icaltimezone* z = zone(form.tzid)) {
                t.zone = nullptr;
                return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, z)), QTimeZone::utc());
            }
            return wallInZone(t, localZone_);
    }
    return {};
}

QByteArray ZoneResolver::format(const QDateTime& instant, const TimeForm& form) {
    return wallText(toIcal(instant, form), form.kind == TimeForm::Kind::Utc);
}

QByteArray ZoneResolver::formatDate(const QDate& date) const { return date.toString(QStringLiteral("yyyyMMdd")).toLatin1(); }

void ZoneResolver::assign(ContentLine& line, const QDateTime& instant, const TimeForm& form) {
    // Both parameters go first, because UTC and floating values set neither: a TZID left from the
    // old value would contradict a new one ending in Z. This does not add a VTIMEZONE; the form
    // should come from the file or from formFor.
    line.removeParam("VALUE");
    line.removeParam("TZID");
    if (form.kind == TimeForm::Kind::Date) line.setParam("VALUE", "DATE");
    if (form.kind == TimeForm::Kind::Zoned) line.setParam("TZID", form.tzid);
    line.value = format(instant, form);
}

void ZoneResolver::assignDate(ContentLine& line, const QDate& date) {
    line.removeParam("VALUE");
    line.removeParam("TZID");
    line.setParam("VALUE", "DATE");
    line.value = formatDate(date);
}

bool ZoneResolver::ensureTimezone(IcsComponent& calendar, const QByteArray& tzid) {
    for (const IcsComponent* tz : std::as_const(calendar).components("VTIMEZONE")) {
        if (tz->value("TZID").trimmed() == tzid) return true;
    }
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid.constData());
    // UTC needs no VTIMEZONE. It returns false like an unknown name, and formFor then answers with
    // the UTC form.
    if (!builtin || builtin == icaltimezone_get_utc_timezone()) return false;
    icalcomponent* comp = icaltimezone_get_component(builtin);
    if (!comp) return false;
    char* text = icalcomponent_as_ical_string_r(comp);
    const QByteArray wrapped = "BEGIN:VCALENDAR\r\n" + QByteArray(text) + "END:VCALENDAR\r\n";
    std::free(text);
    auto parsed = IcsDocument::parse(wrapped);
    if (!parsed) return false;
    const auto zones = std::as_const(parsed->calendar()).components("VTIMEZONE");
    if (zones.empty()) return false;
    IcsComponent vtimezone = *zones.front();
    // libical names its zones with its own prefix; other programs look
    // zones up by the tz database name.
    vtimezone.setLine(ContentLine{"TZID", {}, tzid});
    const IcsComponent& added = calendar.addComponentAtFront(std::move(vtimezone));
    documentZones_[tzid] = added.serialize();
    // Drops the remembered answer, so the next zone() call looks the name up again.
    loaded_.erase(tzid);
    return true;
}

TimeForm ZoneResolver::formFor(const std::optional<QTimeZone>& zone, IcsComponent& calendar) {
    if (!zone || !zone->isValid()) return TimeForm::floating();
    const QByteArray name = plainZoneName(*zone);
    if (name == "UTC" || name == "Etc/UTC" || name == "Z") return TimeForm::utc();
    if (ensureTimezone(calendar, name)) return TimeForm::zoned(name);
    // The caller may have asked for another zone, so wall-clock fields must be converted to UTC
    // before they are written in this form, as assignComponents does.
    return TimeForm::utc();
}

}  // namespace quillet::store
