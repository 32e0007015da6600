#pragma once

// What an open event editor starts from: the occurrence that was opened, its
// editable fields as loaded and the facts about the stored event that the
// editor's choices depend on. An immutable value, built once per opened
// editor; two sessions are equal when all their fields are.

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarChoice.h"
#include "calendar/EditableFields.h"
#include "platform/store/StoreTypes.h"

#include <QList>
#include <optional>

namespace quillet {

class CalendarStore;

struct EventEditSession {
    // The event's geographic place: a title and a coordinate in degrees.
    struct Place {
        QString title;
        double latitude = 0;
        double longitude = 0;

        bool operator==(const Place&) const = default;
    };

    AgendaEvent event;
    EventFields original;
    // The calendars the event may move to, in the store's order.
    QList<CalendarChoice> calendars;
    // The "show as" choices of the event's calendar, in the order busy,
    // free, tentative, unavailable; the current value is appended when the
    // calendar offers others but not it. Empty when it offers none.
    QList<store::Availability> availabilities;
    bool isRepeating = false;  // has recurrence rules, or is a detached occurrence
    bool isDetached = false;
    bool hasGuests = false;
    // The stored notes are formatted (isFormattedNotes): they are shown
    // rendered, and the editor does not offer them for editing.
    bool notesAreHTML = false;
    bool opensDetails = false;  // leaving the editor returns to the detail screen
    bool focusesTitle = false;
    // From the structured location when it carries coordinates.
    std::optional<Place> place;

    bool operator==(const EventEditSession&) const = default;

    // None when the store can no longer find the occurrence.
    static std::optional<EventEditSession> make(const AgendaEvent& event, const CalendarStore& store,
                                                bool opensDetails, bool focusesTitle);
};

}  // namespace quillet
