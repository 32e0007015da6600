/*
 * Turns the bytes of one iCalendar file into a ParsedFile of events and reminders, using libical
 * to read the values. parseIcsFile sets up a Parser, which first checks all the items of the file
 * for a UID and for libical errors and then reads them one by one into `out`. The result is all or
 * nothing: one item that can't be read empties the lists of events and reminders, and only a full
 * success sets the status to Ok. Times pass through zonedTime, which attaches the zone, and then
 * icalToMs, which gives the instant; both share the caller's StoreZones. Whether the items are
 * read-only is decided once for the whole file, between the check and the reading.
 */
#include "platform/store/IcsFile.h"

#include "platform/log/Log.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/StoreZones.h"

#include <QCryptographicHash>
#include <QSet>
#include <cmath>

namespace quillet::store {

// Both times are folded into one nanosecond count, so 1 s and 5 ns gives 1000000005. The cast to
// qint64 comes before the multiplication so that the product is computed in 64 bits whatever the
// width of time_t. The change time is kept as well because it moves on even when a program sets
// the modification time back.
FileKey FileKey::of(const struct stat& st) {
    FileKey k;
    k.device = st.st_dev;
    k.inode = st.st_ino;
    k.size = st.st_size;
    k.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    k.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return k;
}

// Joins settings that influence the parsed result, one per line, so that a result made under other
// settings can be told apart by comparing text. Addresses are lowercased because isCurrentUser
// ignores case too; their order still counts, so the same addresses in another order give another
// signature.
QByteArray ReadContext::signature() const {
    QByteArray s = collectionId.toUtf8();
    s += '\n';
    s += collectionWritable ? '1' : '0';
    s += '\n';
    s += localZoneId;
    for (const QString& a : ownEmailAddresses) s += '\n' + a.toLower().toUtf8();
    return s;
}

// Gives milliseconds since the epoch, always a whole number of seconds. A date counts as midnight
// in the local zone, and a floating time is read in the local zone as well. With a local zone one
// hour ahead of UTC, the date 2 January 1970 becomes 23:00 UTC on the 1st, which is 82800 s or
// 82800000 ms.
qint64 icalToMs(const icaltimetype& t, StoreZones& zones) {
    icaltimetype tt = t;
    const icaltimezone* zone = t.zone;
    if (t.is_date) {
        tt.is_date = 0;
        tt.hour = tt.minute = tt.second = 0;
        zone = zones.localZone();
    } else if (!zone) {
        zone = zones.localZone();
    }
    // The zone inside the value must agree with the one passed beside it, so the local zone chosen
    // above is written into the copy too.
    tt.zone = zone;
    return qint64(icaltime_as_timet_with_zone(tt, zone)) * 1000;
}

namespace {

const log::Logger& logger() { return EventStorePrivate::logger(); }

// A null pointer, which libical returns for an absent property, becomes a null QString, so callers
// need no check of their own.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Reads a time property and attaches its zone.
icaltimetype zonedTime(icalproperty* p, icaltimetype t, icalcomponent* calendar, StoreZones& zones,
                       const QString& fileName, const ResolvedZone** resolvedOut = nullptr) {
    // Dates carry no zone, and null times are passed on for the caller to test. `resolvedOut` is
    // written only when a zone is found, here and in the exits below, so callers must start it at
    // nullptr.
    if (icaltime_is_null_time(t) || t.is_date) {
        t.zone = nullptr;
        return t;
    }
    // UTC is tested before TZID, so a time marked as UTC stays UTC even if the line also names a
    // zone.
    if (icaltime_is_utc(t)) {
        t.zone = icaltimezone_get_utc_timezone();
        if (resolvedOut) *resolvedOut = StoreZones::utc();
        return t;
    }
    icalparameter* tzp = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzp) {
        t.zone = nullptr;  // floating
        return t;
    }
    const char* tzid = icalparameter_get_tzid(tzp);
    const ResolvedZone* z = zones.resolve(tzid, calendar);
    // An unknown zone doesn't fail the file. The time is left without a zone, just like a floating
    // one, and icalToMs then reads it in the local zone.
    if (!z) {
        logger().notice("Unknown time zone %s in %s; reading its times in the local zone", log::pub(text(tzid)),
                        fileName);
        t.zone = nullptr;
        return t;
    }
    t.zone = z->ical;
    if (resolvedOut) *resolvedOut = z;
    return t;
}

QDateTime msToDateTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// A null time gives an invalid QDateTime instead of some real instant; lastModified relies on this
// to choose its fallback.
QDateTime utcTime(icaltimetype t, StoreZones& zones) {
    if (icaltime_is_null_time(t)) return {};
    return msToDateTime(icalToMs(t, zones));
}

// Removes "mailto:" in any case for comparisons.
QString addressOf(const QString& calAddress) {
    // 7 is the length of "mailto:", so "MAILTO:Team" gives "team". An address without the prefix
    // is only lowercased.
    if (calAddress.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return calAddress.mid(7).toLower();
    return calAddress.toLower();
}

// The user is recognised by one of their own addresses or, failing that, by the folder name of the
// collection. The folder name counts only if it holds '@'; otherwise a folder called "work" would
// match the address "mailto:work". The own addresses are compared as they stand, so they must come
// without "mailto:".
bool isCurrentUser(const QString& calAddress, const ReadContext& ctx) {
    const QString address = addressOf(calAddress);
    if (address.isEmpty()) return false;
    for (const QString& own : ctx.ownEmailAddresses)
        if (own.compare(address, Qt::CaseInsensitive) == 0) return true;
    return ctx.collectionFolderName.contains(QLatin1Char('@')) &&
           ctx.collectionFolderName.compare(address, Qt::CaseInsensitive) == 0;
}

// `value` is the calendar address of an ORGANIZER or ATTENDEE line, and `p` supplies its
// parameters. A parameter that is absent leaves the default of StoreParticipant in place.
StoreParticipant participant(icalproperty* p, const char* value, const ReadContext& ctx) {
    StoreParticipant out;
    const QString address = text(value);
    out.url = QUrl(address);
    if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER)) out.name = text(icalparameter_get_cn(cn));
    if (icalparameter* ps = icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER)) {
        switch (icalparameter_get_partstat(ps)) {
        case ICAL_PARTSTAT_NEEDSACTION: out.status = StoreParticipant::Status::Pending; break;
        case ICAL_PARTSTAT_ACCEPTED: out.status = StoreParticipant::Status::Accepted; break;
        case ICAL_PARTSTAT_DECLINED: out.status = StoreParticipant::Status::Declined; break;
        case ICAL_PARTSTAT_TENTATIVE: out.status = StoreParticipant::Status::Tentative; break;
        case ICAL_PARTSTAT_DELEGATED: out.status = StoreParticipant::Status::Delegated; break;
        case ICAL_PARTSTAT_COMPLETED: out.status = StoreParticipant::Status::Completed; break;
        case ICAL_PARTSTAT_INPROCESS: out.status = StoreParticipant::Status::InProcess; break;
        // A status that is present but not listed becomes Unknown, whereas unlisted roles and
        // types below keep their defaults.
        default: out.status = StoreParticipant::Status::Unknown; break;
        }
    }
    if (icalparameter* role = icalproperty_get_first_parameter(p, ICAL_ROLE_PARAMETER)) {
        switch (icalparameter_get_role(role)) {
        case ICAL_ROLE_CHAIR: out.role = StoreParticipant::Role::Chair; break;
        case ICAL_ROLE_REQPARTICIPANT: out.role = StoreParticipant::Role::Required; break;
        case ICAL_ROLE_OPTPARTICIPANT: out.role = StoreParticipant::Role::Optional; break;
        case ICAL_ROLE_NONPARTICIPANT: out.role = StoreParticipant::Role::NonParticipant; break;
        default: break;
        }
    }
    if (icalparameter* cu = icalproperty_get_first_parameter(p, ICAL_CUTYPE_PARAMETER)) {
        switch (icalparameter_get_cutype(cu)) {
        case ICAL_CUTYPE_INDIVIDUAL: out.type = StoreParticipant::Type::Person; break;
        case ICAL_CUTYPE_ROOM: out.type = StoreParticipant::Type::Room; break;
        case ICAL_CUTYPE_RESOURCE: out.type = StoreParticipant::Type::Resource; break;
        case ICAL_CUTYPE_GROUP: out.type = StoreParticipant::Type::Group; break;
        default: break;
        }
    }
    out.isCurrentUser = isCurrentUser(address, ctx);
    return out;
}

