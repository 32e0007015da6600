/*
 * Works out an event's menu in two stages: state reads the event and the store into plain values,
 * and entries turns those values into rows without touching either. The submenu's contents are
 * built separately by moveMenu from a list of choices.
 */
#include "agenda/EventContextMenu.h"

#include "agenda/AgendaTexts.h"
#include "calendar/CalendarStore.h"

namespace quillet::EventContextMenu {

bool movesWithinAccountOnly(const AgendaEvent& event) { return !event.attendees().isEmpty(); }

QList<CalendarChoice> moveChoices(const AgendaEvent& event, const CalendarStore& store) {
    if (!event.canEdit()) return {};
    // The second argument narrows the choices to the account when the event has guests.
    return store.calendarChoices(event.calendarID(), movesWithinAccountOnly(event));
}

EventMenuState state(const AgendaEvent& event, const CalendarStore& store, bool isSaving) {
    return EventMenuState{
        .hasLink = event.meetingLink().has_value(),
        .canEdit = event.canEdit(),
        .isWritable = store.isWritable(event.calendarID()),
        .choiceCount = moveChoices(event, store).size(),
        .isSaving = isSaving,
    };
}

QList<RowMenuEntry> entries(const EventMenuState& state) {
    using A = RowMenuAction;
    const bool showsDuplicate = state.isWritable;
    // The event's own calendar is among the choices, so a single one would leave nowhere to move
    // to. An event that cannot be edited has 0 choices and gets no submenu.
    const bool showsMove = state.choiceCount >= 2;
    QList<RowMenuEntry> menu;
    if (state.hasLink) menu.append({A::joinMeeting, AgendaTexts::tr("Join Meeting")});
    if (state.canEdit) menu.append({A::editEvent, AgendaTexts::tr("Edit Event")});
    menu.append({A::showInCalendar, AgendaTexts::tr("Show in Calendar")});
    // One divider serves both entries and is skipped when neither follows, which keeps two
    // dividers from meeting.
    if (showsDuplicate || showsMove) menu.append(RowMenuEntry::divider());
    if (showsDuplicate) menu.append({A::duplicate, AgendaTexts::tr("Duplicate")});
    if (showsMove) menu.append({A::moveToCalendar, AgendaTexts::tr("Move to Calendar"), !state.isSaving});
    menu.append(RowMenuEntry::divider());
    if (state.hasLink) menu.append({A::copyMeetingLink, AgendaTexts::tr("Copy Meeting Link")});
    menu.append({A::copyEventDetails, AgendaTexts::tr("Copy Event Details")});
    if (state.canEdit) {
        menu.append(RowMenuEntry::divider());
        // The two flags mark the entry as enabled and destructive.
        menu.append({A::deleteEvent, AgendaTexts::tr("Delete Event"), true, true});
    }
    return menu;
}

MoveToCalendarMenu moveMenu(const AgendaEvent& event, const QList<CalendarChoice>& choices, bool isSaving) {
    return MoveToCalendarMenu{AgendaTexts::tr("Move to Calendar"), event.calendarID(), groupedByAccount(choices),
                              !isSaving};
}

}  // namespace quillet::EventContextMenu
