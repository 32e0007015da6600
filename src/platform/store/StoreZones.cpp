/*
 * Turns a TZID into a shared ResolvedZone by trying cached names, libical's built-in zones and the
 * calendar's own VTIMEZONE, in an order that depends on the kind of name. The constructor silences
 * libical's fatal errors before its first zone lookup, then settles the local zone. Results are
 * handed out as raw pointers that stay valid as long as the StoreZones object, because owned_
 * holds them until destruction. One mutex guards the caches; resolve() takes it once and the
 * private helpers rely on it.
 */
#include "platform/store/StoreZones.h"

#include <QList>
#include <mutex>

namespace quillet::store {

void initLibical() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Bad input must never stop the program: libical reports errors
        // through icalerrno and X-LIC-ERROR properties instead of aborting.
        icalerror_set_errors_are_fatal(0);
    });
}

// Shared by all StoreZones objects and not held in owned_. Its empty transition list together with
// the true flag means the offset never changes.
const ResolvedZone* StoreZones::utc() {
    static const ResolvedZone zone{icaltimezone_get_utc_timezone(), QTimeZone::utc(), {}, true};
    return &zone;
}

StoreZones::StoreZones() {
    initLibical();
    localId_ = QTimeZone::systemTimeZoneId();
    // builtin() expects the mutex to be held, even here.
    std::lock_guard lock(mutex_);
    const ResolvedZone* z = builtin(localId_);
    local_ = z ? z->ical : icaltimezone_get_utc_timezone();
    localResolved_ = z ? z : utc();
}

StoreZones::~StoreZones() {
    // Only zones made from a VTIMEZONE are freed; the built-in ones belong to libical.
    for (icaltimezone* z : customZones_) icaltimezone_free(z, 1);
}

// An id Qt does not know yields an invalid zone, which is cached as well, so callers check
// isValid().
QTimeZone StoreZones::qtZone(const QByteArray& ianaId) {
    auto it = qtZones_.constFind(ianaId);
    if (it != qtZones_.constEnd()) return *it;
    QTimeZone zone(ianaId);
    qtZones_.insert(ianaId, zone);
    return zone;
}

const ResolvedZone* StoreZones::builtin(const QByteArray& tzid) {
    auto it = byTzid_.constFind(tzid);
    if (it != byTzid_.constEnd()) return *it;
    const ResolvedZone* result = nullptr;
    const QByteArray upper = tzid.toUpper();
    if (upper == "UTC" || upper == "GMT" || upper == "Z" || upper == "ETC/UTC" || upper == "ETC/GMT") {
        result = utc();
    } else {
        // The name itself, then every tail after a '/' (vendor prefixes).
        QList<QByteArray> candidates{tzid};
        // "/mozilla.org/20050126_1/Europe/Berlin" gives "mozilla.org/20050126_1/Europe/Berlin",
        // "20050126_1/Europe/Berlin", "Europe/Berlin" and "Berlin". Longer tails come first, so a
        // three-part zone name is tried whole before its shorter endings.
        for (int i = 0; i < tzid.size(); ++i)
            if (tzid[i] == '/' && i + 1 < tzid.size()) candidates.append(tzid.mid(i + 1));
        icaltimezone* found = nullptr;
        QByteArray name;
        for (const QByteArray& c : candidates) {
            if (!c.contains('/') && c != "UTC") continue;  // "Berlin" alone is no zone name
            found = icaltimezone_get_builtin_timezone(c.constData());
            if (found) {
                name = c;
                break;
            }
        }
        if (!found) {
            const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
            if (!iana.isEmpty()) {
                found = icaltimezone_get_builtin_timezone(iana.constData());
                name = iana;
            }
        }
        if (found) {
            auto zone = std::make_unique<ResolvedZone>(ResolvedZone{found, qtZone(name), {}, false});
            // Without this match the flag stays false, which tells an unknown list from a zone
            // that has no changes.
            if (zone->qt.isValid() && zone->qt.id() == name) {
                const auto list = zone->qt.transitions(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
                                                       QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC));
                zone->transitions.reserve(size_t(list.size()));
                for (const auto& t : list) zone->transitions.push_back(t.atUtc.toMSecsSinceEpoch());
                zone->knowsTransitions = true;
            }
            result = zone.get();
            // The vector may move its unique_ptrs when it grows, but the zones themselves stay
            // put, so result remains valid.
            owned_.push_back(std::move(zone));
        }
    }
    // Failures are stored as null, so the search is not repeated for the same name.
    byTzid_.insert(tzid, result);
    return result;
}

const ResolvedZone* StoreZones::resolve(const char* tzidText, icalcomponent* calendar) {
    if (!tzidText || !*tzidText) return nullptr;
    const QByteArray tzid(tzidText);
    std::lock_guard lock(mutex_);
    // A tz database name, possibly behind a vendor prefix.
    {
        auto it = byTzid_.constFind(tzid);
        // A cached null only rules out the built-in zones; this calendar may still define the TZID
        // itself.
        if (it != byTzid_.constEnd() && *it) return *it;
    }
    // A Windows name skips the built-in lookup here so that a definition in the calendar gets its
    // turn first.
    bool windowsName = !QTimeZone::windowsIdToDefaultIanaId(tzid).isEmpty();
    if (!windowsName) {
        if (const ResolvedZone* z = builtin(tzid)) return z;
    }
    // The file's own definition.
    icalcomponent* vtz = nullptr;
    if (calendar) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* p = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            if (p && tzid == icalproperty_get_tzid(p)) {
                vtz = c;
                break;
            }
        }
    }
    if (vtz) {
        char* text = icalcomponent_as_ical_string_r(vtz);
        // The definition is part of the key because two files may use one TZID with different
        // rules.
        const QByteArray key = tzid + '\n' + QByteArray(text);
        free(text);
        auto it = custom_.constFind(key);
        if (it != custom_.constEnd()) return *it;
        icaltimezone* zone = icaltimezone_new();
        // The zone takes ownership of the component it is given, so it gets a clone and vtz stays
        // with the calendar.
        if (!icaltimezone_set_component(zone, icalcomponent_new_clone(vtz))) {
            icaltimezone_free(zone, 1);
        } else {
            customZones_.push_back(zone);
            QTimeZone qt;
            const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
            if (!iana.isEmpty()) qt = qtZone(iana);
            if (!qt.isValid()) {
                const char* location = icaltimezone_get_location(zone);
                if (location && *location) qt = qtZone(QByteArray(location));
            }
            if (!qt.isValid()) {
                // Only offsets known: report the zone's present standard offset.
                int isDaylight = 0;
                icaltimetype now = icaltime_from_timet_with_zone(0, 0, icaltimezone_get_utc_timezone());
                const int offset = icaltimezone_get_utc_offset_of_utc_time(zone, &now, &isDaylight);
                qt = QTimeZone(offset);
            }
            // The flag stays false, so the empty list is not mistaken for a constant offset.
            auto resolved = std::make_unique<ResolvedZone>(ResolvedZone{zone, qt, {}, false});
            const ResolvedZone* result = resolved.get();
            owned_.push_back(std::move(resolved));
            custom_.insert(key, result);
            return result;
        }
    }
    if (windowsName) return builtin(tzid);
    return nullptr;
}

}  // namespace quillet::store