// X-APPLE-STRUCTURED-LOCATION;X-TITLE=…;X-APPLE-RADIUS=…:geo:lat,lon
std::optional<StructuredLocation> appleStructuredLocation(icalcomponent* comp) {
    // The first property with this name decides; later ones are not looked at. Names are compared
    // without regard to case. The same function serves events and alarms.
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (!name || qstricmp(name, "X-APPLE-STRUCTURED-LOCATION") != 0) continue;
        StructuredLocation loc;
        for (icalparameter* par = icalproperty_get_first_parameter(p, ICAL_X_PARAMETER); par;
             par = icalproperty_get_next_parameter(p, ICAL_X_PARAMETER)) {
            const char* pname = icalparameter_get_xname(par);
            const QString value = text(icalparameter_get_xvalue(par));
            if (pname && qstricmp(pname, "X-TITLE") == 0) loc.title = value;
            if (pname && qstricmp(pname, "X-APPLE-RADIUS") == 0) loc.radius = value.toDouble();
        }
        const QString value = text(icalproperty_get_value_as_string(p));
        if (value.startsWith(QLatin1String("geo:"), Qt::CaseInsensitive)) {
            // Everything from the first ';' on is cut off before the split, so
            // "geo:52.5,13.4;u=35" leaves "52.5" and "13.4". A third part, the altitude, is
            // ignored.
            const QStringList parts = value.mid(4).section(QLatin1Char(';'), 0, 0).split(QLatin1Char(','));
            bool okLat = false, okLon = false;
            if (parts.size() >= 2) {
                const double lat = parts[0].toDouble(&okLat);
                const double lon = parts[1].toDouble(&okLon);
                if (okLat && okLon) loc.geo = GeoPoint{lat, lon};
            }
        }
        // Returned even when no coordinates could be read; `geo` is then left unset but the title
        // and radius are kept. For readEvent this still counts as a location, so it doesn't fall
        // back to GEO.
        return loc;
    }
    return std::nullopt;
}

