#include "agenda/DaySectionLayout.h"

#include "agenda/DaySectionTexts.h"

namespace quillet::DaySection {

namespace {

DaySectionEntry eventEntry(DaySectionEntry::Kind kind, const AgendaEvent& event) {
    return {kind, event.id, event, std::nullopt};
}

DaySectionEntry reminderEntry(const AgendaReminder& reminder) {
    return {DaySectionEntry::Kind::reminder, reminder.id, std::nullopt, reminder};
}

// The rows above the timed part: the all-day events, the overdue group and
// the reminders without a time.
QList<DaySectionEntry> leadingEntries(const AgendaDay& day) {
    using Kind = DaySectionEntry::Kind;
    QList<DaySectionEntry> result;
    for (const AgendaEvent& event : day.allDay) result.append(eventEntry(Kind::allDayEvent, event));
    if (day.overdueCount > 0) result.append({Kind::overdueGroup, QString(kOverdueRowID), std::nullopt, std::nullopt});
    for (const AgendaReminder& reminder : day.untimedReminders()) result.append(reminderEntry(reminder));
    return result;
}

}  // namespace

QList<DaySectionEntry> entries(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    using Kind = DaySectionEntry::Kind;
    QList<DaySectionEntry> result;
    if (showsNoEvents(day)) result.append({Kind::noEvents, QString(kNoEventsRowID), std::nullopt, std::nullopt});
    result.append(leadingEntries(day));
    for (const DaySectionRow& row : rows(day, now, calendar)) {
        if (row.isNow()) {
            result.append({Kind::nowLine, QString(kNowRowID), std::nullopt, std::nullopt});
        } else if (const AgendaEvent* event = row.item->event()) {
            result.append(eventEntry(Kind::event, *event));
        } else if (const AgendaReminder* reminder = row.item->reminder()) {
            result.append(reminderEntry(*reminder));
        }
    }
    return result;
}

QStringList itemIDs(const AgendaDay& day) {
    QStringList ids;
    for (const DaySectionEntry& entry : leadingEntries(day)) ids << entry.id;
    for (const AgendaItem& item : day.timedItems()) ids << item.id();
    return ids;
}

}  // namespace quillet::DaySection
