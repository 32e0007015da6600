#pragma once

// The texts of the meeting pill, and the meeting a shown pill was built
// for. A pill's buttons act on the meeting its content was built for, not
// on whatever the alert shows by the time they are clicked: the content
// keeps a copy.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "calendar/AgendaEvent.h"

namespace quillet {

// "<title> is starting". The title on one line: line breaks become spaces.
QString meetingStartingText(const QString& title);
// "You’re <minutes> min late".
QString meetingLateText(int minutes);
// The same text in three pieces, the minutes in the middle, so that a view
// can animate the number alone: {"You’re ", "3", " min late"}.
QStringList meetingLateTextParts(int minutes);
// The title and, when the meeting has a link, its service, joined by " · "
// ("Standup · Zoom"); verbatim, on one line.
QString meetingLateSubtitle(const AgendaEvent& event);
QString meetingJoinText();     // "Join"
QString meetingDismissText();  // "Dismiss"

// What one pill shows of its meeting; empty when it was built without one.
class MeetingPillContent {
    Q_GADGET
    QML_VALUE_TYPE(meetingPillContent)
    Q_PROPERTY(bool isEmpty READ isEmpty)
    Q_PROPERTY(QString eventID READ eventID)
    Q_PROPERTY(QString startingText READ startingText)
    Q_PROPERTY(QString lateSubtitle READ lateSubtitle)
    Q_PROPERTY(QColor color READ color)
    Q_PROPERTY(bool canJoin READ canJoin)

public:
    MeetingPillContent() = default;
    explicit MeetingPillContent(const std::optional<AgendaEvent>& event);

    const std::optional<AgendaEvent>& event() const { return event_; }

    bool isEmpty() const { return !event_.has_value(); }
    QString eventID() const;
    QString startingText() const;
    QString lateSubtitle() const;
    // The calendar's colour, which tints the starting form.
    QColor color() const;
    // The meeting has a link to join.
    bool canJoin() const;
    // The pill's sentence, its label for assistive technology: the starting
    // form's "<title> is starting", or the late form's count and subtitle
    // ("You’re 3 min late, Standup · Zoom"). Empty without a meeting.
    Q_INVOKABLE QString accessibleLabel(bool late, int lateMinutes) const;

    bool operator==(const MeetingPillContent&) const = default;

private:
    std::optional<AgendaEvent> event_;
};

}  // namespace quillet
