#pragma once

// What an open reminder editor starts from: the reminder that was opened,
// its editable fields as loaded, the lists it may move to and the calendar
// its due date is read and written in. Equal when all fields are.

#include "calendar/AgendaReminder.h"
#include "calendar/CalendarChoice.h"
#include "calendar/ReminderFields.h"
#include "platform/format/CalendarContext.h"

#include <QList>

#include <QDateTime>
#include <optional>

namespace quillet {

class ReminderStore;

struct ReminderEditSession {
    AgendaReminder reminder;
    ReminderFields original;
    // The writable reminder lists, in the store's order.
    QList<CalendarChoice> lists;
    // The store's Gregorian calendar in the user's current zone.
    format::CalendarContext calendar;
    bool focusesTitle = false;

    bool operator==(const ReminderEditSession&) const = default;

    // None when the reminder is gone or cannot be changed. `now` suggests a
    // due time for an undated reminder.
    static std::optional<ReminderEditSession> make(const AgendaReminder& reminder, const ReminderStore& store,
                                                   bool focusesTitle, const QDateTime& now);
};

}  // namespace quillet
