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
#include "calendar/EditableFields.h"
#include "calendar/EventDraft.h"
#include "calendar/SeriesEndSearch.h"
#include "platform/format/CalendarValues.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUrl>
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
namespace workspace {
class ApplicationLauncher;
}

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

    // ---- event writes (CalendarStoreWrites.cpp, CalendarStoreEditSave.cpp) ----
    // Every write commits at once and then reloads. The store's own errors
    // are passed through unchanged; nothing is reloaded after a failure.
    using DestinationError = quillet::DestinationError;

    // A new event from a quick-entry draft (title, times, all-day, location,
    // calendar, alert): in the draft's calendar, which must be writable, or
    // without one in `defaultCalendar`.
    CalendarResult<AgendaEvent> addEvent(const EventDraft& draft);
    // A single copy of the occurrence at the same time in the same calendar
    // (without repetition and guests), saved. The value is the saved copy.
    CalendarResult<store::StoreEvent> duplicate(const AgendaEvent& event);
    // Removes the occurrence, or with FutureEvents it and the later ones.
    CalendarResult<void> deleteEvent(const AgendaEvent& event, store::Span span);
    // Undoes an addition: removes the event with that identifier unless it
    // is gone or was changed since (title, start, guests, repetition). True
    // when it was removed.
    CalendarResult<bool> removeEventIfUnchanged(const QString& identifier, const QString& title,
                                                const QDateTime& start);
    // Saves an event (redo of an undone addition saves a copy again). The
    // value is the event as written, with the identifiers the store gave it.
    CalendarResult<store::StoreEvent> save(const store::StoreEvent& event);
    // The store event of an agenda occurrence: read from a one-second window
    // of its calendar; none when the calendar or the occurrence is gone.
    std::optional<store::StoreEvent> ekEvent(const AgendaEvent& event) const;
    // A new, unsaved event with the source's title, locations, notes, URL,
    // zone, times, availability and alarms; no calendar, repetition or guests.
    static store::StoreEvent copyEvent(const store::StoreEvent& source);
    // The calendar of `calendars` with that identifier; without an
    // identifier the fallback. DestinationError when neither gives one.
    static store::Expected<store::StoreCalendar, DestinationError> resolveCalendar(
        const std::optional<QString>& id, const QList<store::StoreCalendar>& calendars,
        const std::optional<store::StoreCalendar>& fallback);
    // Where new events go: the writable calendar "defaultCalendarID" names,
    // else the store's default, else the first writable calendar.
    std::optional<store::StoreCalendar> defaultCalendar() const;
    // The calendar application's link of the occurrence:
    // "ical://ekevent[/<occurrence>]/<identifier>?method=show&options=more",
    // the occurrence of a repeating event in UTC ("yyyyMMdd'T'HHmmss'Z'"), an
    // all-day one at midnight in `userZone` with the same literal "Z". None
    // for an empty identifier.
    static std::optional<QUrl> calendarURL(const AgendaEvent& event, const QTimeZone& userZone);
    static std::optional<QUrl> calendarURL(const AgendaEvent& event);
    // Shows the occurrence in the calendar application. The desktop has no
    // handler for the link and our files are never handed to another
    // program, so this opens the application (see openCalendarApp).
    static void showInCalendar(const AgendaEvent& event, const workspace::ApplicationLauncher& launcher);
    static void showInCalendar(const AgendaEvent& event);
    // Opens the desktop's default application for calendar data; does
    // nothing when there is none.
    static void openCalendarApp(const workspace::ApplicationLauncher& launcher);
    static void openCalendarApp();

    // Saves an editor's fields (or a move to another calendar) onto the
    // occurrence with `span`, and calls `done` on the main thread with the
    // saved occurrence or the error. An edit that rewrites the rule of a
    // counted series for future events from a later occurrence first has
    // the series' last occurrence searched on the reader's thread; then it
    // fails with "Other changes arrived while saving. Try again." when the
    // store changed meanwhile, and with "It has been deleted or changed
    // elsewhere." when the series is gone or differs. Without a search the
    // save is made, and `done` called, before saveEdit returns. `cancel` is
    // looked at before the first step and after the search, never during the
    // save. Nothing is written before the last step. A store destroyed while
    // the search runs calls nothing.
    using SaveEditDone = std::function<void(CalendarResult<AgendaEvent>)>;
    void saveEdit(const EventFields& fields, const EventFields& original, const AgendaEvent& event, store::Span span,
                  SaveEditDone done, const CancelFlag& cancel = {});
    // The search a save of these fields onto `event` needs, or none.
    CalendarResult<std::optional<SeriesEndSearch>> seriesEndSearch(const EventFields& fields,
                                                                   const EventFields& original,
                                                                   const store::StoreEvent& event,
                                                                   store::Span span) const;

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
    // For the event writes: the agenda value of a written event, and the
    // apply-and-save step that ends an edit save.
    AgendaEvent agendaEvent(const store::StoreEvent& event) const;
    CalendarResult<AgendaEvent> applyAndSave(const EventFields& fields, const EventFields& original,
                                             store::StoreEvent event, store::Span span,
                                             const std::optional<EventFields::SeriesEnd>& seriesEnd);
    void finishEdit(const EventFields& fields, const EventFields& original, const AgendaEvent& event,
                    store::Span span, const SeriesEndSearch& search, qint64 generation,
                    CalendarResult<EventFields::SeriesEnd> found, const SaveEditDone& done, const CancelFlag& cancel);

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
