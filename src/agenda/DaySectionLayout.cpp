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

}  // namespace

QList<DaySectionEntry> entries(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    using Kind = DaySectionEntry::Kind;
    QList<DaySectionEntry> result;
    if (showsNoEvents(day)) result.append({Kind::noEvents, QString(kNoEventsRowID), std::nullopt, std::nullopt});
    for (const AgendaEvent& event : day.allDay) result.append(eventEntry(Kind::allDayEvent, event));
    if (day.overdueCount > 0) result.append({Kind::overdueGroup, QString(kOverdueRowID), std::nullopt, std::nullopt});
    for (const AgendaReminder& reminder : day.untimedReminders()) result.append(reminderEntry(reminder));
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

}  // namespace quillet::DaySection
