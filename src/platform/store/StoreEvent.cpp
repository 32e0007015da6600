/*
 * Implements a calendar event as a copy-on-write value. The getters read a body that may be shared
 * with other occurrences, while start, end and occurrence date sit in each event itself. A setter
 * that touches the body goes through mutableBody(), which unshares it first, and then notes the
 * property in changed_. For all-day events the time setters also snap to local day bounds and
 * store the result in UTC. body_ is set by every constructor, so the getters dereference it
 * without a check.
 */
#include "platform/store/StoreEvent.h"

#include <QHashFunctions>

namespace quillet::store {

namespace {

// One default body serves all new events. The static holds a reference of its own, so use_count()
// is at least 2 while an event uses this body; mutableBody() therefore copies it and never edits
// the shared default.
const std::shared_ptr<const StoreEventBody>& emptyBody() {
    static const std::shared_ptr<const StoreEventBody> body = std::make_shared<StoreEventBody>();
    return body;
}

// The last day of an all-day event is the local date that contains `end`,
// never before the first day; the event then ends at 23:59:59 on that day.
QDateTime allDayEnd(const QDateTime& start, const QDateTime& end) {
    // An end at exactly midnight counts as part of the day it opens: start 10 March 00:00, end 12
    // March 00:00 gives 12 March 23:59:59, not 11 March.
    const QDate first = start.toLocalTime().date();
    QDate last = end.toLocalTime().date();
    // An invalid end, or one before the first day, yields a one-day event.
    if (!last.isValid() || last < first) last = first;
    return QDateTime(last, QTime(23, 59, 59), Qt::LocalTime).toUTC();
}

// Local midnight expressed in UTC, so the stored date can differ from the local one: in a UTC+2
// zone, 10 March 15:00 becomes 9 March 22:00 UTC. Convert back to local time before reading the
// day.
QDateTime allDayStart(const QDateTime& start) {
    return QDateTime(start.toLocalTime().date(), QTime(0, 0), Qt::LocalTime).toUTC();
}

}  // namespace

StoreEvent::StoreEvent() : body_(emptyBody()) {}
StoreEvent::~StoreEvent() = default;
StoreEvent::StoreEvent(const StoreEvent&) = default;
// A move empties the source's body_, so assign to a moved-from event before calling its getters.
StoreEvent::StoreEvent(StoreEvent&&) noexcept = default;
StoreEvent& StoreEvent::operator=(const StoreEvent&) = default;
StoreEvent& StoreEvent::operator=(StoreEvent&&) noexcept = default;

StoreEvent::StoreEvent(std::shared_ptr<const StoreEventBody> body, Occurrence occurrence)
    : body_(body ? std::move(body) : emptyBody()), occurrence_(std::move(occurrence)) {}

// Clones the body when anyone else holds it, so other occurrences and snapshots keep their values.
// References obtained earlier from attendees() or body() may then still show the old body. The
// cast is defined only for bodies created as non-const objects, as make_shared<StoreEventBody>
// does.
StoreEventBody& StoreEvent::mutableBody() {
    if (body_.use_count() != 1) body_ = std::make_shared<StoreEventBody>(*body_);
    return const_cast<StoreEventBody&>(*body_);
}

// Built from where the item was read, not from calendarId: after setCalendarIdentifier() the
// identifier still names the old place.
QString StoreEvent::eventIdentifier() const {
    return location().isEmpty() ? QString() : itemIdentifier(body_->location.collectionId, body_->location.uid);
}
QString StoreEvent::calendarItemIdentifier() const { return eventIdentifier(); }
QString StoreEvent::calendarIdentifier() const { return body_->calendarId; }
const ItemLocation& StoreEvent::location() const { return body_->location; }

QString StoreEvent::title() const { return body_->title; }
QDateTime StoreEvent::start() const { return occurrence_.start; }
QDateTime StoreEvent::end() const { return occurrence_.end; }
bool StoreEvent::isAllDay() const { return body_->allDay; }
std::optional<QTimeZone> StoreEvent::timeZone() const { return body_->timeZone; }
QString StoreEvent::locationText() const { return body_->locationText; }
std::optional<StructuredLocation> StoreEvent::structuredLocation() const { return body_->structuredLocation; }
QUrl StoreEvent::url() const { return body_->url; }
QString StoreEvent::notes() const { return body_->notes; }
EventStatus StoreEvent::status() const { return body_->status; }
Availability StoreEvent::availability() const { return body_->availability; }
const std::vector<StoreParticipant>& StoreEvent::attendees() const { return body_->attendees; }
std::optional<StoreParticipant> StoreEvent::organizer() const { return body_->organizer; }
const std::vector<RecurrenceRule>& StoreEvent::recurrenceRules() const { return body_->recurrenceRules; }
bool StoreEvent::hasRecurrenceDates() const { return body_->hasRecurrenceDates; }
bool StoreEvent::isDetached() const { return body_->detached; }
// Without a stored date the answer follows start(), so setStart() shifts it too.
QDateTime StoreEvent::occurrenceDate() const {
    return occurrence_.occurrenceDate.isValid() ? occurrence_.occurrenceDate : occurrence_.start;
}
const std::vector<StoreAlarm>& StoreEvent::alarms() const { return body_->alarms; }
QDateTime StoreEvent::lastModifiedDate() const { return body_->lastModified; }
QDateTime StoreEvent::creationDate() const { return body_->created; }
bool StoreEvent::isReadOnly() const { return body_->readOnly; }

// Like the setters below, this records the property even when the new value equals the old one;
// hasChanges() means touched, not different.
void StoreEvent::setTitle(const QString& title) {
    mutableBody().title = title;
    changed_.insert(EventProperty::Title);
}

void StoreEvent::setStart(const QDateTime& start) {
    occurrence_.start = body_->allDay ? allDayStart(start) : start.toUTC();
    changed_.insert(EventProperty::Start);
}

void StoreEvent::setEnd(const QDateTime& end) {
    // The last day is clamped against the start held at this moment, so set the start before the
    // end.
    occurrence_.end = body_->allDay ? allDayEnd(occurrence_.start, end) : end.toUTC();
    changed_.insert(EventProperty::End);
}

void StoreEvent::setAllDay(bool allDay) {
    mutableBody().allDay = allDay;
    if (allDay) {
        // The dates keep their local days; the times go.
        if (occurrence_.start.isValid()) occurrence_.start = allDayStart(occurrence_.start);
        // Runs after the start was snapped, which allDayEnd() takes as its lower bound. 14:00 to
        // 15:30 on 10 March becomes 00:00 to 23:59:59 that day.
        if (occurrence_.end.isValid()) occurrence_.end = allDayEnd(occurrence_.start, occurrence_.end);
    }
    changed_.insert(EventProperty::AllDay);
}

void StoreEvent::setTimeZone(std::optional<QTimeZone> zone) {
    mutableBody().timeZone = std::move(zone);
    changed_.insert(EventProperty::TimeZone);
}

void StoreEvent::setLocationText(const QString& location) {
    mutableBody().locationText = location;
    changed_.insert(EventProperty::Location);
}

void StoreEvent::setStructuredLocation(std::optional<StructuredLocation> location) {
    mutableBody().structuredLocation = std::move(location);
    changed_.insert(EventProperty::StructuredLocation);
}

void StoreEvent::setUrl(const QUrl& url) {
    mutableBody().url = url;
    changed_.insert(EventProperty::Url);
}

void StoreEvent::setNotes(const QString& notes) {
    mutableBody().notes = notes;
    changed_.insert(EventProperty::Notes);
}

void StoreEvent::setStatus(EventStatus status) {
    mutableBody().status = status;
    changed_.insert(EventProperty::Status);
}

void StoreEvent::setAvailability(Availability availability) {
    mutableBody().availability = availability;
    changed_.insert(EventProperty::Availability);
}

void StoreEvent::setCalendarIdentifier(const QString& calendarId) {
    mutableBody().calendarId = calendarId;
    changed_.insert(EventProperty::Calendar);
}

void StoreEvent::setRecurrenceRules(std::vector<RecurrenceRule> rules) {
    StoreEventBody& b = mutableBody();
    b.recurrenceRules = std::move(rules);
    // With no rule left the event must read as not repeating, so the flag for extra dates goes as
    // well. Setting rules never turns it on.
    if (b.recurrenceRules.empty()) b.hasRecurrenceDates = false;
    changed_.insert(EventProperty::RecurrenceRules);
}

void StoreEvent::setAlarms(std::vector<StoreAlarm> alarms) {
    mutableBody().alarms = std::move(alarms);
    changed_.insert(EventProperty::Alarms);
}

void StoreEvent::addAlarm(const StoreAlarm& alarm) {
    mutableBody().alarms.push_back(alarm);
    changed_.insert(EventProperty::Alarms);
}

void StoreEvent::removeAlarm(int index) {
    StoreEventBody& b = mutableBody();
    // An index outside the list changes no value and records nothing.
    if (index < 0 || index >= int(b.alarms.size())) return;
    b.alarms.erase(b.alarms.begin() + index);
    changed_.insert(EventProperty::Alarms);
}

// Compares the edit record too, so an edited copy differs from a snapshot with the same values.
// Occurrences of one series usually share a body, and the pointer test then spares the
// field-by-field comparison.
bool StoreEvent::operator==(const StoreEvent& other) const {
    return occurrence_.start == other.occurrence_.start && occurrence_.end == other.occurrence_.end &&
           occurrenceDate() == other.occurrenceDate() && changed_ == other.changed_ &&
           (body_ == other.body_ || *body_ == *other.body_);
}

// Hashes only values that operator== also compares, so equal events hash alike. Adding something
// that equality ignores would break lookups; events that differ only in notes merely collide.
size_t qHash(const StoreEvent& e, size_t seed) {
    return qHashMulti(seed, e.eventIdentifier(), e.start(), e.end(), e.title(), e.calendarIdentifier());
}

}  // namespace quillet::store
