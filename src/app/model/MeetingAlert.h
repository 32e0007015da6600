#pragma once

// Which meeting deserves an alert right now, and of which kind. Pure values
// and functions: the app model, the tray title and the alert pill all ask
// the same question and must get the same answer.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "calendar/AgendaEvent.h"

namespace quillet {

// The kind of alert a meeting gets at a moment.
struct MeetingAlert {
    enum class Kind {
        late,         // started at least 2 and less than 10 minutes ago
        approaching,  // starts within the next 5 minutes
        starting,     // started less than 2 minutes ago
    };

    Kind kind = Kind::approaching;
    // Whole minutes since the start (2 to 9) for `late`; 0 otherwise.
    int minutes = 0;

    static MeetingAlert late(int minutes) { return {Kind::late, minutes}; }
    static MeetingAlert approaching() { return {Kind::approaching, 0}; }
    static MeetingAlert starting() { return {Kind::starting, 0}; }

    bool isLate() const { return kind == Kind::late; }
    // Starting and late alerts raise the pill; an approaching one only
    // changes the tray title.
    bool showsPill() const { return kind != Kind::approaching; }

    bool operator==(const MeetingAlert&) const = default;
};

// A meeting and the alert it gets.
struct MeetingAlertChoice {
    AgendaEvent event;
    MeetingAlert alert;

    bool operator==(const MeetingAlertChoice&) const = default;
};

// Bounds of the alert kinds, in milliseconds from the start of the meeting
// (negative before it): approaching from −5 min up to the start, starting
// for 2 min, late up to 10 min after it.
inline constexpr qint64 kMeetingApproachingFromMs = -300'000;
inline constexpr qint64 kMeetingLateFromMs = 120'000;
inline constexpr qint64 kMeetingLateUntilMs = 600'000;

// The alert `event` gets at `now`, whatever else there is; none outside the
// three windows. Bounds are exact: 5 min before the start is approaching,
// the start itself starting, 2 min after it late by 2, 10 min after it
// nothing.
std::optional<MeetingAlert> meetingAlertAt(const AgendaEvent& event, const QDateTime& now);

// The first of `events`, in their order, whose id is not in `handled` and
// that has an alert at `now`, with that alert; none when no event
// qualifies. The store lists joinable meetings nearest start first, so a
// meeting starting in one minute beats one that started three minutes ago.
std::optional<MeetingAlertChoice> pickMeetingAlert(const QList<AgendaEvent>& events, const QDateTime& now,
                                                   const QSet<QString>& handled);

// The alert to show now: none while the user has switched meeting alerts
// off ("showsMeetingAlerts"), else the pick among `joinableMeetings` (the
// store's joinable meetings at `now`) that skips the handled meetings.
std::optional<MeetingAlertChoice> currentMeetingAlert(bool showsMeetingAlerts,
                                                      const QList<AgendaEvent>& joinableMeetings,
                                                      const QDateTime& now, const QSet<QString>& handled);

}  // namespace quillet
