// The agenda's days and the one order of its rows.

#include "app/model/AppModel.h"

#include "agenda/DaySectionLayout.h"
#include "calendar/AgendaDays.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/ReminderStore.h"

namespace quillet {

// Serves the cached days while the inputs are the same as at the last build, and rebuilds them
// otherwise. The reference points at the member agendaMemo_, so a later call may change what it
// shows; agendaDays() hands out a copy instead.
const AppModel::AgendaDaysMemo& AppModel::agendaMemo() const {
    const format::CalendarContext cal = calendar();
    // The model's own "now": past midnight but before the clock's next tick
    // the agenda still shows the previous day as today.
    const QDateTime today = cal.startOfDay(now_);
    const EventsByDay& events = store_->feed().eventsByDay();
    const RemindersByDay& reminders = store_->reminders().remindersByDay();
    AgendaDaysMemo& memo = agendaMemo_;
    // The two maps are compared by shared storage, not by content, so this stays cheap however
    // many events are loaded. A reloaded map with equal content still causes a rebuild.
    if (memo.calendar && *memo.calendar == cal && memo.today == today && memo.selectedDate == selectedDate_ &&
        memo.pickedDay == pickedDay_ && memo.showsOverdueReminders == showsOverdueReminders_ &&
        memo.range == store_->loadedRange() && memo.events.isSharedWith(events) &&
        memo.reminders.isSharedWith(reminders)) {
        return memo;
    }

    QList<QDateTime> extra{today, selectedDate_};
    if (pickedDay_) extra << *pickedDay_;
    // The memo still holds the previous events and days here and both are passed in, so it must
    // not be overwritten before this call returns.
    QList<AgendaDay> days = quillet::agendaDays(events, reminders, store_->loadedRange(), extra, cal, memo.events,
                                                memo.days);
    for (AgendaDay& day : days) {
        if (day.date != today) continue;
        int overdue = 0;
        // Overdue means due before the start of today: a reminder due at 09:00 today is not
        // counted at 15:00.
        for (const AgendaReminder& reminder : day.reminders)
            if (reminder.due < today) ++overdue;
        if (overdue < kOverdueGroupMinimum) break;
        // Counted before the removal below, so a collapsed group still reports its full number.
        day.overdueCount = overdue;
        day.isOverdueCollapsed = !showsOverdueReminders_;
        if (!showsOverdueReminders_)
            day.reminders.removeIf([&](const AgendaReminder& reminder) { return reminder.due < today; });
        break;
    }
    // The two trailing nullopts drop the cached highlight lookup, which was made against the old
    // days.
    memo = AgendaDaysMemo{today,  selectedDate_,           pickedDay_, showsOverdueReminders_, store_->loadedRange(),
                          cal,    events,                  reminders,  std::move(days),        std::nullopt,
                          std::nullopt};
    return memo;
}

QList<AgendaDay> AppModel::agendaDays() const { return agendaMemo().days; }

QStringList AppModel::rowIDs(const AgendaDay& day) { return DaySection::itemIDs(day); }

std::optional<QString> AppModel::highlightedRowID() const {
    return highlightedRowDay() ? highlightedEventID_ : std::nullopt;
}

std::optional<QDateTime> AppModel::highlightedRowDay() const {
    if (!highlightedEventID_) return std::nullopt;
    const AgendaDaysMemo& memo = agendaMemo();
    // A failed search is cached too, as an empty day for the asked id.
    if (memo.highlightAsked != highlightedEventID_) {
        // The row on the selected day when the item is listed there (an
        // event over several days has a row on each), else its first row.
        const QDateTime selected = calendar().startOfDay(selectedDate_);
        std::optional<QDateTime> found;
        for (const AgendaDay& day : memo.days) {
            if (!DaySection::hasItem(day, *highlightedEventID_)) continue;
            if (day.date == selected) {
                found = day.date;
                break;
            }
            // For an event from Monday to Wednesday, a selected Tuesday gives Tuesday, while a
            // selected Friday gives Monday.
            if (!found) found = day.date;
        }
        agendaMemo_.highlightAsked = highlightedEventID_;
        agendaMemo_.highlightDay = found;
    }
    return memo.highlightDay;
}

}  // namespace quillet
