/*
 * Turns a stored reminder into an agenda snapshot, with the due moment settled first because a
 * reminder without one yields nothing, and hashes such snapshots by value.
 */
#include "calendar/AgendaReminder.h"

#include "calendar/DisplayTitle.h"
#include "calendar/ReminderFields.h"
#include "calendar/ValueHash.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreTypes.h"

namespace quillet {

std::optional<AgendaReminder> AgendaReminder::fromStore(const store::StoreReminder& reminder,
                                                        const store::StoreCalendar& list,
                                                        const format::CalendarContext& calendar) {
    const std::optional<store::DateComponents>& components = reminder.dueDateComponents();
    // Due dates are stored as Gregorian components, whatever calendar the
    // user reads them in.
    const std::optional<QDateTime> due = dueDate(components, calendar.gregorian());
    if (!due) {
        return std::nullopt;
    }

    AgendaReminder agenda;
    agenda.id = reminder.calendarItemIdentifier();
    // Only an empty title is replaced; one made of spaces stays as it is.
    agenda.title = reminder.title().isEmpty() ? QStringLiteral("New Reminder") : reminder.title();
    agenda.due = *due;
    // Reading the components unchecked relies on dueDate() giving none when they are missing,
    // which has already returned above.
    agenda.hasDueTime = components->hasTime();
    agenda.listTitle = displayTitle(list);
    agenda.color = list.color;
    return agenda;
}

size_t qHash(const AgendaReminder& r, size_t seed) {
    // Covers every field that equality compares.
    return qHashMulti(seed, r.id, r.title, r.due, r.hasDueTime, r.listTitle, colorHashKey(r.color));
}

}  // namespace quillet
