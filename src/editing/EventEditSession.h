#pragma once

// What an open event editor starts from: the occurrence that was opened, its
// editable fields as loaded and the facts about the stored event that the
// editor's choices depend on. An immutable value, built once per opened
// editor; two sessions are equal when all their fields are.

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarChoice.h"
#include "calendar/EditableFields.h"

#include <QList>
#include <optional>

namespace quillet {

class CalendarStore;

struct EventEditSession {
    AgendaEvent event;
    EventFields original;
    // The calendars the event may move to, in the store's order.
    QList<CalendarChoice> calendars;
    bool isRepeating = false;  // has recurrence rules, or is a detached occurrence
    bool isDetached = false;
    bool hasGuests = false;
    bool opensDetails = false;  // leaving the editor returns to the detail screen
    bool focusesTitle = false;

    bool operator==(const EventEditSession&) const = default;

    // None when the store can no longer find the occurrence.
    static std::optional<EventEditSession> make(const AgendaEvent& event, const CalendarStore& store,
                                                bool opensDetails, bool focusesTitle);
};

}  // namespace quillet
