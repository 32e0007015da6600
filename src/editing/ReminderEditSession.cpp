/*
 * Gathers what an edit of one reminder starts from: its stored state as fields, and the writable
 * lists as choices.
 */
#include "editing/ReminderEditSession.h"

#include "calendar/ReminderStore.h"
#include "platform/store/StoreReminder.h"

namespace quillet {

std::optional<ReminderEditSession> ReminderEditSession::make(const AgendaReminder& reminder,
                                                             const ReminderStore& store, bool focusesTitle,
                                                             const QDateTime& now) {
    const std::optional<store::StoreReminder> stored = store.editableReminder(reminder.id);
    // Callers must handle an empty result: without an editable stored reminder no session is
    // built.
    if (!stored) return std::nullopt;
    ReminderEditSession session;
    session.reminder = reminder;
    session.focusesTitle = focusesTitle;
    session.calendar = store.calendar().gregorian();
    // Reads session.calendar, so the calendar has to be assigned first.
    session.original = ReminderFields::fromStore(*stored, session.calendar, now);
    for (const store::StoreCalendar& list : store.writableLists()) {
        CalendarChoice choice = CalendarChoice::fromStore(list);
        // fromRgba() yields a valid colour, so each choice appended has one.
        if (!choice.color.isValid()) choice.color = QColor::fromRgba(store::kDefaultCollectionColor);
        session.lists.append(std::move(choice));
    }
    return session;
}

}  // namespace quillet
