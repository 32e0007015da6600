#pragma once

// Writing the properties of store values onto iCalendar components.
//
// Each function writes one property (or the few lines that together make
// it) and leaves every other line of the component as it is. A property set
// to its empty value removes its lines; an existing line that is rewritten
// keeps its parameters except the ones the property itself is about (VALUE
// and TZID of a time, PARTSTAT of an attendee, ...).

#include <QDateTime>

#include "platform/store/IcsDocument.h"
#include "platform/store/IcsTime.h"
#include "platform/store/StoreTypes.h"

namespace quillet::store {

// What a write needs besides the component: the zones of the file, its
// VCALENDAR (where new VTIMEZONEs go) and the moment of the write.
struct WriteContext {
    ZoneResolver& zones;
    IcsComponent& calendar;
    QDateTime now;  // UTC
};

// The product identifier of files we create.
inline constexpr const char* kProductId = "-//Fernhollow//Quillet//EN";

// DTSTAMP and LAST-MODIFIED of a component we changed.
void stampModified(IcsComponent& component, const QDateTime& now);

// Every event property that a new event gets written.
EventPropertySet allEventProperties();
ReminderPropertySet allReminderProperties();

// Writes the recorded properties of `event` onto `vevent`. The calendar is
// not a property of the file (moving is the caller's), and recurrence rules
// are written as RRULE lines only (what else goes with them is the series
// logic's). Times: when neither the all-day flag nor the zone changed, a
// timed event keeps the form its DTSTART has in the file.
void writeEventProperties(IcsComponent& vevent, const StoreEvent& event, const EventPropertySet& properties,
                          WriteContext& ctx);

// DTSTART and DTEND of `event` (DURATION goes): an all-day event as dates,
// DTEND the day after its last day; a timed one in `form`.
void writeEventTimes(IcsComponent& vevent, const StoreEvent& event, const TimeForm& form, WriteContext& ctx);

// The form the times of `event` are written in on `vevent` (see above).
TimeForm eventTimeForm(const IcsComponent& vevent, const StoreEvent& event, const EventPropertySet& properties,
                       WriteContext& ctx);

// Makes the VALARMs of `component` those of `alarms`: a VALARM that matches
// an alarm (its own, by `sourceIndex`, or one with the same trigger) stays as
// it is; one whose trigger the caller changed gets only its TRIGGER
// rewritten; the others go, except VALARMs whose trigger cannot be read,
// which are never removed. New alarms are added after the last VALARM.
void writeAlarms(IcsComponent& component, const std::vector<StoreAlarm>& alarms, const QString& description,
                 WriteContext& ctx);

// The recorded properties of a reminder onto `vtodo` (the list is the
// caller's, as for events). Completion writes STATUS, COMPLETED and
// PERCENT-COMPLETE together; DTSTART is kept in the value type of DUE.
void writeReminderProperties(IcsComponent& vtodo, const StoreReminder& reminder,
                             const ReminderPropertySet& properties, WriteContext& ctx);

// A DUE or DTSTART line for date components.
void assignComponents(ContentLine& line, const DateComponents& components, WriteContext& ctx);

// Seconds of an iCalendar duration ("-PT15M"); nullopt when it is none.
std::optional<qint64> parseDuration(const QByteArray& text);
QByteArray formatDuration(qint64 seconds);

}  // namespace quillet::store
