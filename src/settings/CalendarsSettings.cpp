/*
 * Passes the calendar store's state to the pane and sends the pane's switches back to the store. A
 * switch does not touch the rows itself: setShown writes the hidden set, and the rows are set
 * again when a store signal reaches refresh. The store is held weakly, so the methods that use it
 * test it first.
 */
#include "settings/CalendarsSettings.h"

#include "app/panel/AccessPrompt.h"
#include "calendar/CalendarStore.h"
#include "settings/CalendarGroupModel.h"

#include <utility>

namespace quillet {

QString accessName(CalendarAccess access) {
    switch (access) {
    case CalendarAccess::notDetermined:
        return QStringLiteral("notDetermined");
    case CalendarAccess::granted:
        return QStringLiteral("granted");
    case CalendarAccess::denied:
        return QStringLiteral("denied");
    }
    // Reached when the value is none of the three states. With no default case, a compiler that
    // checks enum switches can point out an added state.
    return {};
}

CalendarsSettings::CalendarsSettings(CalendarStore* store, OpenFolder openFolder, QObject* parent)
    : QObject(parent), store_(store), openFolder_(std::move(openFolder)), groups_(new CalendarGroupModel(this)) {
    if (store_) {
        connect(store_, &CalendarStore::accessChanged, this, &CalendarsSettings::accessChanged);
        connect(store_, &CalendarStore::calendarGroupsChanged, this, &CalendarsSettings::refresh);
        connect(store_, &CalendarStore::hiddenCalendarIDsChanged, this, &CalendarsSettings::refresh);
    }
    // The signals report later changes, so the rows need this first fill.
    refresh();
}

QString CalendarsSettings::access() const {
    return accessName(store_ ? store_->access() : CalendarAccess::notDetermined);
}

bool CalendarsSettings::showsAccessRow() const { return !store_ || store_->access() != CalendarAccess::granted; }

void CalendarsSettings::setShown(const QString& calendarID, bool shown) {
    if (!store_) return;
    // A copy, edited and written back whole, so the other hidden identifiers survive.
    QSet<QString> hidden = store_->hiddenCalendarIDs();
    if (shown) hidden.remove(calendarID);
    else hidden.insert(calendarID);
    store_->setHiddenCalendarIDs(hidden);
}

void CalendarsSettings::openPrivacySettings() const {
    if (!store_) return;
    // The first callback, which would request access, stays empty: this pane never asks for it.
    PermissionView::perform(AccessPromptAction::openPrivacySettings, store_->eventStore().root(), store_->access(),
                            PermissionView::Actions{{}, {}, openFolder_});
}

void CalendarsSettings::refresh() {
    if (!store_) return;
    groups_->setGroups(store_->calendarGroups(), store_->hiddenCalendarIDs());
}

}  // namespace quillet
