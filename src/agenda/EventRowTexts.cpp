/*
 * Derives an event row's texts and states from the event and a given moment, storing nothing, so
 * the caller has to ask again as time passes. isEnded and isRunning are the base: the subtitle,
 * status, opacity and join button build on them and so change together. clockSpan gives the
 * stretch of time in which those answers can change.
 */
#include "agenda/EventRowTexts.h"

#include "agenda/AgendaTexts.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace quillet {

namespace {

constexpr qint64 kCountdownSeconds = 3600;
constexpr qint64 kProminentSeconds = 600;

// `start` lies after `now` by at most `seconds`.
bool startsWithin(const AgendaEvent& event, const QDateTime& now, qint64 seconds) {
    // Compared in milliseconds, since 3600.5 seconds cut to whole seconds would pass a limit of
    // 3600. The limit itself counts as within, but the start moment does not.
    return event.start > now && now.msecsTo(event.start) <= seconds * 1000;
}

}  // namespace

QString AllDayRow::spanLabel(const AgendaEvent& event, const QDateTime& day, const format::CalendarContext& calendar) {
    // Both end days count, hence the + 1: a start and last moment two days apart make a total of
    // 3, and the day after the start reads \"day 2/3\".
    const int total = calendar.civilDaysBetween(event.start, AgendaTexts::lastMoment(event)) + 1;
    if (total < 2) return QStringLiteral("all-day");
    const int index = calendar.civilDaysBetween(event.start, day) + 1;
    return QStringLiteral("day ") + QString::number(index) + QLatin1Char('/') + QString::number(total);
}

QString AllDayRow::accessibilityLabel(const AgendaEvent& event, const QDateTime& day,
                                      const format::CalendarContext& calendar) {
    return spanLabel(event, day, calendar) + QStringLiteral(", ") + event.title();
}

// The end moment already counts as ended and is excluded from isRunning, so the two never hold
// together. An event of zero length goes straight to ended at its start without ever running.
bool EventRow::isEnded(const AgendaEvent& event, const QDateTime& now) { return event.end <= now; }

bool EventRow::isRunning(const AgendaEvent& event, const QDateTime& now) {
    return !event.isAllDay() && event.start <= now && now < event.end;
}

QString EventRow::startTimeText(const AgendaEvent& event, const format::CalendarContext& calendar) {
    return AgendaTexts::timeOfDay(event.start, calendar);
}

QString EventRow::endTimeText(const AgendaEvent& event, const format::CalendarContext& calendar) {
    return AgendaTexts::timeOfDay(event.end, calendar);
}

// The first match wins: time left, countdown, location, then the meeting service's name. A running
// event shows no location, while a countdown appends it. Ended events and those more than an hour
// away reach the last two cases.
std::optional<QString> EventRow::subtitle(const AgendaEvent& event, const QDateTime& now) {
    if (isRunning(event, now)) {
        return QStringLiteral("Now \u00B7 ") + QString::number(AgendaTexts::minutesRoundedUp(now, event.end)) +
               QStringLiteral(" min left");
    }
    if (startsWithin(event, now, kCountdownSeconds)) {
        QString text = QStringLiteral("In ") + QString::number(AgendaTexts::minutesRoundedUp(now, event.start)) +
                       QStringLiteral(" min");
        if (event.location()) text += AgendaTexts::middleDot() + *event.location();
        return text;
    }
    // A location that merely repeats the link's address is passed over, so the row shows the
    // service's name instead of a raw address. The comparison is exact and uses the fully encoded
    // form.
    if (event.location() &&
        (!event.meetingLink() || *event.location() != event.meetingLink()->url.toString(QUrl::FullyEncoded))) {
        return *event.location();
    }
    if (event.meetingLink()) return MeetingLink::displayName(event.meetingLink()->service);
    return std::nullopt;
}

bool EventRow::subtitleUsesEventColor(const AgendaEvent& event, const QDateTime& now) { return isRunning(event, now); }

QString EventRow::statusText(const AgendaEvent& event, const QDateTime& now) {
    QStringList parts;
    if (event.isCancelled()) parts.append(AgendaTexts::tr("Cancelled"));
    if (event.isDeclinedByMe()) parts.append(AgendaTexts::tr("Declined"));
    if (isEnded(event, now)) parts.append(AgendaTexts::tr("Ended"));
    // The subtitle comes last and may be absent; with no parts at all the result is an empty
    // string.
    if (std::optional<QString> line = subtitle(event, now)) parts.append(*line);
    return parts.join(QStringLiteral(", "));
}

QString EventRow::labelText(const AgendaEvent& event, const format::CalendarContext& calendar) {
    // An end before the start cannot form a span, so the start time stands alone.
    const QString times = event.end < event.start ? AgendaTexts::timeOfDay(event.start, calendar)
                                                  : AgendaTexts::timeRange(event.start, event.end, calendar);
    return times + QStringLiteral(", ") + event.title();
}

std::pair<qint64, qint64> EventRow::clockSpan(const AgendaEvent& event) {
    const qint64 start = event.start.toMSecsSinceEpoch();
    const qint64 end = event.end.toMSecsSinceEpoch();
    // The countdown begins an hour before the start; the running and ended
    // states turn at the start and the end.
    return {std::min(start - kCountdownSeconds * 1000, end), std::max(start, end)};
}

bool EventRow::isStruckThrough(const AgendaEvent& event) { return event.isCancelled() || event.isDeclinedByMe(); }

double EventRow::contentOpacity(const AgendaEvent& event, const QDateTime& now) { return isEnded(event, now) ? 0.5 : 1.0; }

bool EventRow::showsJoinButton(const AgendaEvent& event, const QDateTime& now) {
    // The button goes away at the end, whereas hasJoinAction ignores the time and stays true for
    // an ended event.
    return event.meetingLink().has_value() && !isEnded(event, now);
}

bool EventRow::hasJoinAction(const AgendaEvent& event) { return event.meetingLink().has_value(); }

QString EventRow::joinActionName() { return AgendaTexts::tr("Join"); }

// For an event from 10:00 to 11:00 this holds from 9:50 until just before 11:00. It does not look
// at the link, so showsJoinButton has to be asked separately.
bool JoinButton::isProminent(const AgendaEvent& event, const QDateTime& now) {
    if (EventRow::isRunning(event, now)) return true;
    return startsWithin(event, now, kProminentSeconds);
}

QString JoinButton::title() { return AgendaTexts::tr("Join"); }

QString JoinButton::helpText(const MeetingLink& link) {
    return AgendaTexts::tr("Join %1").arg(MeetingLink::displayName(link.service));
}

}  // namespace quillet
