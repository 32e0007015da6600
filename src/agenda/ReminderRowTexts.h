#pragma once

// What a reminder row shows: whether the reminder is overdue, its time
// column, its second line, the completion circle's texts, its context menu
// and its accessibility texts.

#include "agenda/RowMenu.h"
#include "calendar/AgendaReminder.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace quillet::ReminderRow {

// Not completed, and due before `now` (with a due time) or before the day
// that holds `now` (without one). A reminder due exactly now is not overdue.
bool isOverdue(const AgendaReminder& reminder, bool isCompleted, const QDateTime& now,
               const format::CalendarContext& calendar);

// The moments, in milliseconds since the epoch, between which isOverdue
// can turn: it is the same for every `now` before the first and for every
// `now` at or after the second (the due moment, and a day and two hours
// after it, past the start of the next day however long the day is).
std::pair<qint64, qint64> clockSpan(const AgendaReminder& reminder);

// The due time ("9:05 AM"); none without a due time and none when the
// reminder is due before `day` (the start of the section's day).
std::optional<QString> timeText(const AgendaReminder& reminder, const QDateTime& day,
                                const format::CalendarContext& calendar);

// The list's title; for a reminder due before `day`, "Due " with the due
// date, " · " and the list's title. The date is "Wed, Mar 4" in the year of
// `day` and "Dec 30, 2025" in another year.
QString subtitle(const AgendaReminder& reminder, const QDateTime& day, const format::CalendarContext& calendar);

// The reminder is due before the section's day (gathered under today).
bool isDueBeforeDay(const AgendaReminder& reminder, const QDateTime& day);
// The second line is red: overdue and due before the section's day.
bool isSubtitleRed(const AgendaReminder& reminder, bool isOverdue, const QDateTime& day);

// Layout that depends on the time column: 5 points between the elements and
// no leading padding with it, 8 and 4 without it.
double stackSpacing(bool showsTime);
double leadingPadding(bool showsTime);

// The completion circle's symbol: "largecircle.fill.circle" or "circle".
QString completionSymbol(bool isCompleted);
// Its hover help: "Mark as not completed" or "Mark as completed".
QString completionHelpText(bool isCompleted);

// The row's accessibility value ("Completed" or empty) and hint ("Marks as
// not completed" or "Marks as completed").
QString accessibilityValue(bool isCompleted);
QString accessibilityHint(bool isCompleted);
// The row's spoken label: the time (when shown), the title and the second
// line, joined with ", ".
QString accessibilityLabel(const AgendaReminder& reminder, const QDateTime& day,
                           const format::CalendarContext& calendar);

// Always the same seven entries: "Mark as Completed" (or "Mark as Not
// Completed"), "Edit Reminder", "Show in Reminders", a divider, "Copy
// Reminder Details", a divider, "Delete Reminder" (destructive).
QList<RowMenuEntry> contextMenu(bool isCompleted);

}  // namespace quillet::ReminderRow
