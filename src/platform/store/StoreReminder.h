#pragma once

// One reminder (a VTODO), as the store reads it. Like StoreEvent it is a
// snapshot value and, when its setters are used, the editing copy that
// records which properties changed (see StoreEvent.h for how a save uses
// them).
//
// Due and start dates are components (DateComponents): a DATE value has no
// time, a floating DATE-TIME a time without zone, a DATE-TIME with TZID a
// time and a zone. Completion is STATUS:COMPLETED (COMPLETED and
// PERCENT-COMPLETE:100 come with it when the store writes it).

#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::store {

struct StoreReminderBody {
    ItemLocation location;
    QString calendarId;
    QString title;
    QString notes;
    QUrl url;
    int priority = 0;  // PRIORITY, 0 (none) … 9
    std::optional<DateComponents> dueDateComponents;
    std::optional<DateComponents> startDateComponents;
    bool completed = false;
    QDateTime completionDate;  // COMPLETED; invalid when absent
    std::vector<StoreAlarm> alarms;
    std::vector<RecurrenceRule> recurrenceRules;
    QDateTime lastModified;
    QDateTime created;
    bool readOnly = false;

    bool operator==(const StoreReminderBody&) const = default;
};

class StoreReminder {
public:
    // A new reminder, not yet in the store.
    StoreReminder();
    ~StoreReminder();
    StoreReminder(const StoreReminder&);
    StoreReminder(StoreReminder&&) noexcept;
    StoreReminder& operator=(const StoreReminder&);
    StoreReminder& operator=(StoreReminder&&) noexcept;

    // collection identifier + "/" + UID; empty for a new reminder.
    QString calendarItemIdentifier() const;
    QString calendarIdentifier() const;  // the list
    const ItemLocation& location() const { return body_->location; }
    bool isNew() const { return location().isEmpty(); }

    QString title() const { return body_->title; }
    QString notes() const { return body_->notes; }
    QUrl url() const { return body_->url; }
    int priority() const { return body_->priority; }
    const std::optional<DateComponents>& dueDateComponents() const { return body_->dueDateComponents; }
    const std::optional<DateComponents>& startDateComponents() const { return body_->startDateComponents; }
    bool isCompleted() const { return body_->completed; }
    QDateTime completionDate() const { return body_->completionDate; }
    const std::vector<StoreAlarm>& alarms() const { return body_->alarms; }
    const std::vector<RecurrenceRule>& recurrenceRules() const { return body_->recurrenceRules; }
    bool hasRecurrenceRules() const { return !body_->recurrenceRules.empty(); }
    QDateTime lastModifiedDate() const { return body_->lastModified; }
    QDateTime creationDate() const { return body_->created; }
    bool isReadOnly() const { return body_->readOnly; }

    void setTitle(const QString& title);
    void setNotes(const QString& notes);
    void setUrl(const QUrl& url);
    void setPriority(int priority);  // clamped to 0 … 9
    void setCalendarIdentifier(const QString& listId);  // a save moves the item
    void setDueDateComponents(std::optional<DateComponents> due);
    void setStartDateComponents(std::optional<DateComponents> start);
    // Completing also sets the completion date (to `when`); un-completing
    // clears it.
    void setCompleted(bool completed, const QDateTime& when = {});
    void setAlarms(std::vector<StoreAlarm> alarms);
    void addAlarm(const StoreAlarm& alarm);
    void removeAlarm(int index);
    void setRecurrenceRules(std::vector<RecurrenceRule> rules);

    const ReminderPropertySet& changedProperties() const { return changed_; }
    bool hasChanges() const { return !changed_.isEmpty(); }

    bool operator==(const StoreReminder& other) const {
        return (body_ == other.body_ || *body_ == *other.body_) && changed_ == other.changed_;
    }

    // Used by the reader and the writer of the store, not by callers.
    explicit StoreReminder(std::shared_ptr<const StoreReminderBody> body);
    const StoreReminderBody& body() const { return *body_; }
    void clearChanges() { changed_.clear(); }

private:
    StoreReminderBody& mutableBody();

    std::shared_ptr<const StoreReminderBody> body_;
    ReminderPropertySet changed_;
};

size_t qHash(const StoreReminder& r, size_t seed = 0);

}  // namespace quillet::store
