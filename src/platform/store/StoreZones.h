#pragma once

// Time zones of one store connection: TZIDs of the files resolved to libical
// zones for arithmetic and to QTimeZone values for callers.
//
// A TZID that names a zone of the tz database (also behind a vendor prefix
// such as "/mozilla.org/20050126_1/Europe/Berlin") uses libical's built-in
// zone, which is built from the system's tz data and so is right for past
// years too, where a VTIMEZONE often carries only the current rules. Any
// other TZID uses the file's VTIMEZONE; identical definitions are shared
// between files. Without a VTIMEZONE, Windows zone names ("W. Europe
// Standard Time") map to their tz database zone. Thread-safe: files are
// parsed on several threads.

#include <QByteArray>
#include <QHash>
#include <QTimeZone>
#include <mutex>
#include <optional>
#include <vector>

#include <libical/ical.h>

namespace quillet::store {

struct ResolvedZone {
    icaltimezone* ical = nullptr;  // never null in a resolved zone
    QTimeZone qt;                  // what StoreEvent::timeZone() reports
    // UTC instants (ms) where the zone's offset changes, for zones of the tz
    // database: they let a series convert its wall times without asking
    // libical for every instance (libical serialises those calls).
    std::vector<qint64> transitions;
    bool knowsTransitions = false;
};

class StoreZones {
public:
    StoreZones();
    ~StoreZones();
    StoreZones(const StoreZones&) = delete;
    StoreZones& operator=(const StoreZones&) = delete;

    // The zone of `tzid` in a file whose VCALENDAR is `calendar` (may be
    // null); null when it cannot be resolved.
    const ResolvedZone* resolve(const char* tzid, icalcomponent* calendar);

    // The user's zone (the system zone) as a libical zone; UTC when libical
    // does not know it.
    icaltimezone* localZone() const { return local_; }
    const ResolvedZone* localResolved() const { return localResolved_; }
    const QByteArray& localZoneId() const { return localId_; }

    static const ResolvedZone* utc();

private:
    const ResolvedZone* builtin(const QByteArray& tzid);  // caller holds mutex_
    QTimeZone qtZone(const QByteArray& ianaId);            // caller holds mutex_

    std::mutex mutex_;
    QHash<QByteArray, const ResolvedZone*> byTzid_;    // built-in or unresolvable (null)
    QHash<QByteArray, const ResolvedZone*> custom_;    // TZID + definition → zone
    QHash<QByteArray, QTimeZone> qtZones_;
    std::vector<std::unique_ptr<ResolvedZone>> owned_;
    std::vector<icaltimezone*> customZones_;
    icaltimezone* local_ = nullptr;
    const ResolvedZone* localResolved_ = nullptr;
    QByteArray localId_;
};

// Makes libical's errors non-fatal for the process (once).
void initLibical();

}  // namespace quillet::store
