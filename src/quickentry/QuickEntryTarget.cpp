/*
 * Works out where a new item goes, and which entry stands for that place, from the model alone,
 * keeping no state of its own. `identifier` settles on an id, and `selected` then looks that id up
 * among entries built afresh from the writable calendars and lists. An id can therefore exist
 * without an entry to show for it.
 */
#include "quickentry/QuickEntryTarget.h"

#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet::QuickEntryTarget {

namespace {

QList<CalendarChoice> entries(const QList<store::StoreCalendar>& calendars) {
    QList<CalendarChoice> out;
    out.reserve(calendars.size());
    for (const store::StoreCalendar& calendar : calendars) out.append(CalendarChoice::fromStore(calendar));
    return out;
}

std::optional<CalendarChoice> withID(const QList<CalendarChoice>& choices, const QString& id) {
    for (const CalendarChoice& choice : choices) {
        if (choice.id == id) return choice;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> identifier(const QuickEntryModel& model) {
    if (model.calendarOverrideID()) return model.calendarOverrideID();
    // With a draft the answer is final: an empty result is returned as it is, and the default
    // calendar below is not tried.
    if (model.draft()) return model.targetCalendarID(*model.draft(), std::nullopt);
    if (const std::optional<store::StoreCalendar> calendar = model.store().defaultCalendar()) {
        return calendar->identifier;
    }
    return std::nullopt;
}

QList<CalendarChoice> calendarEntries(const QuickEntryModel& model) {
    return entries(model.store().writableCalendars());
}

QList<CalendarChoice> listEntries(const QuickEntryModel& model) {
    return entries(model.store().reminders().writableLists());
}

std::optional<CalendarChoice> selected(const QuickEntryModel& model) {
    const std::optional<QString> id = identifier(model);
    if (!id) return std::nullopt;
    // The reminder lists are built only when no calendar has the id.
    if (std::optional<CalendarChoice> calendar = withID(calendarEntries(model), *id)) return calendar;
    return withID(listEntries(model), *id);
}

}  // namespace quillet::QuickEntryTarget
