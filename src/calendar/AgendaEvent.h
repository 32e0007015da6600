#pragma once

#include "calendar/MeetingLink.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSharedData>
#include <QString>
#include <QUrl>
#include <optional>

namespace quillet {

namespace store {
class StoreEvent;
struct StoreCalendar;
struct StoreParticipant;
}  // namespace store

// One occurrence of a calendar event as the program shows it: a snapshot
// built once from the store and then only read. After a change in the store
// the owner reads again and builds new values; nothing updates an old one.
struct AgendaEvent {
    // One guest of the event.
    struct Attendee {
        enum class Response { accepted, declined, tentative, pending };

        // The participant's name; else its e-mail address; else "Guest". A
        // name that is present but empty is kept as it is.
        QString name;
        // The address of a "mailto" calendar address, without "mailto:" and
        // still percent-encoded as written; none for other addresses.
        std::optional<QString> email;
        Response response = Response::pending;
        bool isOrganizer = false;  // the chair
        bool isCurrentUser = false;

        bool operator==(const Attendee&) const = default;

        static Attendee fromStore(const store::StoreParticipant& participant);
        // Unknown, pending and anything newer than the known states are
        // pending; delegated and completed count as accepted.
        static Response responseFor(int participantStatus);
    };

    // What the occurrences of one event share: everything but their
    // identity and times. The occurrences of a series hold one body of it
    // between them, so that copying or freeing a value counts one reference
    // for all of these.
    struct Details {
        // The store's identifier; a fresh upper-case UUID for an event that
        // has none yet (an unsaved one), so such an event gets a new
        // identity every time it is converted.
        QString eventIdentifier;
        QString calendarItemIdentifier;
        QString title;  // "New Event" when empty; blanks are kept
        bool isAllDay = false;
        std::optional<QString> location;  // none when empty
        std::optional<QUrl> url;
        std::optional<QString> notes;  // none when empty
        QString calendarID;
        QString calendarTitle;  // displayTitle() of the calendar
        QColor color;
        std::optional<MeetingLink> meetingLink;
        QList<Attendee> attendees;  // in the store's order; the organizer only when listed
        bool isCancelled = false;
        // Repeats, or is a changed occurrence of a series.
        bool isRecurring = false;
        // A current-user attendee has declined.
        bool isDeclinedByMe = false;
        // The calendar accepts changes, the store can write the event, and
        // the user organises it (or nobody does).
        bool canEdit = false;
        // An identity given by hand (setId), which id() then gives instead
        // of the one it makes; null for values made from the store.
        QString ownId;

        bool operator==(const Details&) const = default;
    };

    // Empty details, without allocating.
    AgendaEvent() = default;
    explicit AgendaEvent(Details details);

    // The occurrence's identity: `eventIdentifier`, "|", then the start in
    // seconds since 2001-01-01 00:00:00 UTC (see `occurrenceId`). Stored by
    // others (dismissed meeting alerts are kept under it), so its text form
    // must never change. Made when asked for, from the details and the
    // start: a value keeps no text of its own (a read holds tens of
    // thousands of occurrences, whose identities would take more room than
    // the values). Null for a value without details.
    QString id() const;
    // id() == `id`, without making the text.
    bool hasId(QStringView id) const;
    // Gives the value an identity of its own instead (values made by hand),
    // kept in its details: `ownId`.
    void setId(QString id) { mutableDetails().ownId = std::move(id); }

    QDateTime start;
    QDateTime end;
    // Where the series placed this occurrence; the start for a single event.
    QDateTime occurrenceDate;

    const Details& details() const { return body_ ? static_cast<const Details&>(*body_) : noDetails(); }
    // The details of this value alone, copied first when other values share
    // them: for building and changing a value.
    Details& mutableDetails();

    const QString& eventIdentifier() const { return details().eventIdentifier; }
    const QString& calendarItemIdentifier() const { return details().calendarItemIdentifier; }
    const QString& title() const { return details().title; }
    bool isAllDay() const { return details().isAllDay; }
    const std::optional<QString>& location() const { return details().location; }
    const std::optional<QUrl>& url() const { return details().url; }
    const std::optional<QString>& notes() const { return details().notes; }
    const QString& calendarID() const { return details().calendarID; }
    const QString& calendarTitle() const { return details().calendarTitle; }
    const QColor& color() const { return details().color; }
    const std::optional<MeetingLink>& meetingLink() const { return details().meetingLink; }
    const QList<Attendee>& attendees() const { return details().attendees; }
    bool isCancelled() const { return details().isCancelled; }
    bool isRecurring() const { return details().isRecurring; }
    bool isDeclinedByMe() const { return details().isDeclinedByMe; }
    bool canEdit() const { return details().canEdit; }

