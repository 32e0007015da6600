/*
 * Converts store events into agenda values and gives each occurrence its identity, equality and
 * hash. fromStore has detailsFromStore build the shared part, then sets the three times; the
 * identity is made from the identifier and the start when asked for. Occurrences of a series share
 * one reference-counted body, so a change must go through mutableDetails, which detaches first.
 * Occurrences takes many references to such a body in one step and hands them out one by one.
 * occurrenceId and hasId both take their digits from writeOccurrenceSeconds, so that a made id and
 * a tested one agree.
 */
#include "calendar/AgendaEvent.h"

#include "calendar/DecimalText.h"
#include "calendar/DisplayTitle.h"
#include "calendar/OccurrenceSeconds.h"
#include "calendar/ValueHash.h"
#include "platform/store/StoreTypes.h"

#include <QUuid>
#include <algorithm>

namespace quillet {

namespace {

using store::StoreParticipant;

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMSecs = 978307200000;

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

bool containsIgnoringCase(const QString& text, const QString& part, const QLocale& locale) {
    return locale.toLower(text).contains(locale.toLower(part));
}

}  // namespace

// Takes the status as a plain number, so a value outside the known states still reaches `default`.
AgendaEvent::Attendee::Response AgendaEvent::Attendee::responseFor(int participantStatus) {
    switch (participantStatus) {
    case static_cast<int>(StoreParticipant::Status::Accepted):
    case static_cast<int>(StoreParticipant::Status::Delegated):
    case static_cast<int>(StoreParticipant::Status::Completed):
        return Response::accepted;
    case static_cast<int>(StoreParticipant::Status::Declined):
        return Response::declined;
    case static_cast<int>(StoreParticipant::Status::Tentative):
        return Response::tentative;
    default:
        return Response::pending;
    }
}

AgendaEvent::Attendee AgendaEvent::Attendee::fromStore(const StoreParticipant& participant) {
    Attendee attendee;
    // QUrl keeps schemes in lower case, so "MAILTO:" addresses count as well.
    if (participant.url.scheme() == u"mailto") {
        attendee.email = participant.url.toString(QUrl::FullyEncoded).remove(QStringLiteral("mailto:"));
    }
    // The store reads an absent CN as an empty name.
    if (!participant.name.isEmpty()) {
        attendee.name = participant.name;
    } else if (attendee.email) {
        attendee.name = *attendee.email;
    } else {
        attendee.name = QStringLiteral("Guest");
    }
    attendee.response = responseFor(static_cast<int>(participant.status));
    attendee.isOrganizer = participant.role == StoreParticipant::Role::Chair;
    attendee.isCurrentUser = participant.isCurrentUser;
    return attendee;
}

namespace {

// Subtracts in whole milliseconds and divides last, so the large epoch offset costs no precision:
// 978307200250 ms becomes 250, then 0.25. Times before 2001 come out negative.
double referenceSecondsValue(const QDateTime& time) {
    return static_cast<double>(time.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

}  // namespace

QString AgendaEvent::referenceSeconds(const QDateTime& time) {
    return shortestPositionalText(referenceSecondsValue(time));
}

// Returns the number of characters written. Both callers here pass a buffer of
// kShortestPositionalCapacity and go by that length, not by a terminator.
std::size_t writeOccurrenceSeconds(const QDateTime& start, char* out) {
    return writeMillisecondsAsSeconds(start.toMSecsSinceEpoch() - kReferenceDateMSecs, out);
}

QString AgendaEvent::occurrenceId(const QString& eventIdentifier, const QDateTime& start) {
    // Built in a single allocation.
    char seconds[kShortestPositionalCapacity];
    // The digits are written first because their length fixes the size of the string: an
    // identifier of 36 characters and "726000000.0" make 36 + 1 + 11 = 48. The string starts
    // uninitialized, so the three writes below must fill it exactly.
    const auto length = static_cast<qsizetype>(writeOccurrenceSeconds(start, seconds));
    QString id(eventIdentifier.size() + 1 + length, Qt::Uninitialized);
    QChar* out = std::copy_n(eventIdentifier.constData(), eventIdentifier.size(), id.data());
    *out++ = u'|';
    std::transform(seconds, seconds + length, out, [](char c) { return QChar(QLatin1Char(c)); });
    return id;
}

AgendaEvent::AgendaEvent(Details details) : body_(new Body(std::move(details))) {}

// An own identity is told by null, not by empty, so an empty but non-null `ownId` counts as one. A
// made identity follows `start`: changing that field changes the id, while an own one stays.
QString AgendaEvent::id() const {
    if (!body_) return {};
    if (!body_->ownId.isNull()) return body_->ownId;
    return occurrenceId(body_->eventIdentifier, start);
}

bool AgendaEvent::hasId(QStringView id) const {
    if (!body_) return false;
    if (!body_->ownId.isNull()) return id == body_->ownId;
    const QString& prefix = body_->eventIdentifier;
    // The size test comes first because it guards the index after it. Splitting at the
    // identifier's length, not at the first "|", keeps identifiers that contain "|" working. The
    // digits are written only once the prefix matches.
    if (id.size() <= prefix.size() || id[prefix.size()] != u'|' || !id.startsWith(prefix)) return false;
    char seconds[kShortestPositionalCapacity];
    const auto length = static_cast<qsizetype>(writeOccurrenceSeconds(start, seconds));
    return id.sliced(prefix.size() + 1) == QLatin1StringView(seconds, length);
}

// Built on the first call and kept until the program ends, so references to it stay valid; every
// value without a body reads this one object.
const AgendaEvent::Details& AgendaEvent::noDetails() {
    static const Details none;
    return none;
}

// Adds `count` references at once: a body held by one value and a count of 5 goes from 1 to 6. The
// count must fit an int. `left_` reads `body_`, which is set first because the class declares it
// first. A source without a body reserves nothing, and make() then gives values without one.
AgendaEvent::Occurrences::Occurrences(const AgendaEvent& source, qsizetype count)
    : body_(source.body_.data()), left_(body_ ? count : 0) {
    // The source keeps its own reference, so the count stays above zero.
    if (left_ > 0) {
        body_->ref.fetchAndAddRelaxed(static_cast<int>(left_));
    }
}

AgendaEvent::Occurrences::~Occurrences() {
    // make() adopts a reference without raising the count, so only the unused ones are returned
    // here. fetchAndAdd gives the old count: with 2 left and an old count of 2, the source and all
    // values made are gone, and the body must be deleted here. The ordered step makes other
    // threads' earlier use of the body visible before that.
    if (left_ > 0 && body_->ref.fetchAndAddOrdered(-static_cast<int>(left_)) == left_) {
        delete body_;
    }
}

// An explicitly shared pointer does not detach by itself, so writing to the body without this call
// would change every value that shares it. Don't keep the reference across a copy of the value,
// since a later write through it would reach both.
AgendaEvent::Details& AgendaEvent::mutableDetails() {
    if (!body_) {
        body_ = new Body(Details());
    } else {
        body_.detach();
    }
    return *body_;
}

AgendaEvent AgendaEvent::fromStore(const store::StoreEvent& event, const store::StoreCalendar& calendar,
                                   const MeetingLink::LinkTable& patterns) {
    AgendaEvent value(detailsFromStore(event, calendar, calendar.identifier, displayTitle(calendar), patterns));
    const store::StoreEvent::Occurrence& occurrence = event.occurrence();
    value.start = occurrence.start;
    value.end = occurrence.end;
    value.occurrenceDate = occurrence.occurrenceDate.isValid() ? occurrence.occurrenceDate : occurrence.start;
    return value;
}

AgendaEvent::Details AgendaEvent::detailsFromStore(const store::StoreEvent& event,
                                                   const store::StoreCalendar& calendar, QString calendarID,
                                                   QString calendarTitle, const MeetingLink::LinkTable& patterns) {
    Details agenda;
    agenda.eventIdentifier = event.eventIdentifier();
    // Only a new event may arrive without an identifier: for any other, the generated one would
    // fail the assertion below.
    if (agenda.eventIdentifier.isEmpty()) {
        agenda.eventIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // The store names an item by the same text under both identifiers
    // (its collection and UID): one string serves both, built once.
    Q_ASSERT(event.isNew() || event.calendarItemIdentifier() == agenda.eventIdentifier);
    agenda.calendarItemIdentifier = event.isNew() ? event.calendarItemIdentifier() : agenda.eventIdentifier;
    agenda.title = event.title().isEmpty() ? QStringLiteral("New Event") : event.title();
    agenda.isAllDay = event.isAllDay();

    const QString location = event.locationText();
    const QString notes = event.notes();
    agenda.location = nonEmpty(location);
    agenda.notes = nonEmpty(notes);
    const QUrl url = event.url();
    if (!url.isEmpty()) {
        agenda.url = url;
    }

    agenda.calendarID = std::move(calendarID);
    agenda.calendarTitle = std::move(calendarTitle);
    agenda.color = calendar.color;

    // Empty texts go to the finder as they are; it skips them.
    agenda.meetingLink = MeetingLink::find(
        {agenda.url ? std::optional<QString>(url.toString(QUrl::FullyEncoded)) : std::nullopt, location, notes},
        patterns);

    const std::vector<StoreParticipant>& participants = event.attendees();
    agenda.attendees.reserve(static_cast<qsizetype>(participants.size()));
    for (const StoreParticipant& participant : participants) {
        agenda.attendees.append(Attendee::fromStore(participant));
    }
    // One declined entry of the current user is enough, even if another entry of theirs says
    // otherwise.
    agenda.isDeclinedByMe = std::any_of(participants.begin(), participants.end(), [](const StoreParticipant& p) {
        return p.isCurrentUser && p.status == StoreParticipant::Status::Declined;
    });

    agenda.isCancelled = event.status() == store::EventStatus::Cancelled;
    // A series that repeats on RDATEs alone is a series too: its occurrences
    // must be edited one by one or from one on, like those of an RRULE.
    agenda.isRecurring = event.hasRecurrenceRules() || event.hasRecurrenceDates() || event.isDetached();

    // An event without an organizer counts as the user's own; an invitation from someone else
    // stays closed to editing even in a writable calendar.
    const std::optional<StoreParticipant> organizer = event.organizer();
    // A file the store could read only in part is never written back, so
    // its events are not offered for editing.
    agenda.canEdit = calendar.allowsContentModifications() && !event.isReadOnly() &&
                     (!organizer || organizer->isCurrentUser);
    return agenda;
}

// Compares pair by pair, so the same events in another order are not equal. The cheap tests come
// first: sizes, shared storage, times, and only then the details.
bool AgendaEvent::sameLists(const QList<AgendaEvent>& a, const QList<AgendaEvent>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    if (a.constData() == b.constData()) {
        return true;
    }
    // The last pair of bodies found equal.
    const Body* equalA = nullptr;
    const Body* equalB = nullptr;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const AgendaEvent& x = a[i];
        const AgendaEvent& y = b[i];
        if (x.start != y.start || x.end != y.end || x.occurrenceDate != y.occurrenceDate) {
            return false;
        }
        const Body* bodyX = x.body_.data();
        const Body* bodyY = y.body_.data();
        // Both bodies must match the remembered pair, since either one alone may now face a
        // different partner. For a series of 50 read twice, the first pair is compared in full and
        // the other 49 are skipped. Only the last pair is kept, so two series that alternate are
        // compared each time.
        if (bodyX == bodyY || (bodyX == equalA && bodyY == equalB)) {
            continue;
        }
        // Goes through details(), so a value without a body equals one whose body holds only
        // defaults.
        if (x.details() != y.details()) {
            return false;
        }
        equalA = bodyX;
        equalB = bodyY;
    }
    return true;
}

std::optional<QString> AgendaEvent::displayLocation(const QLocale& locale) const {
    const std::optional<QString>& location = this->location();
    const std::optional<MeetingLink>& meetingLink = this->meetingLink();
    // Without a link there is nothing the location could repeat, so it is returned unchanged.
    if (!location || !meetingLink) {
        return location;
    }
    if (containsIgnoringCase(*location, MeetingLink::displayName(meetingLink->service), locale) ||
        location->contains(QStringLiteral("://")) ||
        containsIgnoringCase(*location, QStringLiteral("meeting"), locale)) {
        return std::nullopt;
    }
    return location;
}

size_t qHash(const AgendaEvent::Attendee& a, size_t seed) {
    return qHashMulti(seed, a.name, hashOptional(a.email), static_cast<int>(a.response), a.isOrganizer,
                      a.isCurrentUser);
}

// Mixes in the fields that operator== compares; the first half's result seeds the second. A field
// that is hashed but not compared would give equal values different hashes and break lookups.
size_t qHash(const AgendaEvent::Details& d, size_t seed) {
    seed = qHashMulti(seed, d.eventIdentifier, d.calendarItemIdentifier, d.title, d.isAllDay, hashOptional(d.location),
                      hashOptional(d.url), hashOptional(d.notes));
    return qHashMulti(seed, d.calendarID, d.calendarTitle, colorHashKey(d.color), hashOptional(d.meetingLink),
                      d.attendees, d.isCancelled, d.isRecurring, d.isDeclinedByMe, d.canEdit, d.ownId);
}

size_t qHash(const AgendaEvent& e, size_t seed) {
    // Hashes the contents of the details, not the body's address, because equal values may hold
    // separate bodies.
    return qHashMulti(seed, e.start, e.end, e.occurrenceDate, e.details());
}

}  // namespace quillet
