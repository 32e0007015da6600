/*
 * Works out the texts, spacing and menu of a reminder's row from its arguments, keeping no state.
 * isDueBeforeDay() is the shared test: a reminder due before the section's day loses its time text
 * and gets its due date in the subtitle instead. accessibilityLabel() combines those same two
 * results with the title, so spoken and shown texts agree.
 */
#include "agenda/ReminderRowTexts.h"

#include "agenda/AgendaTexts.h"
#include "platform/format/DateFormatter.h"

#include <QStringList>

namespace quillet::ReminderRow {

bool isOverdue(const AgendaReminder& reminder, bool isCompleted, const QDateTime& now,
               const format::CalendarContext& calendar) {
    if (isCompleted) return false;
    // A timed reminder turns overdue right after its due moment. One without a time, due on the
    // 5th, is still not overdue at 15:00 that day and becomes so when the 6th starts.
    if (reminder.hasDueTime) return reminder.due < now;
    return reminder.due < calendar.startOfDay(now);
}

std::pair<qint64, qint64> clockSpan(const AgendaReminder& reminder) {
    // The span covers both moments at which isOverdue() can change: the due time itself, or the
    // start of the next day, which can be 25 hours away when clocks go back.
    constexpr qint64 kDayAndMarginMSecs = 26LL * 3600 * 1000;
    const qint64 due = reminder.due.toMSecsSinceEpoch();
    return {due, due + kDayAndMarginMSecs};
}

bool isDueBeforeDay(const AgendaReminder& reminder, const QDateTime& day) { return reminder.due < day; }

std::optional<QString> timeText(const AgendaReminder& reminder, const QDateTime& day,
                                const format::CalendarContext& calendar) {
    if (!reminder.hasDueTime || isDueBeforeDay(reminder, day)) return std::nullopt;
    return AgendaTexts::timeOfDay(reminder.due, calendar);
}

QString subtitle(const AgendaReminder& reminder, const QDateTime& day, const format::CalendarContext& calendar) {
    if (!isDueBeforeDay(reminder, day)) return reminder.listTitle;
    // The year is compared with the section's day, not with the present: due 30 December, seen
    // under 2 January, takes the form with the year and without the weekday.
    const bool sameYear = calendar.isSame(format::Unit::Year, reminder.due, day);
    const QString date =
        format::formatDate(reminder.due, sameYear ? QStringLiteral("EEEdMMM") : QStringLiteral("yMMMd"), calendar);
    return QStringLiteral("Due ") + date + AgendaTexts::middleDot() + reminder.listTitle;
}

bool isSubtitleRed(const AgendaReminder& reminder, bool isOverdue, const QDateTime& day) {
    // Both conditions are needed: a reminder that became overdue earlier on the section's own day
    // shows only its list title, which stays uncoloured.
    return isOverdue && isDueBeforeDay(reminder, day);
}

double stackSpacing(bool showsTime) { return showsTime ? 5 : 8; }

double leadingPadding(bool showsTime) { return showsTime ? 0 : 4; }

QString completionSymbol(bool isCompleted) {
    return isCompleted ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
}

QString completionHelpText(bool isCompleted) {
    return isCompleted ? AgendaTexts::tr("Mark as not completed") : AgendaTexts::tr("Mark as completed");
}

QString accessibilityValue(bool isCompleted) { return isCompleted ? AgendaTexts::tr("Completed") : QString(); }

QString accessibilityHint(bool isCompleted) {
    return isCompleted ? AgendaTexts::tr("Marks as not completed") : AgendaTexts::tr("Marks as completed");
}

QString accessibilityLabel(const AgendaReminder& reminder, const QDateTime& day,
                           const format::CalendarContext& calendar) {
    QStringList parts;
    if (std::optional<QString> time = timeText(reminder, day, calendar)) parts.append(*time);
    parts.append(reminder.title);
    const QString second = subtitle(reminder, day, calendar);
    // An empty list title would otherwise leave a trailing comma in the label.
    if (!second.isEmpty()) parts.append(second);
    return parts.join(QStringLiteral(", "));
}

QList<RowMenuEntry> contextMenu(bool isCompleted) {
    using A = RowMenuAction;
    // The first entry carries the same action in both states and only its wording changes, so
    // whoever handles it must toggle the current state.
    return {
        {A::toggleCompletion,
         isCompleted ? AgendaTexts::tr("Mark as Not Completed") : AgendaTexts::tr("Mark as Completed")},
        {A::editReminder, AgendaTexts::tr("Edit Reminder")},
        {A::showInReminders, AgendaTexts::tr("Show in Reminders")},
        RowMenuEntry::divider(),
        {A::copyReminderDetails, AgendaTexts::tr("Copy Reminder Details")},
        RowMenuEntry::divider(),
        {A::deleteReminder, AgendaTexts::tr("Delete Reminder"), true, true},
    };
}

}  // namespace quillet::ReminderRow
