#pragma once

// What the month grid needs of the app model. The app's adapter
// (AppMonthGridHost) implements this interface over the AppModel and names it
// with Q_INTERFACES, so that a view can hand it over as a plain object; the
// grid reads its state through bound properties (see MonthGrid) and calls
// these members for everything else.
//
// Main thread only.

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarAccess.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>

namespace quillet {

class Scheduler;

class MonthGridHost {
public:
    virtual ~MonthGridHost() = default;

    // ---- services ----
    // The program's scheduler: the swipe animates and times gestures on it.
    virtual Scheduler& scheduler() const = 0;
    // The model's calendar (day boundaries, first weekday, names).
    virtual format::CalendarContext calendar() const = 0;
    // The day's events in the store's order (the calendar store's events on
    // the day).
    virtual QList<AgendaEvent> events(const QDateTime& day) const = 0;
    // The reminder store's access; read whenever a day's menu opens.
    virtual CalendarAccess reminderAccess() const = 0;

    // ---- state the grid writes when a day is chosen ----
    virtual void setSelectedDate(const QDateTime& date) = 0;
    virtual void setPickedDay(const std::optional<QDateTime>& day) = 0;
    // No row highlighted.
    virtual void clearHighlightedEvent() = 0;
    // A new scroll request (fresh id) to `target`.
    virtual void requestScroll(const QDateTime& target, bool animated) = 0;

    // ---- operations ----
    virtual void showMonth(const QDateTime& containing) = 0;
    virtual void stepMonth(int months) = 0;
    virtual void goToToday(bool animated) = 0;
    virtual void newItem(const QDateTime& day, bool isReminder) = 0;
};

}  // namespace quillet

#define QuilletMonthGridHost_iid "com.fernhollow.Quillet.MonthGridHost/1.0"
Q_DECLARE_INTERFACE(quillet::MonthGridHost, QuilletMonthGridHost_iid)
