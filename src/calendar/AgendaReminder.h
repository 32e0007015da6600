#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quillet {

namespace format {
class CalendarContext;
}
namespace store {
class StoreReminder;
struct StoreCalendar;
}  // namespace store

// A reminder with a due date, as the agenda lists it: a snapshot built once
// from the store and then only read.
struct AgendaReminder {
    QString id;     // the reminder's calendarItemIdentifier; also its identity
    QString title;  // "New Reminder" when empty
    // The due moment; the start of the due day when no time is set.
    QDateTime due;
    bool hasDueTime = false;  // the due date carries an hour
    QString listTitle;        // displayTitle() of the reminder's list
    QColor color;

    bool operator==(const AgendaReminder&) const = default;

    // None for a reminder without a due date, or whose due date names no
    // moment. `list` is the reminder's list; `calendar` gives the zone in
    // which a due date without a zone of its own is placed (a zone of its own
    // wins: 09:00 in Tokyo stays 09:00 in Tokyo). Due dates are Gregorian, as
    // iCalendar writes them, whatever calendar system the user's is.
    static std::optional<AgendaReminder> fromStore(const store::StoreReminder& reminder,
                                                   const store::StoreCalendar& list,
                                                   const format::CalendarContext& calendar);
};

size_t qHash(const AgendaReminder& reminder, size_t seed = 0);

}  // namespace quillet