    // Equal when the times and details are (and so the identities).
    bool operator==(const AgendaEvent& other) const {
        return start == other.start && end == other.end &&
               occurrenceDate == other.occurrenceDate && (body_ == other.body_ || details() == other.details());
    }

    // a == b, faster: two reads of a series give equal details in bodies of
    // their own, and the details of a run of values that share one body on
    // each side are compared once.
    static bool sameLists(const QList<AgendaEvent>& a, const QList<AgendaEvent>& b);

    // Another occurrence of the same event: its own times, and this value's
    // details, shared rather than copied.
    AgendaEvent withOccurrence(const QDateTime& start, const QDateTime& end, const QDateTime& occurrenceDate) const {
        return AgendaEvent(start, end, occurrenceDate, body_);
    }

private:
    struct Body;

public:
    // Makes up to `count` occurrences that share the details of `source`,
    // as withOccurrence does, but counts the references for all of them in
    // one step: an atomic step per value makes every value wait for the
    // memory written before it. Unused references are given back at the
    // end.
    class Occurrences {
    public:
        Occurrences(const AgendaEvent& source, qsizetype count);
        ~Occurrences();
        Occurrences(const Occurrences&) = delete;
        Occurrences& operator=(const Occurrences&) = delete;

        // At most `count` times.
        AgendaEvent make(const QDateTime& start, const QDateTime& end, const QDateTime& occurrenceDate) {
            Q_ASSERT(!body_ || left_ > 0);
            if (body_) {
                --left_;
            }
            return AgendaEvent(start, end, occurrenceDate,
                               QExplicitlySharedDataPointer<Body>(body_, QAdoptSharedDataTag()));
        }

    private:
        Body* body_;
        qsizetype left_;
    };

    // Converts one occurrence. `calendar` is the event's calendar (the caller
    // looks it up by `event.calendarIdentifier()`); `patterns` is the link
    // table of the whole batch. Cannot fail.
    static AgendaEvent fromStore(const store::StoreEvent& event, const store::StoreCalendar& calendar,
                                 const MeetingLink::LinkTable& patterns);
    // The details fromStore gives the event, with the calendar's identifier
    // and display title as given (equal to `calendar`'s): converters of
    // several threads pass copies of their own, so that they do not all
    // count references on the calendar's strings.
    static Details detailsFromStore(const store::StoreEvent& event, const store::StoreCalendar& calendar,
                                    QString calendarID, QString calendarTitle, const MeetingLink::LinkTable& patterns);

    // "<eventIdentifier>|<seconds>", the seconds since 2001-01-01 00:00:00
    // UTC as the shortest decimal that reads back to the same double, in
    // positional notation with at least one digit after the point:
    // "…|726000000.0", "…|726000000.25", "…|-31622400.0".
    static QString occurrenceId(const QString& eventIdentifier, const QDateTime& start);
    static QString referenceSeconds(const QDateTime& time);

    // The location as the detail view shows it: none when the location only
    // repeats the meeting link (it names the link's service, holds "://" or
    // says "meeting", letter case ignored by `locale`'s rules).
    std::optional<QString> displayLocation(const QLocale& locale = QLocale()) const;

private:
    struct Body : QSharedData, Details {
        explicit Body(Details details) : Details(std::move(details)) {}
    };

    AgendaEvent(const QDateTime& start, const QDateTime& end, const QDateTime& occurrenceDate,
                QExplicitlySharedDataPointer<Body> body)
        : start(start), end(end), occurrenceDate(occurrenceDate), body_(std::move(body)) {}

    // What a value without body (a default-constructed or moved-from one)
    // reads.
    static const Details& noDetails();

    QExplicitlySharedDataPointer<Body> body_;
};

size_t qHash(const AgendaEvent::Attendee& attendee, size_t seed = 0);
size_t qHash(const AgendaEvent::Details& details, size_t seed = 0);
size_t qHash(const AgendaEvent& event, size_t seed = 0);

}  // namespace quillet