// Adds exactly one StoreAlarm for each VALARM, even one without an action or trigger, so
// `sourceIndex` is both the place of the alarm among the VALARMs of the item and its place in the
// returned list.
std::vector<StoreAlarm> readAlarms(icalcomponent* comp, StoreZones& zones, icalcomponent* calendar,
                                   const QString& fileName) {
    std::vector<StoreAlarm> alarms;
    int index = 0;
    for (icalcomponent* a = icalcomponent_get_first_component(comp, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(comp, ICAL_VALARM_COMPONENT), ++index) {
        StoreAlarm alarm;
        alarm.sourceIndex = index;
        if (icalproperty* ap = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY)) {
            switch (icalproperty_get_action(ap)) {
            case ICAL_ACTION_DISPLAY: alarm.action = StoreAlarm::Action::Display; break;
            case ICAL_ACTION_AUDIO: alarm.action = StoreAlarm::Action::Audio; break;
            case ICAL_ACTION_EMAIL: alarm.action = StoreAlarm::Action::Email; break;
            default: alarm.action = StoreAlarm::Action::Other; break;
            }
        }
        if (icalproperty* tp = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            const struct icaltriggertype trig = icalproperty_get_trigger(tp);
            // A trigger is either a point in time or an offset, and libical leaves the time null
            // for an offset. "-PT15M" gives -900 seconds, counted from the start unless
            // RELATED=END is set.
            if (!icaltime_is_null_time(trig.time)) {
                alarm.absoluteDate = utcTime(zonedTime(tp, trig.time, calendar, zones, fileName), zones);
            } else {
                alarm.relativeOffset = icaldurationtype_as_int(trig.duration);
                if (icalparameter* rel = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER))
                    alarm.relativeToEnd = icalparameter_get_related(rel) == ICAL_RELATED_END;
            }
        }
        alarm.structuredLocation = appleStructuredLocation(a);
        alarms.push_back(std::move(alarm));
    }
    return alarms;
}

