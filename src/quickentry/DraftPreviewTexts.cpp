/*
 * Builds the strings of the draft preview from an event draft, a reminder flag and a calendar
 * context. The date line is chosen by a chain of early returns, reminders first, then all-day
 * events, then timed ones, so each case relies on the earlier ones having been ruled out. The
 * accessible name takes the finished date and alert texts as input, which keeps the spoken wording
 * equal to the strings passed in.
 */
#include "quickentry/DraftPreviewTexts.h"

#include <QCoreApplication>
#include <QStringList>

#include "platform/format/DateFormatter.h"
#include "platform/format/DateIntervalFormatter.h"

namespace quillet::DraftPreviewTexts {

namespace {

const QString kDaySkeleton = QStringLiteral("EEEdMMM");
const QString kTimeSkeleton = QStringLiteral("jm");

QString tr(const char* source) { return QCoreApplication::translate("DraftPreview", source); }

bool sameDay(const QDateTime& a, const QDateTime& b, const format::CalendarContext& calendar) {
    return calendar.startOfDay(a) == calendar.startOfDay(b);
}

}  // namespace

QString dateText(const EventDraft& draft, bool isReminder, const format::CalendarContext& calendar) {
    const auto day = [&](const QDateTime& t) { return format::formatDate(t, kDaySkeleton, calendar); };
    const auto time = [&](const QDateTime& t) { return format::formatDate(t, kTimeSkeleton, calendar); };
    const QString dot = QStringLiteral(" \u00B7 ");

    if (isReminder) {
        if (draft.isUndated) return tr("No date");
        if (draft.isAllDay) return day(draft.start);
        return day(draft.start) + dot + time(draft.start);
    }
    if (draft.isAllDay) {
        // The end of an all-day event is its last day, not the day after: a start of Mar 6 with an
        // end of Mar 8 shows both dates. An end equal to or before the start must not reach the
        // interval formatter.
        if (draft.end <= draft.start || sameDay(draft.start, draft.end, calendar)) {
            return day(draft.start) + dot + tr("All day");
        }
        return format::formatDateInterval(draft.start, draft.end, kDaySkeleton, calendar);
    }
    // One second is taken off so that an end at midnight still counts as the start's day: 22:00 to
    // 00:00 is compared as 22:00 to 23:59:59 and takes the short form. The printed end time is the
    // real one.
    if (sameDay(draft.start, draft.end.addSecs(-1), calendar)) {
        return day(draft.start) + dot + time(draft.start) + QStringLiteral("\u2013") + time(draft.end);
    }
    return day(draft.start) + QLatin1Char(' ') + time(draft.start) + QStringLiteral(" \u2013 ") + day(draft.end) +
           QLatin1Char(' ') + time(draft.end);
}

QString alertText(int minutesBefore) {
    // The placeholder is plain text replaced by hand below, so a translation must keep "%lld"
    // exactly or the number is not shown.
    QString text = tr("Alert %lld min before");
    text.replace(QStringLiteral("%lld"), QString::number(minutesBefore));
    return text;
}

QString accessibleName(const QString& title, const QString& dateText, const QString& location,
                       const QString& alertText) {
    QStringList rows{title, dateText};
    // Only these two rows may drop out; the title and date are joined even when empty.
    for (const QString& row : {location, alertText})
        if (!row.isEmpty()) rows << row;
    return rows.join(QStringLiteral(", "));
}

QString accessibleDescription(bool isReminder) { return isReminder ? tr("Reminder") : tr("Event"); }

}  // namespace quillet::DraftPreviewTexts
