#pragma once

// One occurrence of a calendar event (a VEVENT), as the store reads it.
//
// A StoreEvent is a value. The store hands out snapshots: every occurrence of
// a series shares one immutable body (title, rules, alarms, …) and has its own
// start, end and occurrence date, so a query over months of a daily series
// stays cheap and the values may cross threads.
//
// The same type is the editing copy. Every setter changes the copy only
// (copy-on-write of the body) and records the property it touched in
// `changedProperties()`. A save re-reads the file and applies exactly those
// properties to the component found again through `location()` (collection,
// file, UID and, for a detached occurrence, RECURRENCE-ID; for a generated
// occurrence `occurrenceDate()`), so another program's edit of other
// properties survives. The parsed iCalendar tree is never part of the value.
//
// Times: `start()`/`end()` are instants. A timed event carries `timeZone()`
// (its TZID, or UTC), or no zone when its times are floating (read in the
// user's zone). An all-day event starts at local midnight of its first day
// and ends at 23:59:59 local on its last day; setting the end of an all-day
// event makes the last day the local date that contains the new end.

#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::store {

struct StoreEventBody;

class StoreEvent {
public:
    // A new event, not yet in the store (no identifiers, empty location).
    StoreEvent();
    ~StoreEvent();
    StoreEvent(const StoreEvent&);
    StoreEvent(StoreEvent&&) noexcept;
    StoreEvent& operator=(const StoreEvent&);
    StoreEvent& operator=(StoreEvent&&) noexcept;

    // Identity. Both identifiers are collection identifier + "/" + UID and
    // are shared by every occurrence of a series; empty for a new event.
    QString eventIdentifier() const;
    QString calendarItemIdentifier() const;
    QString calendarIdentifier() const;  // the collection; set for new events too
    const ItemLocation& location() const;
    bool isNew() const { return location().isEmpty(); }

    // Properties.
    QString title() const;      // SUMMARY; empty when absent
    QDateTime start() const;    // see the header comment
    QDateTime end() const;
    bool isAllDay() const;
    // TZID of DTSTART (or UTC); nullopt for floating times and all-day events.
    std::optional<QTimeZone> timeZone() const;
    QString locationText() const;  // LOCATION; empty when absent
    std::optional<StructuredLocation> structuredLocation() const;
    QUrl url() const;
    QString notes() const;      // DESCRIPTION; empty when absent
    EventStatus status() const;
    Availability availability() const;  // TRANSP: OPAQUE busy, TRANSPARENT free
    const std::vector<StoreParticipant>& attendees() const;
    bool hasAttendees() const { return !attendees().empty(); }
    std::optional<StoreParticipant> organizer() const;
    const std::vector<RecurrenceRule>& recurrenceRules() const;
    bool hasRecurrenceRules() const { return !recurrenceRules().empty(); }
    // The item also repeats on RDATEs (kept and expanded; not editable here).
    bool hasRecurrenceDates() const;
    // A changed occurrence of a series (an override with RECURRENCE-ID).
    bool isDetached() const;
    // Where the series placed this occurrence (RECURRENCE-ID of an override,
    // the generated start otherwise); equal to `start()` for a single event.
    QDateTime occurrenceDate() const;
    const std::vector<StoreAlarm>& alarms() const;
    // LAST-MODIFIED, else the file's modification time.
    QDateTime lastModifiedDate() const;
    QDateTime creationDate() const;  // CREATED; invalid when absent
    // The item is never written: its collection is read-only, libical
    // reported an error in its file, or its file holds other items too.
    bool isReadOnly() const;

    // Setters of the editing copy; each records its property.
    void setTitle(const QString& title);
    void setStart(const QDateTime& start);
    void setEnd(const QDateTime& end);
    void setAllDay(bool allDay);
    void setTimeZone(std::optional<QTimeZone> zone);
    void setLocationText(const QString& location);
    void setStructuredLocation(std::optional<StructuredLocation> location);
    void setUrl(const QUrl& url);
    void setNotes(const QString& notes);
    void setStatus(EventStatus status);
    void setAvailability(Availability availability);
    void setCalendarIdentifier(const QString& calendarId);  // a save moves the item
    void setRecurrenceRules(std::vector<RecurrenceRule> rules);  // empty: no repetition
    void setAlarms(std::vector<StoreAlarm> alarms);
    void addAlarm(const StoreAlarm& alarm);
    void removeAlarm(int index);  // index into alarms()

    const EventPropertySet& changedProperties() const { return changed_; }
    bool hasChanges() const { return !changed_.isEmpty(); }

    bool operator==(const StoreEvent& other) const;

    // Used by the reader and the writer of the store, not by callers.
    struct Occurrence {
        QDateTime start;
        QDateTime end;
        QDateTime occurrenceDate;
    };
    StoreEvent(std::shared_ptr<const StoreEventBody> body, Occurrence occurrence);
    // The times as held, without copying them; an invalid `occurrenceDate`
    // stands for the start.
    const Occurrence& occurrence() const { return occurrence_; }
    const StoreEventBody& body() const { return *body_; }
    const std::shared_ptr<const StoreEventBody>& sharedBody() const { return body_; }
    void clearChanges() { changed_.clear(); }

private:
    StoreEventBody& mutableBody();

    std::shared_ptr<const StoreEventBody> body_;
    Occurrence occurrence_;
    EventPropertySet changed_;
};

// The part of an event that every occurrence of one component shares.
struct StoreEventBody {
    ItemLocation location;
    QString calendarId;
    QString title;
    bool allDay = false;
    std::optional<QTimeZone> timeZone;
    QString locationText;
    std::optional<StructuredLocation> structuredLocation;
    QUrl url;
    QString notes;
    EventStatus status = EventStatus::None;
    Availability availability = Availability::Busy;
    std::vector<StoreParticipant> attendees;
    std::optional<StoreParticipant> organizer;
    std::vector<RecurrenceRule> recurrenceRules;
    bool hasRecurrenceDates = false;
    bool detached = false;
    std::vector<StoreAlarm> alarms;
    QDateTime lastModified;
    QDateTime created;
    bool readOnly = false;

    bool operator==(const StoreEventBody&) const = default;
};

size_t qHash(const StoreEvent& e, size_t seed = 0);

}  // namespace quillet::store
