#pragma once

// The context menu of an event row: which entries it holds for an event,
// and the "Move to Calendar" submenu with its calendars grouped by account.
// Entries that do not apply are left out, never disabled; only the submenu
// is disabled, while a save or move runs.

#include "agenda/RowMenu.h"
#include "calendar/AgendaEvent.h"
#include "calendar/CalendarChoice.h"
#include "editing/CalendarChoiceSections.h"

#include <QList>
#include <QString>

namespace quillet {

class CalendarStore;

// What decides the menu's entries.
struct EventMenuState {
    bool hasLink = false;     // the event has a meeting link
    bool canEdit = false;     // the event's `canEdit`
    bool isWritable = false;  // the event's calendar is one of the writable ones
    qsizetype choiceCount = 0;  // calendars the event may move to (its own included)
    bool isSaving = false;      // a save or move is running

    bool operator==(const EventMenuState&) const = default;
};

// The submenu: its calendars by account, the event's own calendar checked.
struct MoveToCalendarMenu {
    QString title;       // "Move to Calendar"
    QString selectedID;  // the event's calendar
    QList<CalendarChoiceSection> sections;
    bool isEnabled = true;

    bool operator==(const MoveToCalendarMenu&) const = default;
};

namespace EventContextMenu {

// Calendars an event may move to: none unless it can be edited; with guests
// only those of its own account.
QList<CalendarChoice> moveChoices(const AgendaEvent& event, const CalendarStore& store);
// The choices are limited to the event's account: it has at least one guest.
bool movesWithinAccountOnly(const AgendaEvent& event);

EventMenuState state(const AgendaEvent& event, const CalendarStore& store, bool isSaving);

// In order, each when it applies: "Join Meeting" (a link), "Edit Event"
// (editable), "Show in Calendar" (always), a divider (before "Duplicate" or
// the submenu), "Duplicate" (writable calendar), "Move to Calendar" (two
// choices or more; disabled while saving), a divider (always), "Copy Meeting
// Link" (a link), "Copy Event Details" (always), a divider and "Delete
// Event", destructive (editable).
QList<RowMenuEntry> entries(const EventMenuState& state);

MoveToCalendarMenu moveMenu(const AgendaEvent& event, const QList<CalendarChoice>& choices, bool isSaving);

}  // namespace EventContextMenu

}  // namespace quillet
