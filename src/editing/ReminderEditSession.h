#pragma once

// What an open reminder editor starts from: the reminder that was opened and
// its editable fields as loaded. Equal when all fields are.

#include "calendar/AgendaReminder.h"
#include "calendar/ReminderFields.h"

#include <QDateTime>
#include <optional>

namespace quillet {

class ReminderStore;

struct ReminderEditSession {
    AgendaReminder reminder;
    ReminderFields original;
    bool focusesTitle = false;

    bool operator==(const ReminderEditSession&) const = default;

    // None when the reminder is gone or cannot be changed. `now` suggests a
    // due time for an undated reminder.
    static std::optional<ReminderEditSession> make(const AgendaReminder& reminder, const ReminderStore& store,
                                                   bool focusesTitle, const QDateTime& now);
};

}  // namespace quillet
