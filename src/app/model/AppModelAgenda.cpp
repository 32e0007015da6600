// The agenda's days and the one order of its rows.

#include "app/model/AppModel.h"

#include "agenda/DaySectionLayout.h"
#include "calendar/CalendarStore.h"

namespace quillet {

QList<AgendaDay> AppModel::agendaDays() const {
    const format::CalendarContext cal = calendar();
    // The model's own "now": past midnight but before the clock's next tick
    // the agenda still shows the previous day as today.
    const QDateTime today = cal.startOfDay(now_);
    QList<QDateTime> extra{today, selectedDate_};
    if (pickedDay_) extra << *pickedDay_;

    QList<AgendaDay> days = store_->days(store_->loadedRange(), extra, true);
    for (AgendaDay& day : days) {
        if (day.date != today) continue;
        int overdue = 0;
        for (const AgendaReminder& reminder : day.reminders)
            if (reminder.due < today) ++overdue;
        if (overdue < kOverdueGroupMinimum) return days;
        day.overdueCount = overdue;
        day.isOverdueCollapsed = !showsOverdueReminders_;
        if (!showsOverdueReminders_)
            day.reminders.removeIf([&](const AgendaReminder& reminder) { return reminder.due < today; });
        return days;
    }
    return days;
}

QStringList AppModel::rowIDs(const AgendaDay& day) { return DaySection::itemIDs(day); }

std::optional<QString> AppModel::highlightedRowID() const {
    return highlightedRowDay() ? highlightedEventID_ : std::nullopt;
}

std::optional<QDateTime> AppModel::highlightedRowDay() const {
    if (!highlightedEventID_) return std::nullopt;
    const QDateTime selected = calendar().startOfDay(selectedDate_);
    std::optional<QDateTime> first;
    for (const AgendaDay& day : agendaDays()) {
        if (!rowIDs(day).contains(*highlightedEventID_)) continue;
        if (day.date == selected) return day.date;
        if (!first) first = day.date;
    }
    return first;
}

}  // namespace quillet
