/*
 * Shows the reminder store's access, switch and lists, and passes the user's choices back to it.
 * The reminder store is reached through the weakly held calendar store on each use, so one test of
 * reminders() covers both. The access row's texts and its button's action come from the same
 * table, accessContent, read for the current access. Store signals lead to refreshLists for the
 * picker and refreshGroups for the sections, and both run once at construction.
 */
#include "settings/RemindersSettings.h"

#include "app/panel/AccessPrompt.h"
#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "settings/CalendarGroupModel.h"
#include "settings/CalendarPicker.h"
#include "settings/CalendarsSettings.h"

#include <utility>

namespace quillet {

RemindersSettings::RemindersSettings(CalendarStore* store, Defaults& defaults, OpenFolder openFolder, QObject* parent)
    : QObject(parent),
      store_(store),
      openFolder_(std::move(openFolder)),
      defaultList_(new CalendarPicker(defaults, QString(prefs::defaultReminderListID), tr("Reminders\u2019 default"),
                                      this)),
      groups_(new CalendarGroupModel(this)) {
    // The connections are made here only, so a pane built without a store stays without updates.
    if (ReminderStore* lists = reminders()) {
        connect(lists, &ReminderStore::accessChanged, this, &RemindersSettings::accessChanged);
        connect(lists, &ReminderStore::isEnabledChanged, this, &RemindersSettings::showsRemindersChanged);
        connect(lists, &ReminderStore::writableListsChanged, this, &RemindersSettings::refreshLists);
        connect(lists, &ReminderStore::listGroupsChanged, this, &RemindersSettings::refreshGroups);
        connect(lists, &ReminderStore::hiddenListIDsChanged, this, &RemindersSettings::refreshGroups);
    }
    refreshLists();
    refreshGroups();
}

// Ask again on each use instead of keeping the result: the answer turns null once the calendar
// store is gone.
ReminderStore* RemindersSettings::reminders() const { return store_ ? &store_->reminders() : nullptr; }

CalendarAccess RemindersSettings::currentAccess() const {
    return reminders() ? reminders()->access() : CalendarAccess::notDetermined;
}

QString RemindersSettings::access() const { return accessName(currentAccess()); }

// The one place that pairs an access state with its texts and action, so the button's label and
// what it does cannot drift apart. A new state needs a case here, or its row stays empty.
AccessPromptContent RemindersSettings::accessContent(CalendarAccess access) {
    switch (access) {
    case CalendarAccess::notDetermined:
        return {tr("Show reminders"), tr("See reminders that are due alongside your events, and add them by typing."),
                tr("Allow Access"), AccessPromptAction::requestAccess};
    case CalendarAccess::denied:
        return {tr("Reminders access is off"), tr("Turn on Quillet in Privacy & Security > Reminders."),
                tr("Open Privacy Settings"), AccessPromptAction::openPrivacySettings};
    case CalendarAccess::granted:
        break;
    }
    return {};
}

QString RemindersSettings::accessTitle() const { return accessContent(currentAccess()).title; }

QString RemindersSettings::accessDetail() const { return accessContent(currentAccess()).message; }

QString RemindersSettings::accessButton() const { return accessContent(currentAccess()).buttonTitle; }

bool RemindersSettings::showsReminders() const { return reminders() && reminders()->isEnabled(); }

// Emits nothing itself; showsRemindersChanged is passed on from the store's isEnabledChanged.
void RemindersSettings::setShowsReminders(bool shown) {
    if (ReminderStore* lists = reminders()) lists->setEnabled(shown);
}

void RemindersSettings::accessAction() {
    ReminderStore* lists = reminders();
    // With access granted, accessContent has no action to perform, so the call ends here. A
    // non-null list store also means that store_ is set, which the lines below rely on.
    if (!lists || lists->access() == CalendarAccess::granted) return;
    // The answer opens the store for events too (one store root holds both):
    // the calendar store reloads after it, so the Calendars tab and the
    // panel follow at once.
    const auto request = [lists, store = store_] {
        // The answer may come after the calendar store is gone, so the callback holds a weak
        // pointer and tests it. It does not capture the pane, which may be gone by then too.
        lists->requestAccess([store] {
            if (store) store->reload();
        });
    };
    // The state picks the callback: notDetermined leads to the request, denied to the folder.
    PermissionView::perform(accessContent(lists->access()).action, store_->eventStore().root(), lists->access(),
                            PermissionView::Actions{request, {}, openFolder_});
}

// Passes on the single identifier, unlike CalendarsSettings::setShown, which writes the whole set
// back.
void RemindersSettings::setListShown(const QString& listID, bool shown) {
    ReminderStore* lists = reminders();
    if (!lists) return;
    // Each writes "hiddenReminderListIDs" and reloads.
    if (shown) lists->removeHiddenListID(listID);
    else lists->insertHiddenListID(listID);
}

void RemindersSettings::refreshLists() {
    // Kept apart from the sections because hiding a list does not change which lists can be
    // written to.
    if (ReminderStore* lists = reminders()) defaultList_->setCalendars(lists->writableLists());
}

void RemindersSettings::refreshGroups() {
    // Groups and hidden identifiers go in together, since a change of either alters the switches
    // shown.
    if (ReminderStore* lists = reminders()) groups_->setGroups(lists->listGroups(), lists->hiddenListIDs());
}

}  // namespace quillet
