#pragma once

// A connection to the calendar store: a vdir tree of iCalendar files.
//
//   <root>/<collection>/<item>.ics              collection of "On My Computer"
//   <root>/<account>/<collection>/<item>.ics    collection of a synced account
//   <collection>/displayname, color, .quillet-kind, .quillet-readonly
//
// Design
// - Several connections may be open at once (the main thread's and the event
//   reader's). Each belongs to the thread it is used on and keeps its own
//   listing of the tree; the parsed form of a file, immutable, is shared
//   between them (ParsedFileCache.h): a file unchanged since another
//   connection parsed it is not parsed, nor held, twice.
// - Reading: the first query after construction or `reset()` enumerates the
//   tree and stats every `.ics` file. A file whose inode, size, modification
//   and change time are unchanged keeps its parsed form from the per-file
//   cache; the others are parsed with libical in parallel on all cores.
//   Results keep the store order: collection identifier, file name,
//   occurrence start. The cache holds our own compact form of each component,
//   never libical trees; values handed out are immutable snapshots.
// - Queries return every occurrence that overlaps the window (start < window
//   end and end > window start; a zero-length occurrence when its start lies
//   in the window). RRULE, RDATE and EXDATE are expanded by libical;
//   overrides (RECURRENCE-ID) take the place of their generated instance.
// - Bad input never stops a read: a file that does not parse, lacks UID or
//   DTSTART, has an RRULE libical rejects, is larger than the size cap, or
//   repeats a UID of its collection is skipped (or read-only when libical
//   could read it with errors) and logged under the category "Store"; a
//   symlink that leads out of the root is not followed; a file that changes
//   or disappears while it is read is read again on the next query.
// - Changes: inotify on the root and its folders, coalesced over ~250 ms,
//   raise `changed()`. Writes made through this connection raise `changed()`
//   once, at once, and their own inotify echoes are not reported again.
// - Writes (create, save with span, remove with span, move) commit each
//   change atomically to the file and merge it into the file as it is on disk
//   (only the properties the value's setters recorded are applied). They are
//   implemented in the store's writer files (StoreWriter*.cpp).
// - Errors are values (Expected<T> with a StoreError carrying a user-facing
//   sentence); nothing here throws.
//
// Identifiers from callers (calendar and item identifiers) are only ever
// compared with enumerated collections and items; they are never joined into
// a path.

#include "platform/store/StoreError.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace quillet {
class Scheduler;
}

namespace quillet::store {

class EventStorePrivate;

struct StoreOptions {
    // The store root (absolute). Use `EventStore::resolveRoot` for the
    // program's rules.
    QString root;
    // Calendar addresses of the user (the preference "ownEmailAddresses");
    // compared case-insensitively to mark participants as the current user.
    QStringList ownEmailAddresses;
    // Files larger than this are skipped and logged.
    qint64 maxFileSize = 8 * 1024 * 1024;
    // Parsing threads; 0 uses every core.
    int parseThreads = 0;
    // Watch the tree with inotify and raise `changed()`. A connection that
    // resets before every read (the event reader's) may turn it off.
    bool watch = true;
    // How long inotify events are gathered before `changed()` is raised.
    int coalesceMilliseconds = 250;
    // Runs the gathering interval when given (tests pass a FakeTime);
    // otherwise a Qt timer does.
    Scheduler* scheduler = nullptr;
};

// Events overlapping [start, end) in the given calendars (all when absent).
struct EventQuery {
    QDateTime start;
    QDateTime end;
    std::optional<QSet<QString>> calendarIds;
};

// Reminders of the given lists (all when absent). With `incompleteOnly`,
// completed ones are left out. With `dueEnd`, only reminders due at or before
// it (a date without a time counts as the start of its day in the user's
// zone; overdue reminders of any age included); `dueStart` bounds the other
// side when set. Reminders without a due date match only when neither bound
// is set.
struct ReminderQuery {
    std::optional<QSet<QString>> calendarIds;
    std::optional<QDateTime> dueStart;
    std::optional<QDateTime> dueEnd;
    bool incompleteOnly = true;
};

using StoreItem = std::variant<StoreEvent, StoreReminder>;

class EventStore : public QObject {
    Q_OBJECT
public:
    explicit EventStore(StoreOptions options, QObject* parent = nullptr);
    ~EventStore() override;
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // The root the program uses: $QUILLET_CALENDARS when set, else
    // `preferencePath` (the preference "calendarStorePath") when not empty,
    // else $XDG_DATA_HOME/calendars (~/.local/share/calendars).
    static QString resolveRoot(const QString& preferencePath = {});