// On return `texts`, if given, runs parallel to the rules: entry i is the text that rule i was
// read from. `bad` is only ever set to true, so the caller must start it at false. A rule that
// can't be read is left out of both lists, and both callers then give up the item.
std::vector<RecurrenceRule> readRules(icalcomponent* comp, std::vector<QByteArray>* texts, bool* bad) {
    std::vector<RecurrenceRule> rules;
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_RRULE_PROPERTY)) {
        const QByteArray value(icalproperty_get_value_as_string(p));
        std::optional<RecurrenceRule> rule = RecurrenceRule::fromICalendar(QString::fromUtf8(value));
        if (!rule) {
            *bad = true;
            continue;
        }
        rules.push_back(std::move(*rule));
        if (texts) texts->push_back(value);
    }
    return rules;
}

// Keeps the wall-clock fields as written instead of converting them to an instant. A date leaves
// hour, minute and second unset, which keeps it distinct from midnight, and a time without a
// resolved zone leaves `timeZone` unset.
DateComponents componentsOf(icaltimetype t, const ResolvedZone* zone) {
    DateComponents c;
    c.year = t.year;
    c.month = t.month;
    c.day = t.day;
    if (!t.is_date) {
        c.hour = t.hour;
        c.minute = t.minute;
        c.second = t.second;
        if (zone) c.timeZone = zone->qt;
    }
    return c;
}

// The X-LIC-ERRORs libical left in a component (counted in `count`, except
// for empty values): whether one concerns a property without which the item
// cannot be placed in time.
bool hasFatalError(icalcomponent* comp, int* count) {
    bool fatal = false;
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_XLICERROR_PROPERTY)) {
        // Skipped messages are not counted either, so an empty value doesn't make the file
        // read-only. An empty DTSTART also passes here, but readEvent then stops because the event
        // has no start.
        const QByteArray message(icalproperty_get_xlicerror(p));
        // An empty value (Google writes "LOCATION:") means nothing is lost.
        if (message.startsWith("No value for ")) continue;
        ++*count;
        // The spaces around each name make it match as a whole word, so " DUE " is not found
        // inside a longer name that ends in DUE.
        for (const char* key : {" RRULE ", " DTSTART ", " DTEND ", " DUE ", " DURATION ", " RECURRENCE-ID ",
                                " EXDATE ", " RDATE ", " UID "}) {
            if (message.contains(key)) fatal = true;
        }
    }
    for (icalcomponent* sub = icalcomponent_get_first_component(comp, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(comp, ICAL_ANY_COMPONENT)) {
        int inner = 0;
        // The result is dropped on purpose of the count alone: an error in a nested component such
        // as a VALARM makes the file read-only, but it doesn't stop the item from being placed in
        // time.
        hasFatalError(sub, &inner);
        *count += inner;
    }
    return fatal;
}

// The state for reading one file; it is used once and then its `out` is taken. The references are
// borrowed from the caller. `calendar` points into the libical tree, so it may be used only while
// parse() runs, and it stays null when the file is a bare item without a VCALENDAR.
struct Parser {
    const QString& fileName;
    const ReadContext& ctx;
    StoreZones& zones;
    qint64 fileMtimeMs;
    icalcomponent* calendar = nullptr;
    ParsedFile out;

    // The recurrence id is left unset here; readEvent fills it in for an override.
    ItemLocation locationFor(const QString& uid) const {
        ItemLocation loc;
        loc.collectionId = ctx.collectionId;
        loc.fileName = fileName;
        loc.uid = uid;
        return loc;
    }

