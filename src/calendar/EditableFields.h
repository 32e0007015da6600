#pragma once

// The editable side of events: the values an event editor changes, how they
// are read off a store event and written back onto one as a minimal diff,
// the errors editors show, and the small text and alert helpers that the
// editors and the stores share. Main thread only.
//
// Reading (`EventFields::fromStore`) and writing (`EventFields::apply`) are
// pure: nothing is saved here. The caller saves the changed event with the
// same span it passed to `apply`.

#include "calendar/Repetition.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// An error whose description an editor shows inline.
struct EditError {
    std::optional<QString> errorDescription;

    bool operator==(const EditError&) const = default;

    // "It has been deleted or changed elsewhere."
    static EditError deletedOrChangedElsewhere();
    // "Other changes arrived while saving. Try again."
    static EditError otherChangesArrived();
    // "Its last occurrence couldn’t be found. Change the repeat in Calendar."
    static EditError lastOccurrenceNotFound();
};

// The calendar or reminder list chosen for a write is gone or does not
// accept changes.
struct DestinationError {
    // "The chosen calendar or list is no longer available."
    QString errorDescription() const;
    bool operator==(const DestinationError&) const = default;
};

// The caller cancelled the operation before anything was written. It has no
// description: callers do not show it.
struct CancellationError {
    bool operator==(const CancellationError&) const = default;
};

// What a write of events or reminders can fail with: one of the errors
// above, or the store's own error, passed through unchanged.
using CalendarError = std::variant<EditError, DestinationError, store::StoreError, CancellationError>;

// The sentence a user is shown for the error; empty for a cancellation.
QString errorDescription(const CalendarError& error);

template <typename T>
using CalendarResult = store::Expected<T, CalendarError>;

// A failed CalendarResult of any type.
inline store::Unexpected<CalendarError> failure(CalendarError error) {
    return store::Unexpected<CalendarError>(std::move(error));
}

// What the event editor lets a user change. Equality compares every field;
// the editor uses it to tell whether anything changed.
struct EventFields {
    // The end of a counted series, carried through a save of future events.
    struct SeriesEnd {
        QDateTime last;  // the series' last occurrence date, as searched
        QDateTime slot;  // the occurrence date, before the edit, of the edited occurrence

        bool operator==(const SeriesEnd&) const = default;
    };

    QString title;     // empty when the event has none
    QString location;  // empty when none
    bool isAllDay = false;
    QDateTime start;
    // A timed event's end. For an all-day event the start of the last day it
    // covers (the inclusive last day, not the exclusive end).
    QDateTime end;
    QString calendarID;
    // Offsets in seconds of the relative alarms, negative before the start,
    // in the event's order. Alarms at a date, at a place, or relative to the
    // event's end are not listed (and are kept as they are by `apply`).
    QList<double> alerts;
    store::Availability availability = store::Availability::Busy;
    Repetition repetition = Repetition::never;
    // The URL as text: the event's URL fully encoded, empty when none; after
    // editing, whatever the user typed.
    QString url;
    QString notes;  // empty when none

    bool operator==(const EventFields&) const = default;

    // The fields of a store event. `calendar` (the user's) finds the start
    // of an all-day event's last day and classifies the repetition.
    static EventFields fromStore(const store::StoreEvent& event, const format::CalendarContext& calendar);

    // Writes onto `event` what differs between these (edited) fields and
    // `original`, in this order: title, location (a changed text drops the
    // structured location and its coordinates), all-day and times,
    // calendar, alerts, availability, repetition, URL, notes. A calendar
    // that is not among `calendars` (the writable ones) fails with
    // DestinationError; what was written before stays on `event`, nothing
    // after it is written. Repetition is never touched on a changed
    // occurrence of a series. `seriesEnd` (from a series-end search) turns a
    // counted end into one on a date when future events move to another
    // day. `calendar` is the user's calendar, for day arithmetic. Nothing is
    // saved: the caller saves `event` with `span`.
    store::Expected<void, DestinationError> apply(store::StoreEvent& event, const EventFields& original,
                                                  const QList<store::StoreCalendar>& calendars, store::Span span,
                                                  const std::optional<SeriesEnd>& seriesEnd,
                                                  const format::CalendarContext& calendar) const;
};

size_t qHash(const EventFields& fields, size_t seed = 0);
size_t qHash(const EventFields::SeriesEnd& end, size_t seed = 0);

// None when the text is empty or only white space and line breaks; the text
// itself, untrimmed, otherwise.
std::optional<QString> nilIfBlank(const QString& text);

// The URL a user typed: trimmed of spaces and tabs; kept as typed when it
// holds "://" or starts with "mailto:", "tel:" or "facetime:" (in any case);
// otherwise behind "https://". None for blank text and for text that is no
// valid URL.
std::optional<QUrl> eventURL(const QString& text);

// The availabilities a calendar offers, in the order busy, free, tentative,
// unavailable.
QList<store::Availability> availabilities(const store::StoreCalendar& calendar);

// The alert choices in seconds: for timed events at the start and 5, 10, 15,
// 30 minutes, 1, 2 hours, 1 and 2 days before; for all-day events 09:00 on
// the day, the day before, two days before and one week before.
QList<double> alertPresets(bool isAllDay);

// The menu text of an alert: the 09:00 choices of all-day events by name,
// "At time of event", else the length in days, hours and minutes (at most
// two units, in the user's locale, or in `localeId` when given) with
// " before" or " after".
QString alertLabel(double offset, bool isAllDay, const QString& localeId = {});

}  // namespace quillet
