#pragma once

// Small agenda events for the shell's tests.

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include "calendar/AgendaEvent.h"

namespace quillet::test {

// 10:00 UTC on Thursday 5 March 2026: the "now" of most cases.
inline QDateTime referenceNow() { return QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc()); }

inline AgendaEvent makeEvent(const QString& title, const QDateTime& start, const QDateTime& end,
                             bool withMeetingLink = false) {
    AgendaEvent event;
    event.mutableDetails().eventIdentifier = title + QStringLiteral("-id");
    event.mutableDetails().title = title;
    event.start = start;
    event.end = end;
    event.occurrenceDate = start;
    if (withMeetingLink) {
        event.mutableDetails().meetingLink =
            MeetingLink{MeetingLink::Service::zoom, QUrl(QStringLiteral("https://zoom.us/j/123456"))};
    }
    return event;
}

// An event that starts `startSeconds` after `now` and lasts `minutes`.
inline AgendaEvent eventAt(const QString& title, qint64 startSeconds, qint64 minutes = 30,
                           bool withMeetingLink = false, const QDateTime& now = referenceNow()) {
    const QDateTime start = now.addSecs(startSeconds);
    return makeEvent(title, start, start.addSecs(minutes * 60), withMeetingLink);
}

}  // namespace quillet::test
