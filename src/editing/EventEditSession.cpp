/*
 * Builds an editor's starting values by looking the opened occurrence up in the store again, so
 * the fields come from what is stored now and not from the event passed in. When the lookup fails,
 * no session is made. The rest derives the choices and flags from that one stored event and its
 * calendar.
 */
#include "editing/EventEditSession.h"

#include "calendar/CalendarStore.h"
#include "editing/NotesText.h"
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
    // A detached occurrence counts as repeating even if it has no recurrence rules of its own.
    session.isRepeating = stored->hasRecurrenceRules() || session.isDetached;
    session.hasGuests = stored->hasAttendees();
    // An event with guests moves only among its own account's calendars.
    session.calendars = store.calendarChoices(stored->calendarIdentifier(), session.hasGuests);
    session.notesAreHTML = !stored->notes().isEmpty() && isFormattedNotes(stored->notes());
    if (const std::optional<store::StructuredLocation> where = stored->structuredLocation(); where && where->geo) {
        // Coordinates alone make a place; if it has no title, the event's location text names it.
        const QString title = !where->title.isEmpty() ? where->title : stored->locationText();
        session.place = Place{title, where->geo->latitude, where->geo->longitude};
    }
    // If the calendar cannot be found, the list stays empty, as for a calendar that offers no
    // choices.
    if (const std::optional<store::StoreCalendar> calendar = store.eventStore().calendar(stored->calendarIdentifier()))
        session.availabilities = quillet::availabilities(*calendar);
    // The picker always holds the current value.
    if (!session.availabilities.isEmpty() && !session.availabilities.contains(session.original.availability))
        session.availabilities.append(session.original.availability);
    return session;
}

}  // namespace quillet
