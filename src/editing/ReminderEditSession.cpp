#include "editing/ReminderEditSession.h"

#include "calendar/ReminderStore.h"
#include "platform/store/StoreReminder.h"

namespace quillet {

std::optional<ReminderEditSession> ReminderEditSession::make(const AgendaReminder& reminder,
                                                             const ReminderStore& store, bool focusesTitle,
                                                             const QDateTime& now) {
    const std::optional<store::StoreReminder> stored = store.editableReminder(reminder.id);
    if (!stored) return std::nullopt;
    ReminderEditSession session;
    session.reminder = reminder;
    session.focusesTitle = focusesTitle;
    session.original = ReminderFields::fromStore(*stored, store.calendar().gregorian(), now);
    return session;
}

}  // namespace quillet
