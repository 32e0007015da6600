#pragma once

// Value types of the calendar store (see EventStore.h for the connection).
//
// The store is a vdir tree of iCalendar files: collections are folders, every
// item is one `.ics` file per UID. The types here describe what a connection
// reads out of that tree:
//
//   StoreSource      an account: a folder of collections, or "On My Computer"
//   StoreCalendar    a collection, as a calendar (events) and/or a reminder list
//   StoreEvent       one occurrence of a VEVENT           (StoreEvent.h)
//   StoreReminder    one VTODO                            (StoreReminder.h)
//   RecurrenceRule   one RRULE
//   StoreAlarm       one VALARM
//   StoreParticipant one ATTENDEE or the ORGANIZER
//   DateComponents   a reminder's DUE or DTSTART: date, optional time and zone
//
// Every type here is a plain value: copied freely, safe to hand to another
// thread, equal when all fields are equal. Numeric enumerations keep the
// values the calendar layer's mapping tables are written against (status 3 is
// cancelled, participant status 3 is declined, role 3 is chair, ...).

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet::store {

// The title of the account of collections right under the root.
inline constexpr const char* kLocalSourceTitle = "On My Computer";
// The colour of a collection without a `color` file.
inline constexpr QRgb kDefaultCollectionColor = 0xff8e8e93;
// Collections made when access is first requested, and preferred as defaults.
inline constexpr const char* kDefaultEventsCollection = "Calendar";
inline constexpr const char* kDefaultRemindersCollection = "Reminders";

enum class EntityType { Event, Reminder };

// Whether the store may be used; the same rules hold for both entity types.
enum class AccessStatus { NotDetermined, Denied, Granted };

// Which occurrences a save or a removal of a repeating event touches.
enum class Span { ThisEvent = 0, FutureEvents = 1 };

enum class EventStatus { None = 0, Confirmed = 1, Tentative = 2, Cancelled = 3 };

enum class Availability { NotSupported = -1, Busy = 0, Free = 1, Tentative = 2, Unavailable = 3 };

// Bit mask of the availabilities a calendar supports.
enum AvailabilityMask : int {
    AvailabilityMaskNone = 0,
    AvailabilityMaskBusy = 1,
    AvailabilityMaskFree = 2,
    AvailabilityMaskTentative = 4,
    AvailabilityMaskUnavailable = 8,
};

// Bit mask of the entity types a collection holds (a mixed folder holds both).
enum EntityMask : int { EntityMaskNone = 0, EntityMaskEvent = 1, EntityMaskReminder = 2 };

struct StoreSource {
    QString identifier;  // the account folder's name; empty for "On My Computer"
    QString title;       // the folder name; kLocalSourceTitle for the local account

    bool operator==(const StoreSource&) const = default;
};

struct StoreCalendar {
    QString identifier;  // path of the collection folder relative to the root
    QString title;       // `displayname` file, else the folder name (raw, not decoded)
    QColor color;        // `color` file (#RRGGBB), else kDefaultCollectionColor
    StoreSource source;
    bool writable = false;        // folder writable and no `.quillet-readonly`
    int entityTypes = EntityMaskNone;  // EntityMask bits
    int supportedAvailabilities = AvailabilityMaskBusy | AvailabilityMaskFree;

    bool allowsContentModifications() const { return writable; }
    bool holds(EntityType type) const {
        return entityTypes & (type == EntityType::Event ? EntityMaskEvent : EntityMaskReminder);
    }
    bool operator==(const StoreCalendar&) const = default;
};

// Where an item lives; kept by every value read from disk so that a write can
// find the component again. Only the store fills it in (from enumerated
// files); a value made by a caller has an empty location.
struct ItemLocation {
    QString collectionId;  // StoreCalendar::identifier
    QString fileName;      // the item's file name inside the collection folder
    QString uid;           // UID of the component
    // RECURRENCE-ID of a detached occurrence (an override component); invalid
    // for a master or a generated occurrence.
    QDateTime recurrenceId;
    bool recurrenceIdIsDate = false;  // RECURRENCE-ID;VALUE=DATE

    bool isEmpty() const { return fileName.isEmpty(); }
    bool operator==(const ItemLocation&) const = default;
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint&) const = default;
};

