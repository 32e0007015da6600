#include "editing/EventEditSession.h"

#include "calendar/CalendarStore.h"
#include "platform/store/StoreEvent.h"

namespace quillet {

std::optional<EventEditSession> EventEditSession::make(const AgendaEvent& event, const CalendarStore& store,
                                                       bool opensDetails, bool focusesTitle) {
    const std::optional<store::StoreEvent> stored = store.ekEvent(event);
    if (!stored) return std::nullopt;
    EventEditSession session;
    session.event = event;
    session.opensDetails = opensDetails;
    session.focusesTitle = focusesTitle;
    session.original = EventFields::fromStore(*stored, store.calendar());
    session.isDetached = stored->isDetached();
    session.isRepeating = stored->hasRecurrenceRules() || session.isDetached;
    session.hasGuests = stored->hasAttendees();
    // An event with guests moves only among its own account's calendars.
    session.calendars = store.calendarChoices(stored->calendarIdentifier(), session.hasGuests);
    return session;
}

}  // namespace quillet
