#pragma once

// Date and time values of iCalendar lines, read and written through libical's
// time zones.
//
// A time property is written in one of four forms: a DATE, a UTC DATE-TIME,
// a floating DATE-TIME (read in the user's zone) or a DATE-TIME with TZID.
// `TimeForm` names the form so that a value written next to another one
// (an override's RECURRENCE-ID next to its master's DTSTART, an EXDATE, a
// VTODO's DTSTART next to its DUE) can be written the same way.
//
// A TZID that libical knows as a tz database name uses libical's built-in
// zone; any other uses the file's own VTIMEZONE. Every TZID this code writes is a
// plain tz database name ("Europe/Berlin"), and the file gets a VTIMEZONE
// under that name when it has none.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/store/IcsDocument.h"

struct _icaltimezone;
struct icaltimetype;

namespace quillet::store {

struct TimeForm {
    enum class Kind { Date, Utc, Floating, Zoned };
    Kind kind = Kind::Floating;
    QByteArray tzid;  // Zoned: the TZID as the file writes it

    bool isDate() const { return kind == Kind::Date; }
    bool operator==(const TimeForm&) const = default;

    static TimeForm date() { return {Kind::Date, {}}; }
    static TimeForm utc() { return {Kind::Utc, {}}; }
    static TimeForm floating() { return {Kind::Floating, {}}; }
    static TimeForm zoned(QByteArray tzid) { return {Kind::Zoned, std::move(tzid)}; }
};

// One value of a time property.
struct TimeValue {
    QDateTime instant;  // a DATE reads as local midnight
    QDate date;         // the calendar date (in the value's own zone)
    TimeForm form;
};

// The zones one document knows, and conversions through them.
class ZoneResolver {
public:
    // `localZone` is the user's zone: floating times and dates are read in it.
    ZoneResolver(const IcsDocument& document, QTimeZone localZone);
    ~ZoneResolver();
    ZoneResolver(const ZoneResolver&) = delete;
    ZoneResolver& operator=(const ZoneResolver&) = delete;

    const QTimeZone& localZone() const { return localZone_; }

    // libical's zone for a TZID: a built-in zone of that tz database name
    // (also behind libical's or another vendor's prefix), else the file's
    // VTIMEZONE; null when neither.
    _icaltimezone* zone(const QByteArray& tzid);

    // Reads the first value of a time line (DTSTART, DUE, RECURRENCE-ID, ...).
    // nullopt when it is not a date or date-time (a PERIOD, garbage).
    std::optional<TimeValue> read(const ContentLine& line);
    // Every value of a list line (EXDATE, RDATE); values that are no dates or
    // date-times are skipped.
    std::vector<TimeValue> readAll(const ContentLine& line);

    // The value text of `instant` in `form` ("20240305T100000", "...Z",
    // "20240305"). A DATE takes the local date of the instant.
    QByteArray format(const QDateTime& instant, const TimeForm& form);
    QByteArray formatDate(const QDate& date) const;

    // Makes `line` hold `instant` in `form`: sets the value and the VALUE and
    // TZID parameters, keeping its other parameters.
    void assign(ContentLine& line, const QDateTime& instant, const TimeForm& form);
    void assignDate(ContentLine& line, const QDate& date);

    // The form for a zone chosen by a caller: UTC, a plain tz database name
    // (adding its VTIMEZONE to `calendar` when missing), or floating when the
    // zone is absent. A zone that libical does not know is written as UTC.
    TimeForm formFor(const std::optional<QTimeZone>& zone, IcsComponent& calendar);

    // Adds a VTIMEZONE named `tzid` to `calendar` from libical's built-in
    // zones when the calendar has none of that name. False when libical has
    // no such zone.
    bool ensureTimezone(IcsComponent& calendar, const QByteArray& tzid);

    // The wall-clock time of `instant` in `form` as libical sees it (for
    // recurrence arithmetic), and back.
    icaltimetype toIcal(const QDateTime& instant, const TimeForm& form);
    QDateTime fromIcal(const icaltimetype& time, const TimeForm& form);

private:
    std::optional<TimeValue> parseValue(const QByteArray& text, const ContentLine& line);
    _icaltimezone* loadDocumentZone(const QByteArray& text);

    QTimeZone localZone_;
    std::map<QByteArray, QByteArray> documentZones_;  // TZID → VTIMEZONE text
    std::map<QByteArray, _icaltimezone*> loaded_;      // owned, from documentZones_
    std::vector<void*> ownedZones_;
};

// The tz database name libical writes for a QTimeZone ("UTC" for UTC).
QByteArray plainZoneName(const QTimeZone& zone);

}  // namespace quillet::store
