/*
 * Maps the store's permission status to the program's own, picks the folder to open for it, and
 * groups calendars by account. Grouping runs in two steps: calendars are first gathered in store
 * order, then each group and finally the groups themselves are sorted with one shared collator.
 */
#include "calendar/CalendarAccess.h"

#include "platform/format/TitleCollator.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace quillet {

CalendarAccess accessFromStatus(store::AccessStatus status) {
    switch (status) {
    case store::AccessStatus::NotDetermined:
        return CalendarAccess::notDetermined;
    case store::AccessStatus::Granted:
        return CalendarAccess::granted;
    case store::AccessStatus::Denied:
        break;
    }
    return CalendarAccess::denied;
}

QString privacySettingsFolder(const QString& storeRoot, CalendarAccess access) {
    // Cleaning drops a trailing slash, without which the parent of "/a/store/" would come out as
    // "/a/store" instead of "/a".
    const QString root = QDir::cleanPath(QFileInfo(storeRoot).absoluteFilePath());
    if (access == CalendarAccess::granted) return root;
    return QFileInfo(root).absolutePath();
}

namespace {

void sortByTitle(QList<store::StoreCalendar>& calendars, const format::TitleCollator& collator) {
    format::stableSortByTitle(
        calendars, [](const store::StoreCalendar& c) -> const QString& { return c.title; }, collator);
}

}  // namespace

void sortByTitle(QList<store::StoreCalendar>& calendars) {
    sortByTitle(calendars, format::TitleCollator());
}

QList<CalendarGroup> groupCalendars(const std::vector<store::StoreCalendar>& calendars) {
    // Partitions in the order their accounts first appear.
    QList<CalendarGroup> groups;
    // Holds positions, not pointers, since appending may move the groups. Accounts arriving as B,
    // A, B fill groups 0, 1, 0. The positions no longer hold once the groups are sorted.
    QHash<QString, qsizetype> groupOfSource;
    for (const store::StoreCalendar& calendar : calendars) {
        qsizetype index = groupOfSource.value(calendar.source.identifier, -1);
        if (index < 0) {
            index = groups.size();
            groupOfSource.insert(calendar.source.identifier, index);
            groups.append(CalendarGroup{calendar.source.identifier, calendar.source.title, {}});
        }
        groups[index].calendars.append(calendar);
    }
    const format::TitleCollator collator;
    for (CalendarGroup& group : groups) {
        sortByTitle(group.calendars, collator);
    }
    format::stableSortByTitle(groups, [](const CalendarGroup& g) -> const QString& { return g.title; }, collator);
    return groups;
}

}  // namespace quillet
