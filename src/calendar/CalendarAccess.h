#pragma once

// Values shared by the calendar store and the reminder store: the permission
// state, and the grouping of calendars (or reminder lists) by account.

#include "platform/store/StoreTypes.h"

#include <QList>
#include <QString>
#include <vector>

namespace quillet {

// Whether the store may be used, for events and reminders alike.
enum class CalendarAccess { notDetermined, granted, denied };

CalendarAccess accessFromStatus(store::AccessStatus status);

// The folder that stands for the privacy settings of the calendars (the
// panel's access prompt, the welcome and the settings open it): the store
// root while it can be opened (access granted), else the folder that holds
// it, since the store itself cannot be opened then.
QString privacySettingsFolder(const QString& storeRoot, CalendarAccess access);

// The calendars (or reminder lists) of one account. Groups have no equality:
// a list of groups counts as changed whenever it is written.
struct CalendarGroup {
    QString id;     // the account's identifier (empty for "On My Computer")
    QString title;  // the account's title
    QList<store::StoreCalendar> calendars;  // sorted by title
};

// Calendars partitioned by account, each group's calendars sorted by title
// and the groups sorted by their titles (see sortByTitle).
QList<CalendarGroup> groupCalendars(const std::vector<store::StoreCalendar>& calendars);

// Sorts by the raw title (not the display title), ascending in the user's
// locale with digits compared by value ("Project 9" before "Project 10"). An
// element goes first only when it compares ascending, and the sort is
// stable, so titles that compare equal keep their given order.
void sortByTitle(QList<store::StoreCalendar>& calendars);

}  // namespace quillet
