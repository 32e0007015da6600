#pragma once

// The entries of the agenda rows' context menus, as values a view lists.

#include <QList>
#include <QString>

namespace quillet {

enum class RowMenuAction {
    divider,
    // events
    joinMeeting,
    editEvent,
    showInCalendar,
    duplicate,
    moveToCalendar,  // a submenu of calendar choices
    copyMeetingLink,
    copyEventDetails,
    deleteEvent,
    // reminders
    toggleCompletion,
    editReminder,
    showInReminders,
    copyReminderDetails,
    deleteReminder,
};

struct RowMenuEntry {
    RowMenuAction action = RowMenuAction::divider;
    QString title;  // empty for a divider
    bool isEnabled = true;
    bool isDestructive = false;

    bool isDivider() const { return action == RowMenuAction::divider; }
    static RowMenuEntry divider() { return {}; }

    bool operator==(const RowMenuEntry&) const = default;
};

}  // namespace quillet
