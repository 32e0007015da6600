/*
 * Builds the pill's translated sentences and answers a pill's questions about the one event it
 * copied. The free functions make the texts, and the class calls them only when it holds an event,
 * returning empty values otherwise.
 */
#include "app/alerts/MeetingPillContent.h"

#include <QCoreApplication>

namespace quillet {
namespace {

const char* const kContext = "MeetingPill";

// Texts of the pill stand on one line.
QString oneLine(QString text) {
    // Replaced one for one, so the length stays the same and "\r\n" becomes two spaces.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace

QString meetingStartingText(const QString& title) {
    return QCoreApplication::translate(kContext, "%1 is starting").arg(oneLine(title));
}

QString meetingLateText(int minutes) { return meetingLateTextParts(minutes).join(QString()); }

QStringList meetingLateTextParts(int minutes) {
    const QString text = QCoreApplication::translate(kContext, "You’re %1 min late");
    const QString number = QString::number(minutes);
    // With 3 minutes, "%1" is found at 7 in the English text: left(7) is "You’re " and mid(9) is "
    // min late". A translation without the placeholder still gives three pieces, the number after
    // the text, so callers can rely on the count.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at < 0) return {text, number, QString()};
    return {text.left(at), number, text.mid(at + 2)};
}

QString meetingLateSubtitle(const AgendaEvent& event) {
    QString text = oneLine(event.title());
    // The service name is added only when there is a link; otherwise the title stands alone.
    if (event.meetingLink()) text += QStringLiteral(" · ") + MeetingLink::displayName(event.meetingLink()->service);
    return text;
}

QString meetingJoinText() { return QCoreApplication::translate(kContext, "Join"); }

QString meetingDismissText() { return QCoreApplication::translate(kContext, "Dismiss"); }

MeetingPillContent::MeetingPillContent(const std::optional<AgendaEvent>& event) : event_(event) {}

QString MeetingPillContent::eventID() const { return event_ ? event_->id() : QString(); }

QString MeetingPillContent::startingText() const { return event_ ? meetingStartingText(event_->title()) : QString(); }

QString MeetingPillContent::lateSubtitle() const { return event_ ? meetingLateSubtitle(*event_) : QString(); }

QColor MeetingPillContent::color() const { return event_ ? event_->color() : QColor(); }

bool MeetingPillContent::canJoin() const { return event_ && event_->meetingLink().has_value(); }

QString MeetingPillContent::accessibleLabel(bool late, int lateMinutes) const {
    if (!event_) return {};
    if (!late) return startingText();
    return meetingLateText(lateMinutes) + QStringLiteral(", ") + lateSubtitle();
}

}  // namespace quillet
