/*
 * Turns the grid's requests into text and state. An override appends its line to calls and, where
 * the request moves the month, the selection or the scroll, goes on to a setter that stores the
 * value, pushes it into the bound grid and then emits the notify signal. A click in the grid
 * therefore comes back to it as changed state before the call returns. bind() has to run first,
 * since until then the setters have no grid to push to.
 */
#pragma once

// An app model as far as the month grid sees it: it records every call in
// order and, like the view's bindings, hands its state back to the grid.

#include "agenda/MonthGrid.h"
#include "agenda/MonthGridHost.h"
#include "platform/app/FakeTime.h"

#include <QMap>
#include <QObject>
#include <QStringList>

namespace quillet::test {

class FakeMonthGridHost : public QObject, public MonthGridHost {
    Q_OBJECT
    Q_INTERFACES(quillet::MonthGridHost)
    // What a view binds, as on the app model.
    Q_PROPERTY(QDateTime displayedMonth MEMBER displayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(QDateTime selectedDate MEMBER selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(int navigationRevision MEMBER navigationRevision NOTIFY navigationRevisionChanged)
public:
    // Keeps a reference to the clock, so the FakeTime must outlive this object; the calendar is
    // held by value.
    FakeMonthGridHost(FakeTime& time, format::CalendarContext calendar) : time_(time), calendar_(std::move(calendar)) {}

    // The grid that the state is bound to.
    void bind(MonthGrid* grid) {
        // Pushes the stored state straight into the grid: going through setDisplayedMonth() or
        // select() would return early, because the stored values already equal the ones passed.
        grid_ = grid;
        grid_->setHost(this);
        grid_->setNow(time_.now());
        grid_->setDisplayedMonth(displayedMonth);
        grid_->setSelectedDate(selectedDate);
    }

    Scheduler& scheduler() const override { return time_; }
    format::CalendarContext calendar() const override { return calendar_; }
    // The lookup is by exact instant, so a key has to be the start of the day. A day without an
    // entry gives an empty list.
    QList<AgendaEvent> events(const QDateTime& day) const override { return eventsByDay.value(day); }
    CalendarAccess reminderAccess() const override { return reminders; }

    void setSelectedDate(const QDateTime& date) override {
        calls << QStringLiteral("selectedDate ") + text(date);
        select(date);
    }
    // Recorded and nothing more: no state here depends on the picked day.
    void setPickedDay(const std::optional<QDateTime>& day) override {
        calls << QStringLiteral("pickedDay ") + (day ? text(*day) : QStringLiteral("none"));
    }
    void clearHighlightedEvent() override { calls << QStringLiteral("highlight none"); }
    void requestScroll(const QDateTime& target, bool animated) override {
        calls << QStringLiteral("scroll %1 %2").arg(text(target), animated ? "animated" : "at once");
        navigated();
    }
    void showMonth(const QDateTime& containing) override {
        calls << QStringLiteral("showMonth ") + text(containing);
        // The optional is dereferenced unchecked, so the date must be valid. 19 March gives 1
        // March; if March is already displayed, the setter returns and the grid hears nothing.
        setDisplayedMonth(calendar_.interval(format::Unit::Month, containing)->start);
    }
    void stepMonth(int months) override {
        calls << QStringLiteral("stepMonth %1").arg(months);
        // Counts from the displayed month, not from the selected day: 1 March and -1 give 1
        // February.
        setDisplayedMonth(*calendar_.adding(format::Unit::Month, months, displayedMonth));
    }
    void goToToday(bool animated) override {
        calls << QStringLiteral("goToToday %1").arg(animated ? "animated" : "at once");
        // Cut to midnight because selectedDate is compared with the grid's cells, which are starts
        // of days: 14:00 on 5 March becomes 5 March 00:00.
        const QDateTime today = calendar_.startOfDay(time_.now());
        select(today);
        setDisplayedMonth(calendar_.interval(format::Unit::Month, today)->start);
        navigated();
    }
    void newItem(const QDateTime& day, bool isReminder) override {
        calls << QStringLiteral("newItem %1 %2").arg(text(day), isReminder ? "reminder" : "event");
    }

    void setDisplayedMonth(const QDateTime& month) {
        if (month == displayedMonth) return;
        // Stored before it is pushed, so a grid that calls back meanwhile finds the new month
        // here.
        displayedMonth = month;
        if (grid_) grid_->setDisplayedMonth(month);
        emit displayedMonthChanged();
    }
    void select(const QDateTime& date) {
        if (date == selectedDate) return;
        selectedDate = date;
        if (grid_) grid_->setSelectedDate(date);
        emit selectedDateChanged();
    }
    QDateTime now() const { return time_.now(); }
    // A new scroll request, which the model issues after showing the day's
    // month.
    void navigated() {
        // A counter rather than a flag, so a second request for the same day is still a change.
        ++navigationRevision;
        if (grid_) grid_->setNavigationRevision(navigationRevision);
        emit navigationRevisionChanged();
    }

    // Written in the calendar's zone with its offset, which is why tests expect strings such as
    // 2026-03-19T00:00:00+01:00.
    QString text(const QDateTime& t) const { return t.toTimeZone(calendar_.timeZone()).toString(Qt::ISODate); }

    QDateTime displayedMonth;
    QDateTime selectedDate;
    QMap<QDateTime, QList<AgendaEvent>> eventsByDay;
    CalendarAccess reminders = CalendarAccess::granted;
    int navigationRevision = 0;
    QStringList calls;

signals:
    void displayedMonthChanged();
    void selectedDateChanged();
    void nowChanged();
    void navigationRevisionChanged();

private:
    FakeTime& time_;
    format::CalendarContext calendar_;
    // Not owned, and null until bind().
    MonthGrid* grid_ = nullptr;
};

}  // namespace quillet::test
