#include "agenda/CopyTexts.h"

#include "agenda/AgendaTexts.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/DateIntervalFormatter.h"
#include "platform/workspace/Clipboard.h"

#include <QStringList>

namespace quillet {

namespace {

// The date line of a timed event: the start's date, then the range of
// times. An end on a later day carries its own date, or the line would tell
// a three-day event as one evening; an end at the following midnight still
// belongs to the start's day.
QString timedDateLine(const AgendaEvent& event, const format::CalendarContext& calendar) {
    const QString date = AgendaTexts::longDate(event.start, calendar) + QStringLiteral(", ");
    if (event.end < event.start) return date + AgendaTexts::timeOfDay(event.start, calendar);
    if (calendar.civilDaysBetween(event.start, AgendaTexts::lastMoment(event)) > 0) {
        return date + format::joinDateInterval(AgendaTexts::timeOfDay(event.start, calendar),
                                               format::formatDate(event.end, QStringLiteral("EEEEdMMMMjm"), calendar),
                                               calendar);
    }
    return date + AgendaTexts::timeRange(event.start, event.end, calendar);
}

}  // namespace

QString eventDetailsText(const AgendaEvent& event, const format::CalendarContext& calendar) {
    QStringList lines{event.title()};
    lines.append(event.isAllDay() ? AgendaTexts::longDate(event.start, calendar) : timedDateLine(event, calendar));
    if (event.location()) lines.append(*event.location());
    if (event.meetingLink()) lines.append(meetingLinkText(*event.meetingLink()));
    return lines.join(QLatin1Char('\n'));
}

QString reminderDetailsText(const AgendaReminder& reminder, const format::CalendarContext& calendar) {
    const QString skeleton = reminder.hasDueTime ? QStringLiteral("EEEEdMMMMjm") : QStringLiteral("EEEEdMMMM");
    const QString due = QStringLiteral("Due ") + format::formatDate(reminder.due, skeleton, calendar);
    return QStringList{reminder.title, due, reminder.listTitle}.join(QLatin1Char('\n'));
}

QString meetingLinkText(const MeetingLink& link) { return link.url.toString(QUrl::FullyEncoded); }

void copyToPasteboard(const QString& text, const std::optional<QUrl>& url) { workspace::Clipboard::copy(text, url); }

}  // namespace quillet