    // Falls back to the modification time of the file when the property is missing or null.
    // created() has no such fallback and returns an invalid time.
    QDateTime lastModified(icalcomponent* comp) {
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_LASTMODIFIED_PROPERTY)) {
            const QDateTime t = utcTime(zonedTime(p, icalproperty_get_lastmodified(p), calendar, zones, fileName), zones);
            if (t.isValid()) return t;
        }
        return msToDateTime(fileMtimeMs);
    }

    QDateTime created(icalcomponent* comp) {
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_CREATED_PROPERTY))
            return utcTime(zonedTime(p, icalproperty_get_created(p), calendar, zones, fileName), zones);
        return {};
    }

    // false: the whole file is to be skipped
    bool readEvent(icalcomponent* comp, bool readOnly) {
        const QString uid = text(icalcomponent_get_uid(comp));
        // The start is the one time an event can't do without: the end, the duration and the days
        // are all worked out from it.
        icalproperty* startProp = icalcomponent_get_first_property(comp, ICAL_DTSTART_PROPERTY);
        if (!startProp) {
            logger().error("Skipping an event without a start in %s", fileName);
            return false;
        }
        ParsedEvent ev;
        // Details to show go into the shared body, while the values needed to compute occurrences
        // (start, length, rules, exceptions) go into `ev`.
        auto body = std::make_shared<StoreEventBody>();
        body->location = locationFor(uid);
        body->calendarId = ctx.collectionId;
        body->readOnly = readOnly;

        // Stays null for an all-day, floating or unknown-zone start, and the body then gets no
        // time zone.
        const ResolvedZone* startZone = nullptr;
        ev.dtstart = zonedTime(startProp, icalproperty_get_dtstart(startProp), calendar, zones, fileName, &startZone);
        if (icaltime_is_null_time(ev.dtstart)) {
            logger().error("Skipping an event without a start in %s", fileName);
            return false;
        }
        body->allDay = ev.dtstart.is_date;
        if (!body->allDay && startZone) body->timeZone = startZone->qt;
        if (!body->allDay && ev.dtstart.zone) ev.startZone = startZone;
        ev.startMs = icalToMs(ev.dtstart, zones);

        icalproperty* endProp = icalcomponent_get_first_property(comp, ICAL_DTEND_PROPERTY);
        icalproperty* durProp = icalcomponent_get_first_property(comp, ICAL_DURATION_PROPERTY);
        // The length of an all-day event is counted in calendar days, so a day of 23 or 25 hours
        // still counts as one. The end date is exclusive: the 1st to the 3rd gives 2 days. A
        // duration is rounded up, so 36 hours (1.5 days) gives 2. A missing end gives 1, and an
        // end on or before the start is raised to 1.
        if (body->allDay) {
            int days = 1;
            if (endProp) {
                const icaltimetype end = icalproperty_get_dtend(endProp);
                if (!icaltime_is_null_time(end)) {
                    const QDate a(ev.dtstart.year, ev.dtstart.month, ev.dtstart.day);
                    const QDate b(end.year, end.month, end.day);
                    days = int(a.daysTo(b));
                }
            } else if (durProp) {
                const int secs = icaldurationtype_as_int(icalproperty_get_duration(durProp));
                days = int(std::ceil(secs / 86400.0));
            }
            ev.days = std::max(1, days);
        } else {
            // The length is the difference of two instants, so each end is read in its own zone:
            // 10:00 in Berlin to 10:00 in London is one hour, 3600000 ms. `ev.startMs` must be set
            // before this. An end before the start gives 0, as does having neither an end nor a
            // duration.
            qint64 duration = 0;
            if (endProp) {
                const icaltimetype end = zonedTime(endProp, icalproperty_get_dtend(endProp), calendar, zones, fileName);
                if (!icaltime_is_null_time(end)) duration = icalToMs(end, zones) - ev.startMs;
            } else if (durProp) {
                duration = qint64(icaldurationtype_as_int(icalproperty_get_duration(durProp))) * 1000;
            }
            ev.durationMs = std::max<qint64>(0, duration);
        }

        // Reading on without the rule would turn a series into a single event, so the whole file
        // is given up.
        bool badRule = false;
        body->recurrenceRules = readRules(comp, &ev.rrules, &badRule);
        if (badRule) {
            logger().error("Skipping %s: its repetition rule can’t be read", fileName);
            return false;
        }
        for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(comp, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = zonedTime(p, icalproperty_get_exdate(p), calendar, zones, fileName);
            if (!icaltime_is_null_time(t)) ev.exdates.push_back(t);
        }
        for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(comp, ICAL_RDATE_PROPERTY)) {
            // An RDATE holds either a plain time or a period, and a period has an end or a
            // duration. Only a period sets `durationMs`; "PT1H" gives 3600 * 1000 ms. An end
            // before the start is raised to a length of 0, and an entry with neither form is
            // passed over.
            const struct icaldatetimeperiodtype rd = icalproperty_get_rdate(p);
            ParsedEvent::RDate r;
            if (!icaltime_is_null_time(rd.time)) {
                r.start = zonedTime(p, rd.time, calendar, zones, fileName);
            } else if (!icaltime_is_null_time(rd.period.start)) {
                r.start = zonedTime(p, rd.period.start, calendar, zones, fileName);
                if (!icaltime_is_null_time(rd.period.end)) {
                    const icaltimetype end = zonedTime(p, rd.period.end, calendar, zones, fileName);
                    r.durationMs = std::max<qint64>(0, icalToMs(end, zones) - icalToMs(r.start, zones));
                } else {
                    r.durationMs = qint64(icaldurationtype_as_int(rd.period.duration)) * 1000;
                }
            } else {
                continue;
            }
            ev.rdates.push_back(r);
        }
        body->hasRecurrenceDates = !ev.rdates.empty();

        if (icalproperty* rid = icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY)) {
            // The rules were already read above, so an unreadable rule fails the file even when it
            // stands in an override that would have discarded it.
            ev.recurrenceId = zonedTime(rid, icalproperty_get_recurrenceid(rid), calendar, zones, fileName);
            if (!icaltime_is_null_time(ev.recurrenceId)) {
                ev.isOverride = true;
                ev.recurrenceIdMs = icalToMs(ev.recurrenceId, zones);
                body->detached = true;
                body->location.recurrenceId = msToDateTime(ev.recurrenceIdMs);
                // The instant alone can't tell a date from a time at midnight, so this is recorded
                // beside it.
                body->location.recurrenceIdIsDate = ev.recurrenceId.is_date;
                // An override repeats nothing of its own.
                body->recurrenceRules.clear();
                ev.rrules.clear();
            }
        }

        body->title = text(icalcomponent_get_summary(comp));
        body->locationText = text(icalcomponent_get_location(comp));
        body->notes = text(icalcomponent_get_description(comp));
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_URL_PROPERTY)) {
            // Strict parsing leaves an unusable address out of the body; the event itself is still
            // read.
            const QUrl url(text(icalproperty_get_url(p)), QUrl::StrictMode);
            if (url.isValid()) body->url = url;
        }
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_STATUS_PROPERTY)) {
            switch (icalproperty_get_status(p)) {
            case ICAL_STATUS_TENTATIVE: body->status = EventStatus::Tentative; break;
            case ICAL_STATUS_CONFIRMED: body->status = EventStatus::Confirmed; break;
            case ICAL_STATUS_CANCELLED: body->status = EventStatus::Cancelled; break;
            default: break;
            }
        }
        // Once TRANSP is present, anything but the two transparent values means Busy. Without it
        // the default of the body stays.
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_TRANSP_PROPERTY)) {
            const icalproperty_transp t = icalproperty_get_transp(p);
            body->availability = (t == ICAL_TRANSP_TRANSPARENT || t == ICAL_TRANSP_TRANSPARENTNOCONFLICT)
                                     ? Availability::Free
                                     : Availability::Busy;
        }
        // The Apple property is preferred because it can carry a title and a radius. GEO has only
        // coordinates, so its title is borrowed from `locationText`, which must be filled in
        // before this point.
        body->structuredLocation = appleStructuredLocation(comp);
        if (!body->structuredLocation) {
            if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_GEO_PROPERTY)) {
                const struct icalgeotype g = icalproperty_get_geo(p);
                StructuredLocation loc;
                loc.title = body->locationText;
                loc.geo = GeoPoint{double(g.lat), double(g.lon)};
                body->structuredLocation = loc;
            }
        }
        QString organizerAddress;
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_ORGANIZER_PROPERTY)) {
            StoreParticipant org = participant(p, icalproperty_get_organizer(p), ctx);
            org.role = StoreParticipant::Role::Chair;
            // Taken from the URL in the same way as for the attendees below, so that both sides of
            // the comparison are normalised alike. The organizer must therefore be read before the
            // attendees.
            organizerAddress = addressOf(org.url.toString());
            body->organizer = org;
        }
        for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(comp, ICAL_ATTENDEE_PROPERTY)) {
            StoreParticipant a = participant(p, icalproperty_get_attendee(p), ctx);
            // The organizer's own attendee entry is the chair of the meeting.
            if (!organizerAddress.isEmpty() && addressOf(a.url.toString()) == organizerAddress)
                a.role = StoreParticipant::Role::Chair;
            body->attendees.push_back(std::move(a));
        }
        body->alarms = readAlarms(comp, zones, calendar, fileName);
        body->lastModified = lastModified(comp);
        body->created = created(comp);
        ev.body = std::move(body);
        out.events.push_back(std::move(ev));
        return true;
    }

    // Works like readEvent, but a reminder needs neither a start nor a due time. An unreadable
    // repetition rule is the one thing that makes it return false.
    bool readTodo(icalcomponent* comp, bool readOnly) {
        const QString uid = text(icalcomponent_get_uid(comp));
        ParsedTodo todo;
        auto body = std::make_shared<StoreReminderBody>();
        body->location = locationFor(uid);
        body->calendarId = ctx.collectionId;
        body->readOnly = readOnly;
        body->title = text(icalcomponent_get_summary(comp));
        body->notes = text(icalcomponent_get_description(comp));
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_URL_PROPERTY)) {
            const QUrl url(text(icalproperty_get_url(p)), QUrl::StrictMode);
            if (url.isValid()) body->url = url;
        }
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_PRIORITY_PROPERTY))
            body->priority = std::clamp(icalproperty_get_priority(p), 0, 9);
        // The due time is kept twice: as components, which preserve the wall clock and the zone,
        // and as an instant. `hasDue` is needed because 0 is itself a valid instant. For a due
        // date without a time, the instant is the local midnight at which that day begins.
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_DUE_PROPERTY)) {
            const ResolvedZone* zone = nullptr;
            const icaltimetype due = zonedTime(p, icalproperty_get_due(p), calendar, zones, fileName, &zone);
            if (!icaltime_is_null_time(due)) {
                body->dueDateComponents = componentsOf(due, zone);
                todo.hasDue = true;
                todo.dueMs = icalToMs(due, zones);
            }
        }
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_DTSTART_PROPERTY)) {
            const ResolvedZone* zone = nullptr;
            const icaltimetype start = zonedTime(p, icalproperty_get_dtstart(p), calendar, zones, fileName, &zone);
            if (!icaltime_is_null_time(start)) body->startDateComponents = componentsOf(start, zone);
        }
        bool completed = false;
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_STATUS_PROPERTY))
            completed = icalproperty_get_status(p) == ICAL_STATUS_COMPLETED;
        // A COMPLETED property outweighs STATUS, so the reminder is done even if its status says
        // otherwise. The reverse case, STATUS:COMPLETED alone, gives a completed reminder without
        // a completion date.
        if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_COMPLETED_PROPERTY)) {
            completed = true;
            body->completionDate = utcTime(zonedTime(p, icalproperty_get_completed(p), calendar, zones, fileName), zones);
        }
        body->completed = completed;
        bool badRule = false;
        // The rule texts aren't needed for reminders, hence the null list.
        body->recurrenceRules = readRules(comp, nullptr, &badRule);
        if (badRule) {
            logger().error("Skipping %s: its repetition rule can’t be read", fileName);
            return false;
        }
        body->alarms = readAlarms(comp, zones, calendar, fileName);
        body->lastModified = lastModified(comp);
        body->created = created(comp);
        todo.body = std::move(body);
        out.todos.push_back(std::move(todo));
        return true;
    }

    void parse(const QByteArray& bytes) {
        QByteArray data = bytes;
        // A UTF-8 byte order mark would stand in front of BEGIN on the first line. It is removed
        // from the copy, so the caller's bytes stay as they are.
        if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
        icalcomponent* root = icalparser_parse_string(data.constData());
        // libical keeps its error number outside the parsed tree, so it is reset here and doesn't
        // linger into later calls. Errors in the content are found through hasFatalError instead.
        icalerror_clear_errno();
        if (!root) {
            logger().error("Skipping %s: it is not an iCalendar file", fileName);
            return;
        }
        // The root may be a VCALENDAR or a single bare VEVENT or VTODO. Any other kind of root
        // leaves `items` empty, and the file is skipped.
        calendar = icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT ? root : nullptr;
        std::vector<icalcomponent*> items;
        if (calendar) {
            for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
                 c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
                const icalcomponent_kind k = icalcomponent_isa(c);
                if (k == ICAL_VEVENT_COMPONENT || k == ICAL_VTODO_COMPONENT) items.push_back(c);
            }
        } else if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT || icalcomponent_isa(root) == ICAL_VTODO_COMPONENT) {
            items.push_back(root);
        }
        if (items.empty()) {
            logger().error("Skipping %s: it holds no event or reminder", fileName);
            icalcomponent_free(root);
            return;
        }
        // All items are checked before the first is read, because `readOnly` depends on the errors
        // and UIDs of the whole file.
        QSet<QString> seen;
        bool ok = true;
        int errorCount = 0;
        for (icalcomponent* c : items) {
            const QString uid = text(icalcomponent_get_uid(c));
            if (uid.isEmpty()) {
                logger().error("Skipping %s: an item has no UID", fileName);
                ok = false;
                break;
            }
            int errors = 0;
            if (hasFatalError(c, &errors)) {
                logger().error("Skipping %s: libical could not read its times or repetition", fileName);
                ok = false;
                break;
            }
            errorCount += errors;
            // Each UID is listed once, in file order. A series and its changed occurrences share
            // one UID, so such a file counts as one item and can stay writable, while two
            // different UIDs make it read-only.
            if (!seen.contains(uid)) {
                seen.insert(uid);
                out.uids.push_back(uid);
            }
        }
        if (ok) {
            // A file holding several items cannot be replaced for one of
            // them; one whose content libical flagged is never rewritten.
            const bool readOnly = !ctx.collectionWritable || errorCount > 0 || out.uids.size() > 1;
            if (errorCount > 0) logger().notice("%s has parts libical could not read; it is read-only", fileName);
            for (icalcomponent* c : items) {
                // The first item that can't be read ends the loop; what was read before it is
                // thrown away below.
                const bool event = icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT;
                if (!(event ? readEvent(c, readOnly) : readTodo(c, readOnly))) {
                    ok = false;
                    break;
                }
                out.entityTypes |= event ? EntityMaskEvent : EntityMaskReminder;
            }
        }
        // The tree is freed on every path only after the last item has been read, since `calendar`
        // and the items point into it.
        icalcomponent_free(root);
        // The UIDs found so far are kept in `out`, but the status isn't set to Ok, which is how
        // the caller learns that the file was skipped.
        if (!ok) {
            out.events.clear();
            out.todos.clear();
            out.entityTypes = EntityMaskNone;
            return;
        }
        out.status = ParsedFile::Status::Ok;
    }
};

}  // namespace

// The key, the name and the signature are filled in before parsing, so a skipped file carries them
// too. The caller must look at the status, since failures are only logged and never thrown from
// here.
ParsedFile parseIcsFile(const QByteArray& bytes, const QString& fileName, const FileKey& key, qint64 fileMtimeMs,
                        const ReadContext& context, StoreZones& zones) {
    Parser parser{fileName, context, zones, fileMtimeMs, nullptr, {}};
    parser.out.key = key;
    parser.out.fileName = fileName;
    parser.out.contextSignature = context.signature();
    parser.parse(bytes);
    // `out` is a member and not a local variable, so without the explicit move the lists would be
    // copied.
    return std::move(parser.out);
}

}  // namespace quillet::store
