#pragma once

// The program's one access object to the calendar store. Main thread only.
//
// It owns the reminder store (which shares the main connection), the event
// reader with its own connection and thread, the per-day event cache and a
// day-change source, and keeps what the rest of the program reads: the events
// permission, the event calendars grouped by account, the writable ones, the
// hidden ones, the range the cache covers and a counter of store changes.
//
// `reload()` refreshes the reminders first, then the permission and the
// calendars, and hands one query over the loaded range and the visible
// calendars to the cache (none when access is missing or every calendar is
// hidden, which empties it at once). It runs at construction, when the store
// reports a change (after `storeGeneration` went up), when the day changes
// (or the time zone moves its boundaries),
// after a permission answer, when the hidden calendars are written and when
// the loaded range grows; callers add the panel opening and every write.
//
// The loaded range starts at today −45 to today +120 days. It never shrinks:
// `ensureLoaded` widens it for a month the user shows, and every day change
// widens it to cover today −45 to today +120 again before its reload, so a
// program that runs for months keeps finding today's and the coming events.

#include "calendar/AgendaDay.h"
#include "calendar/AgendaEvent.h"
#include "calendar/CalendarAccess.h"
#include "calendar/CalendarChoice.h"
#include "calendar/CalendarSource.h"
#include "calendar/DayMaps.h"
#include "platform/format/CalendarValues.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class Defaults;
class DayChangeSource;
class EventFeed;
class EventReader;
class ReminderStore;
class Scheduler;

class CalendarStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillet::CalendarAccess access READ access NOTIFY accessChanged)
    Q_PROPERTY(QList<quillet::CalendarGroup> calendarGroups READ calendarGroups NOTIFY calendarGroupsChanged)
    Q_PROPERTY(QList<quillet::store::StoreCalendar> writableCalendars READ writableCalendars NOTIFY
                   writableCalendarsChanged)
    Q_PROPERTY(quillet::format::DateInterval loadedRange READ loadedRange NOTIFY loadedRangeChanged)
    Q_PROPERTY(QSet<QString> hiddenCalendarIDs READ hiddenCalendarIDs WRITE setHiddenCalendarIDs NOTIFY
                   hiddenCalendarIDsChanged)
public:
    using Access = CalendarAccess;
    using CalendarGroup = quillet::CalendarGroup;

    // Days before and after today that the loaded range covers.
    static constexpr int kDaysBefore = 45;
    static constexpr int kDaysAfter = 120;

    struct Services {
        // The main thread's connection (permission, calendars, writes), shared
        // with the reminder store; it must outlive the calendar store.
        store::EventStore& eventStore;
        // The program's scheduler; its clock is the store's "now".
        Scheduler& scheduler;
        // Preferences ("hiddenCalendarIDs", and the reminder store's keys).
        Defaults& defaults;
        // The calendar of the day boundaries.
        CalendarSource calendar = currentCalendar;
        // The event reader's connection: the main connection's options (root
        // and own addresses). By default the main connection's root alone.
        std::optional<store::StoreOptions> readerOptions = std::nullopt;
    };

    explicit CalendarStore(Services services, QObject* parent = nullptr);
    ~CalendarStore() override;
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    // ---- observable state ----
    Access access() const { return access_; }
    const QList<CalendarGroup>& calendarGroups() const { return calendarGroups_; }
    // Calendars that accept changes, hidden ones included, sorted by title.
    const QList<store::StoreCalendar>& writableCalendars() const { return writableCalendars_; }
    const format::DateInterval& loadedRange() const { return loadedRange_; }
    const QSet<QString>& hiddenCalendarIDs() const { return hiddenCalendarIDs_; }
    // Stores the set (observers hear only of a change), then in every case
    // writes "hiddenCalendarIDs" and reloads.
    void setHiddenCalendarIDs(const QSet<QString>& ids);

    // ---- owned parts and plain fields ----
    store::EventStore& eventStore() const { return eventStore_; }
    ReminderStore& reminders() const { return *reminders_; }
    EventReader& reader() const { return *reader_; }
    EventFeed& feed() const { return *feed_; }
    DayChangeSource& dayChanges() const { return *dayChanges_; }
    // Store changes seen so far; not observable.
    qint64 storeGeneration() const { return storeGeneration_; }
    // The calendar of the day boundaries, following the user's settings.
    format::CalendarContext calendar() const { return calendar_(); }

    // ---- operations ----
    void reload();
    // Asks for access to events (creating the store when it does not exist
    // yet), sets `access` from the answer (after an error, which is logged,
    // from the status), reloads, then calls `done`. Returns at once.
    void requestAccess(std::function<void()> done = {});
    // Widens the loaded range to cover `interval` and reloads when it grew.
    void ensureLoaded(const format::DateInterval& interval);

    // The user's own calendar addresses (the preference "ownEmailAddresses")
    // for both connections, then a reload.
    void setOwnEmailAddresses(const QStringList& addresses);

    bool isWritable(const QString& calendarID) const;
    std::optional<store::StoreCalendar> writableCalendar(const QString& calendarID) const;
    // The writable calendars as picker entries, all of them or (with
    // `sameAccountOnly`) those of the account of the writable calendar
    // `currentID` (none when no writable calendar has that identifier).
    QList<CalendarChoice> calendarChoices(const QString& currentID, bool sameAccountOnly) const;

    // ---- the agenda, read from the caches (see AgendaDays.h) ----
    QList<AgendaDay> days(const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                          bool includeReminders) const;
    QList<AgendaEvent> events(const QDateTime& date) const;
    QList<AgendaEvent> currentEvents(const QDateTime& now) const;
    std::optional<AgendaEvent> nextEvent(const QDateTime& now) const;
    QList<AgendaEvent> joinableMeetings(const QDateTime& now) const;

    // Today −45 to today +120 days in `calendar`, both ends starts of days.
    static format::DateInterval standardRange(const QDateTime& now, const format::CalendarContext& calendar);

signals:
    void accessChanged();
    void calendarGroupsChanged();
    void writableCalendarsChanged();
    void loadedRangeChanged();
    void hiddenCalendarIDsChanged();

private:
    void setAccess(Access access);
    void setCalendarGroups(QList<CalendarGroup> groups);
    void setWritableCalendars(QList<store::StoreCalendar> calendars);
    bool setLoadedRange(const format::DateInterval& range);
    void storeChanged();
    void dayChanged();

    store::EventStore& eventStore_;
    Scheduler& scheduler_;
    Defaults& defaults_;
    CalendarSource calendar_;

    Access access_;
    QList<CalendarGroup> calendarGroups_;
    QList<store::StoreCalendar> writableCalendars_;
    format::DateInterval loadedRange_;
    QSet<QString> hiddenCalendarIDs_;
    qint64 storeGeneration_ = 0;

    std::unique_ptr<EventReader> reader_;
    std::unique_ptr<EventFeed> feed_;
    std::unique_ptr<ReminderStore> reminders_;
    std::unique_ptr<DayChangeSource> dayChanges_;
};

}  // namespace quillet