    const QString& root() const;
    void setOwnEmailAddresses(const QStringList& addresses);

    // ---- Access -----------------------------------------------------------
    // Not determined while the root does not exist; granted when it is a
    // directory we can open (it may be a symlink); denied otherwise. The
    // same answer holds for events and reminders.
    AccessStatus authorizationStatus(EntityType type) const;
    // Creates the root (mode 0700, parents as needed) with a "Calendar"
    // collection for events and a "Reminders" collection for reminders when
    // it does not exist; otherwise changes nothing. `completion` runs on this
    // connection's thread, after this call has returned, with whether access
    // is granted, or with the error that prevented creating the root.
    void requestAccess(EntityType type, std::function<void(Expected<bool>)> completion);

    // ---- Tree -------------------------------------------------------------
    std::vector<StoreSource> sources() const;
    // Collections holding the entity type, in store order (by identifier).
    std::vector<StoreCalendar> calendars(EntityType type) const;
    // The collection with that identifier, whichever entity types it holds.
    std::optional<StoreCalendar> calendar(const QString& identifier) const;
    // The writable events collection "Calendar" of On My Computer, else the
    // first writable events collection; likewise "Reminders" for reminders.
    std::optional<StoreCalendar> defaultCalendarForNewEvents() const;
    std::optional<StoreCalendar> defaultCalendarForNewReminders() const;

    // ---- Reading ----------------------------------------------------------
    // Every occurrence overlapping the window, in store order.
    std::vector<StoreEvent> events(const EventQuery& query) const;
    // The event with that identifier, as its series' first occurrence.
    std::optional<StoreEvent> event(const QString& eventIdentifier) const;
    // The event or reminder with that identifier (an event as its series'
    // first occurrence).
    std::optional<StoreItem> item(const QString& calendarItemIdentifier) const;
    // Reminders matching the query, in store order (collection, file name).
    std::vector<StoreReminder> reminders(const ReminderQuery& query) const;
    // The same, read on a worker thread; `completion` runs on that worker
    // thread (not this connection's) with the result. The connection must
    // outlive the fetch; a fetch that is still running when the connection
    // is destroyed completes first.
    void fetchReminders(const ReminderQuery& query,
                        std::function<void(std::vector<StoreReminder>)> completion);

    // Drops what this connection read: the next query enumerates the tree
    // again (unchanged files come from the per-file cache).
    void reset();

    // A fresh editing copy for a new event / reminder (in no collection yet).
    static StoreEvent newEvent() { return StoreEvent(); }
    static StoreReminder newReminder() { return StoreReminder(); }

    // ---- Writes (StoreWriter*.cpp) -----------------------------------------
    // Each commits atomically and raises `changed()` once. Values returned
    // are read back from the written file: a moved or split item has new
    // identifiers, which callers take from here.
    //
    // A new event in `event.calendarIdentifier()` (the default calendar when
    // empty): every property the draft set is written.
    Expected<StoreEvent> createEvent(const StoreEvent& event);
    // Applies the recorded changes of an occurrence. `ThisEvent` on an
    // occurrence of a series writes an override; `FutureEvents` edits the
    // series from this occurrence on (splitting it on a later occurrence).
    // A changed calendar moves the whole item.
    Expected<StoreEvent> saveEvent(const StoreEvent& event, Span span);
    // `ThisEvent` on an occurrence of a series excludes it (EXDATE);
    // `FutureEvents` ends the series before it (or removes the item on the
    // first occurrence).
    Expected<void> removeEvent(const StoreEvent& event, Span span);
    // Moves the whole item to another collection (destination first).
    Expected<StoreEvent> moveEvent(const StoreEvent& event, const QString& calendarId);
    Expected<StoreReminder> createReminder(const StoreReminder& reminder);
    Expected<StoreReminder> saveReminder(const StoreReminder& reminder);
    Expected<void> removeReminder(const StoreReminder& reminder);
    Expected<StoreReminder> moveReminder(const StoreReminder& reminder, const QString& listId);

signals:
    // Something in the tree changed (another program, or a write of ours).
    void changed();

private:
    friend class EventStorePrivate;
    std::unique_ptr<EventStorePrivate> d_;
};

}  // namespace quillet::store