// GEO and X-APPLE-STRUCTURED-LOCATION of an event, or the location of a
// location-based alarm.
struct StructuredLocation {
    QString title;
    std::optional<GeoPoint> geo;
    double radius = 0;  // metres; 0 when not given
    bool operator==(const StructuredLocation&) const = default;
};

// One weekday of a recurrence rule: BYDAY entries such as MO, 2TU, -1FR.
struct RecurrenceDayOfWeek {
    int dayOfTheWeek = 1;  // 1 Sunday … 7 Saturday
    int weekNumber = 0;    // 0 every such weekday of the period; n-th, negative from the end
    bool operator==(const RecurrenceDayOfWeek&) const = default;
};

struct RecurrenceEnd {
    int occurrenceCount = 0;  // > 0 for COUNT; 0 when the series ends on a date
    QDateTime endDate;        // UNTIL (a date value reads as local midnight); invalid for COUNT
    bool endDateIsDate = false;  // UNTIL was a DATE value

    bool isCounted() const { return occurrenceCount > 0; }
    bool operator==(const RecurrenceEnd&) const = default;
};

// One RRULE. A list that the rule does not give is absent (nullopt); a
// present list may be empty when a caller builds a rule that way. Frequencies
// finer than a day exist in iCalendar and are read, never offered.
struct RecurrenceRule {
    enum class Frequency { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3, Hourly = 4, Minutely = 5, Secondly = 6 };

    QString calendarIdentifier = QStringLiteral("gregorian");  // RSCALE, lower case
    Frequency frequency = Frequency::Daily;
    int interval = 1;
    int firstDayOfTheWeek = 0;  // WKST as 1 Sunday … 7 Saturday; 0 when not given
    std::optional<std::vector<RecurrenceDayOfWeek>> daysOfTheWeek;
    std::optional<std::vector<int>> daysOfTheMonth;
    std::optional<std::vector<int>> monthsOfTheYear;
    std::optional<std::vector<int>> weeksOfTheYear;
    std::optional<std::vector<int>> daysOfTheYear;
    std::optional<std::vector<int>> setPositions;
    std::optional<RecurrenceEnd> recurrenceEnd;  // absent for an endless series

    bool operator==(const RecurrenceRule&) const = default;

    // The RRULE value text ("FREQ=WEEKLY;COUNT=10;BYDAY=MO"). UNTIL is written
    // in UTC, or as a DATE when `endDateIsDate`.
    QString toICalendar() const;
    // Parses an RRULE value; nullopt when libical rejects it.
    static std::optional<RecurrenceRule> fromICalendar(const QString& text);
};

// One VALARM.
struct StoreAlarm {
    enum class Action { Display, Audio, Email, Other };

    // Seconds from the start (or the end, with `relativeToEnd`); negative
    // before. 0 for absolute alarms.
    double relativeOffset = 0;
    bool relativeToEnd = false;        // TRIGGER;RELATED=END
    QDateTime absoluteDate;            // TRIGGER;VALUE=DATE-TIME; invalid when relative
    std::optional<StructuredLocation> structuredLocation;  // location alarms (kept untouched)
    Action action = Action::Display;
    // Position of this VALARM among the component's alarms when read from
    // disk; -1 for an alarm made by a caller. Writers use it to keep the
    // alarms that stay as they are in the file.
    int sourceIndex = -1;

    bool isRelative() const { return !absoluteDate.isValid() && !structuredLocation; }
    bool operator==(const StoreAlarm&) const = default;

    static StoreAlarm relative(double offsetSeconds);
    static StoreAlarm absolute(const QDateTime& when);
};

