/*
 * Sorts the signed time since a meeting's start into alert windows and picks one meeting from a
 * list. Nothing is remembered between calls, so the caller passes the handled ids each time.
 */
#include "app/model/MeetingAlert.h"

namespace quillet {

std::optional<MeetingAlert> meetingAlertAt(const AgendaEvent& event, const QDateTime& now) {
    // msecsTo() gives 0 for an invalid date, which would otherwise pass for a meeting starting
    // right now.
    if (!event.start.isValid() || !now.isValid()) return std::nullopt;
    const qint64 sinceStart = event.start.msecsTo(now);
    if (sinceStart >= kMeetingApproachingFromMs && sinceStart < 0) return MeetingAlert::approaching();
    if (sinceStart >= 0 && sinceStart < kMeetingLateFromMs) return MeetingAlert::starting();
    if (sinceStart >= kMeetingLateFromMs && sinceStart < kMeetingLateUntilMs) {
        // Integer division drops the part minute: 179'999 ms gives 2, and 599'999 ms, the last in
        // the window, gives 9.
        return MeetingAlert::late(int(sinceStart / 60'000));
    }
    return std::nullopt;
}

std::optional<MeetingAlertChoice> pickMeetingAlert(const QList<AgendaEvent>& events, const QDateTime& now,
                                                   const QSet<QString>& handled) {
    for (const AgendaEvent& event : events) {
        if (handled.contains(event.id())) continue;
        if (const auto alert = meetingAlertAt(event, now)) return MeetingAlertChoice{event, *alert};
    }
    return std::nullopt;
}

std::optional<MeetingAlertChoice> currentMeetingAlert(bool showsMeetingAlerts,
                                                      const QList<AgendaEvent>& joinableMeetings,
                                                      const QDateTime& now, const QSet<QString>& handled) {
    if (!showsMeetingAlerts) return std::nullopt;
    return pickMeetingAlert(joinableMeetings, now, handled);
}

}  // namespace quillet
