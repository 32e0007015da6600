/*
 * Connects one QuickEntryModel, its calendar store and that store's reminders to the subclass's
 * refresh. setModelObject is the single entry: it drops the old connections, stores the new
 * object, connects it, announces it and refreshes once.
 */
#include "quickentry/QuickEntryFollower.h"

#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet {

QuickEntryFollower::QuickEntryFollower(QObject* parent) : QObject(parent) {}

QuickEntryFollower::~QuickEntryFollower() = default;

void QuickEntryFollower::setModelObject(QObject* object) {
    if (object == modelObject_) return;
    // The store's signals are connected too, and they outlive a change of model. Without this, two
    // models sharing a store would leave refresh running twice per store change.
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    modelObject_ = object;
    model_ = qobject_cast<QuickEntryModel*>(object);
    if (model_) {
        const auto again = [this] { refresh(); };
        CalendarStore& store = model_->store();
        connections_ << connect(model_, &QuickEntryModel::draftChanged, this, again)
                     << connect(model_, &QuickEntryModel::calendarOverrideIDChanged, this, again)
                     << connect(model_, &QuickEntryModel::targetsReminderListChanged, this, again)
                     << connect(model_, &QuickEntryModel::defaultTargetChanged, this, again)
                     << connect(&store, &CalendarStore::writableCalendarsChanged, this, again)
                     << connect(&store.reminders(), &ReminderStore::writableListsChanged, this, again)
                     << connect(model_, &QObject::destroyed, this, [this] {
                            // Cleared before refresh, so that the subclass finds no model instead
                            // of one being destroyed.
                            model_ = nullptr;
                            refresh();
                        });
    }
    emit modelChanged();
    refresh();
}

}  // namespace quillet
