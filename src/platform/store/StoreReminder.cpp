/*
 * Implements a copy-on-write reminder value. Copies share one immutable body through a
 * `shared_ptr`, and reads go straight to it. Each setter first obtains a private body from
 * `mutableBody()`, writes the value there and records the property in `changed_`, even when the
 * new value equals the old one. The change set belongs to the object, so two reminders sharing a
 * body can differ in their recorded changes.
 */
#include "platform/store/StoreReminder.h"

#include <QHashFunctions>
#include <algorithm>

namespace quillet::store {

namespace {
// One body serves all blank reminders, so constructing one allocates nothing after the first call.
// The static pointer counts as an owner too, so `mutableBody()` sees at least two owners and
// copies before writing.
const std::shared_ptr<const StoreReminderBody>& emptyBody() {
    static const std::shared_ptr<const StoreReminderBody> body = std::make_shared<StoreReminderBody>();
    return body;
}
}  // namespace

StoreReminder::StoreReminder() : body_(emptyBody()) {}
StoreReminder::~StoreReminder() = default;
StoreReminder::StoreReminder(const StoreReminder&) = default;
// Moving leaves the source with a null body; assign to it before reading it again.
StoreReminder::StoreReminder(StoreReminder&&) noexcept = default;
StoreReminder& StoreReminder::operator=(const StoreReminder&) = default;
StoreReminder& StoreReminder::operator=(StoreReminder&&) noexcept = default;

// A null pointer is replaced by the shared empty body, because the accessors dereference `body_`
// unchecked.
StoreReminder::StoreReminder(std::shared_ptr<const StoreReminderBody> body)
    : body_(body ? std::move(body) : emptyBody()) {}

// Copies the body unless this reminder is its sole owner, so a write can't show through in other
// copies. The cast relies on the pointee having been created non-const, as
// `make_shared<StoreReminderBody>` does here; a body passed to the constructor must meet this too.
StoreReminderBody& StoreReminder::mutableBody() {
    if (body_.use_count() != 1) body_ = std::make_shared<StoreReminderBody>(*body_);
    return const_cast<StoreReminderBody&>(*body_);
}

QString StoreReminder::calendarItemIdentifier() const {
    return location().isEmpty() ? QString() : itemIdentifier(body_->location.collectionId, body_->location.uid);
}

QString StoreReminder::calendarIdentifier() const { return body_->calendarId; }

void StoreReminder::setTitle(const QString& title) {
    mutableBody().title = title;
    changed_.insert(ReminderProperty::Title);
}

void StoreReminder::setNotes(const QString& notes) {
    mutableBody().notes = notes;
    changed_.insert(ReminderProperty::Notes);
}

void StoreReminder::setUrl(const QUrl& url) {
    mutableBody().url = url;
    changed_.insert(ReminderProperty::Url);
}

void StoreReminder::setPriority(int priority) {
    // Out-of-range values are pulled to the nearest end: 12 becomes 9, -1 becomes 0.
    mutableBody().priority = std::clamp(priority, 0, 9);
    changed_.insert(ReminderProperty::Priority);
}

void StoreReminder::setCalendarIdentifier(const QString& listId) {
    mutableBody().calendarId = listId;
    changed_.insert(ReminderProperty::Calendar);
}

void StoreReminder::setDueDateComponents(std::optional<DateComponents> due) {
    mutableBody().dueDateComponents = std::move(due);
    changed_.insert(ReminderProperty::DueDate);
}

void StoreReminder::setStartDateComponents(std::optional<DateComponents> start) {
    mutableBody().startDateComponents = std::move(start);
    changed_.insert(ReminderProperty::StartDate);
}

// Flag and date change together, so both properties are recorded. Without `when`, a completed
// reminder has an invalid completion date.
void StoreReminder::setCompleted(bool completed, const QDateTime& when) {
    StoreReminderBody& b = mutableBody();
    b.completed = completed;
    b.completionDate = completed ? when : QDateTime();
    changed_.insert(ReminderProperty::Completed);
    changed_.insert(ReminderProperty::CompletionDate);
}

void StoreReminder::setAlarms(std::vector<StoreAlarm> alarms) {
    mutableBody().alarms = std::move(alarms);
    changed_.insert(ReminderProperty::Alarms);
}

void StoreReminder::addAlarm(const StoreAlarm& alarm) {
    mutableBody().alarms.push_back(alarm);
    changed_.insert(ReminderProperty::Alarms);
}

void StoreReminder::removeAlarm(int index) {
    StoreReminderBody& b = mutableBody();
    // With two alarms, index 2 returns here and no change is recorded.
    if (index < 0 || index >= int(b.alarms.size())) return;
    b.alarms.erase(b.alarms.begin() + index);
    changed_.insert(ReminderProperty::Alarms);
}

void StoreReminder::setRecurrenceRules(std::vector<RecurrenceRule> rules) {
    mutableBody().recurrenceRules = std::move(rules);
    changed_.insert(ReminderProperty::RecurrenceRules);
}

// Hashes a subset of what `==` compares: reminders differing only in notes collide, while equal
// ones hash alike.
size_t qHash(const StoreReminder& r, size_t seed) {
    return qHashMulti(seed, r.calendarItemIdentifier(), r.title(), r.isCompleted(), r.priority());
}

}  // namespace quillet::store