// One ATTENDEE, or the ORGANIZER.
struct StoreParticipant {
    enum class Status {
        Unknown = 0, Pending = 1, Accepted = 2, Declined = 3, Tentative = 4,
        Delegated = 5, Completed = 6, InProcess = 7,
    };
    enum class Role { Unknown = 0, Required = 1, Optional = 2, Chair = 3, NonParticipant = 4 };
    enum class Type { Unknown = 0, Person = 1, Room = 2, Resource = 3, Group = 4 };

    QString name;  // CN; empty when not given
    QUrl url;      // the calendar address as written ("mailto:ann@example.com")
    Status status = Status::Unknown;  // PARTSTAT
    Role role = Role::Unknown;        // ROLE; the organizer's own entry is Chair
    Type type = Type::Unknown;        // CUTYPE
    bool isCurrentUser = false;

    bool operator==(const StoreParticipant&) const = default;
};

// The date of a reminder's DUE or DTSTART, as components:
//  - a DATE value: year, month, day; no time, no zone;
//  - a floating DATE-TIME: with hour, minute, second; no zone;
//  - a DATE-TIME with TZID (or UTC): with time and `timeZone`.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<QTimeZone> timeZone;

    bool hasTime() const { return hour.has_value(); }
    QDate date() const { return QDate(year, month, day); }

    // The instant these components name: in `timeZone` when present, else in
    // `fallbackZone` (the user's zone); a date without a time gives the
    // start of that day. Invalid when the components name no date.
    QDateTime toDateTime(const QTimeZone& fallbackZone) const;

    static DateComponents fromDate(const QDate& date);
    static DateComponents fromDateTime(const QDateTime& when, std::optional<QTimeZone> zone);

    bool operator==(const DateComponents&) const = default;
};

// Identifiers of the editable properties of an event and a reminder. Setters
// of StoreEvent / StoreReminder record the property they change; a save
// applies exactly the recorded properties to the file as it is on disk.
enum class EventProperty : std::uint8_t {
    Title, Location, StructuredLocation, Start, End, AllDay, TimeZone, Calendar,
    Alarms, Availability, RecurrenceRules, Url, Notes, Status, Attendees, Organizer,
};
enum class ReminderProperty : std::uint8_t {
    Title, Notes, Calendar, Priority, DueDate, StartDate, Completed, CompletionDate,
    Alarms, Url, RecurrenceRules,
};

// A small set of property identifiers.
template <typename P>
class PropertySet {
public:
    PropertySet() = default;
    PropertySet(std::initializer_list<P> ps) {
        for (P p : ps) insert(p);
    }
    void insert(P p) { bits_ |= bit(p); }
    void remove(P p) { bits_ &= ~bit(p); }
    bool contains(P p) const { return bits_ & bit(p); }
    bool isEmpty() const { return bits_ == 0; }
    void clear() { bits_ = 0; }
    std::uint32_t bits() const { return bits_; }
    bool operator==(const PropertySet&) const = default;

private:
    static std::uint32_t bit(P p) { return std::uint32_t(1) << unsigned(p); }
    std::uint32_t bits_ = 0;
};

using EventPropertySet = PropertySet<EventProperty>;
using ReminderPropertySet = PropertySet<ReminderProperty>;

// The identifier of an item: collection identifier + "/" + UID.
QString itemIdentifier(const QString& collectionId, const QString& uid);

size_t qHash(const StoreSource& s, size_t seed = 0);
size_t qHash(const StoreCalendar& c, size_t seed = 0);
size_t qHash(const RecurrenceRule& r, size_t seed = 0);
size_t qHash(const StoreAlarm& a, size_t seed = 0);
size_t qHash(const StoreParticipant& p, size_t seed = 0);
size_t qHash(const DateComponents& d, size_t seed = 0);

}  // namespace quillet::store

#include "platform/store/StoreEvent.h"
#include "platform/store/StoreReminder.h"
