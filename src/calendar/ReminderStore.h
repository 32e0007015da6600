#pragma once

// The reminders and reminder lists of the calendar store, as the agenda and
// the settings read them. Main thread only.
//
// A reload re-reads the permission and the lists and, when reminders are
// shown and some list is visible, fetches the incomplete reminders due up to
// `horizon` (overdue ones of any age included) on a worker thread of the
// store connection. The result comes back to the main thread by queued call
// and is applied only when no reload started since (`fetchGeneration`) and
// access is still granted; then `remindersByDay` is rebuilt, with every
// overdue reminder filed under today. Until then the reminders shown so far
// stay.
//
// Properties notify only when their value changes, except `listGroups`
// (groups have no equality: every write notifies), `fetchGeneration` (each
// reload raises it) and the in-place changes of `hiddenListIDs`.

#include "calendar/AgendaReminder.h"
#include "calendar/CalendarAccess.h"
#include "calendar/CalendarSource.h"
#include "calendar/DayMaps.h"
#include "calendar/EditableFields.h"
#include "calendar/ReminderFields.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <chrono>
#include <functional>
#include <optional>

namespace quillet {

class Clock;
class Defaults;
class Scheduler;

namespace store {
class EventStore;
}
namespace workspace {
class ApplicationLauncher;
}

class ReminderStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillet::CalendarAccess access READ access NOTIFY accessChanged)
    Q_PROPERTY(QList<quillet::CalendarGroup> listGroups READ listGroups NOTIFY listGroupsChanged)
    Q_PROPERTY(QList<quillet::store::StoreCalendar> writableLists READ writableLists NOTIFY writableListsChanged)
    Q_PROPERTY(quillet::RemindersByDay remindersByDay READ remindersByDay NOTIFY remindersByDayChanged)
    Q_PROPERTY(QSet<QString> completedIDs READ completedIDs WRITE setCompletedIDs NOTIFY completedIDsChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QSet<QString> hiddenListIDs READ hiddenListIDs WRITE setHiddenListIDs NOTIFY hiddenListIDsChanged)
    Q_PROPERTY(QDateTime horizon READ horizon NOTIFY horizonChanged)
    Q_PROPERTY(qint64 fetchGeneration READ fetchGeneration NOTIFY fetchGenerationChanged)
public:
    using Lingering = QMap<QString, AgendaReminder>;
    using CompletionTokens = QMap<QString, QUuid>;
    using Generations = QMap<QString, qint64>;
    using Replacements = QMap<QString, QString>;

    // `eventStore` is the calendar store's connection, shared; it must outlive
    // this store. `horizon` is the end of the calendar store's loaded range.
    // Reads the permission and the preferences "showReminders" and
    // "hiddenReminderListIDs"; fetches nothing until the first reload.
    ReminderStore(store::EventStore& eventStore, const QDateTime& horizon, Defaults& defaults, const Clock& clock,
                  CalendarSource calendar = currentCalendar, QObject* parent = nullptr);
    ~ReminderStore() override;

    CalendarAccess access() const { return access_; }
    const QList<CalendarGroup>& listGroups() const { return listGroups_; }
    // The lists that accept changes, hidden ones included, sorted by title.
    const QList<store::StoreCalendar>& writableLists() const { return writableLists_; }
    const RemindersByDay& remindersByDay() const { return remindersByDay_; }
    bool isEnabled() const { return isEnabled_; }
    const QSet<QString>& hiddenListIDs() const { return hiddenListIDs_; }
    const QDateTime& horizon() const { return horizon_; }
    qint64 fetchGeneration() const { return fetchGeneration_; }
    const QList<AgendaReminder>& fetched() const { return fetched_; }

    // The state that completing and un-completing reminders keeps; written
    // by the reminder writes, cleared by a reload that fetches nothing.
    const QSet<QString>& completedIDs() const { return completedIDs_; }
    const Lingering& lingering() const { return lingering_; }
    const CompletionTokens& completionTokens() const { return completionTokens_; }
    const Generations& untickedGenerations() const { return untickedGenerations_; }
    // Old identifier of a re-created reminder → its new identifier; written by
    // the quick entry, never changed by a reload.
    const Replacements& replacements() const { return replacements_; }
    void setCompletedIDs(const QSet<QString>& ids);
    void setLingering(const Lingering& lingering);
    void setCompletionTokens(const CompletionTokens& tokens);
    void setUntickedGenerations(const Generations& generations);
    void setReplacements(const Replacements& replacements);

    // The calendar of the day keys, following the user's settings.
    format::CalendarContext calendar() const { return calendar_(); }

    // Asks for access (creating the store when it does not exist yet), sets
    // `access` from the answer (or, after an error, which is logged, from the
    // status), reloads, then calls `done`. Returns at once.
    void requestAccess(std::function<void()> done = {});

    // Re-reads the permission and the lists and fetches or clears. A later
    // `until` moves the horizon forward; an earlier one leaves it.
    void reload(const std::optional<QDateTime>& until = std::nullopt);

    // Files `fetched` and `lingering` by day (a fetched reminder wins over a
    // lingering copy of it), every reminder due before today under today,
    // each day in reminder order: earlier due first, then by title.
    void rebuildDays();

    // The first writable list with exactly that identifier.
    std::optional<store::StoreCalendar> writableList(const QString& listID) const;
    // Where new reminders go: the writable list the preference
    // "defaultReminderListID" names, else the store's default list, else the
    // first writable list, else none.
    std::optional<store::StoreCalendar> defaultList() const;

    // Stores the switch, writes "showReminders" and reloads, also when the
    // value is unchanged (observers hear only of a change).
    void setEnabled(bool enabled);
    // Stores the set (observers hear only of a change) and persists it.
    void setHiddenListIDs(const QSet<QString>& ids);
    // In-place changes: observers hear of every call.
    void insertHiddenListID(const QString& listID);
    void removeHiddenListID(const QString& listID);
    // Writes "hiddenReminderListIDs" and reloads.
    void persistHiddenListIDs();

    // The reminder's deep link, "x-apple-reminderkit://remcdreminder/" and
    // the identifier percent-encoded for a URL path; none when the encoded
    // identifier is empty or the link is not a valid URL.
    static std::optional<QUrl> remindersLink(const QString& reminderID);
    // Opens the reminders application: the desktop's default application for
    // calendar data. Does nothing when there is none.
    static void openRemindersApp(const workspace::ApplicationLauncher& launcher);
    static void openRemindersApp();
    // Whether the desktop has that application.
    static bool hasRemindersApp(const workspace::ApplicationLauncher& launcher);
    static bool hasRemindersApp();
    // Shows a reminder. The desktop has no handler for the deep link, so a
    // valid link, like an invalid one, ends in `openRemindersApp`.
    static void showInReminders(const QString& reminderID, const workspace::ApplicationLauncher& launcher);
    static void showInReminders(const QString& reminderID);

    // ---- writes (ReminderStoreWrites.cpp) ----
    // Every write commits at once. Saving and deleting change the local
    // state at once (the agenda shows the result before the next fetch) and
    // reload; an addition and its undo do neither.

    // How long a just-completed reminder stays in its place, drawn as
    // completed (its identifier is in `completedIDs`), before it leaves.
    static constexpr std::chrono::milliseconds kLingerDuration{1500};
    // Runs a change of `remindersByDay` so that views animate it. The views'
    // side supplies it: the change under the kit's standard motion, or the
    // short ease-in-out when motion is reduced (decided when it runs).
    using AnimatedChange = std::function<void(const std::function<void()>& change)>;
    // The animation of a completed reminder leaving; without one the change
    // is made as it is.
    void setLingerAnimation(AnimatedChange animate);
    // The program's scheduler, for the wait of a completed reminder. A store
    // without one (made by a tool) waits on a Qt timer.
    void setScheduler(Scheduler& scheduler);

    // The reminder with that identifier when it can be changed: it exists,
    // the store can write it and its list accepts changes.
    std::optional<store::StoreReminder> editableReminder(const QString& id) const;
    // Removes the reminder; "It has been deleted or changed elsewhere." when
    // it is gone or cannot be changed.
    CalendarResult<void> deleteReminder(const QString& id);
    // Writes what differs between `fields` and `original` onto the reminder
    // and saves it; DestinationError for a list that no longer accepts
    // changes (nothing is saved then). The saved reminder's identifier,
    // which a move to another list changes.
    CalendarResult<QString> save(const ReminderFields& fields, const ReminderFields& original, const QString& id);
    // A new reminder in the list `listID` (which must be writable) or, with
    // none, in `defaultList`; due at `due` (with a time and an alarm at it
    // when `hasTime`, else on its day) or undated. The new identifier.
    CalendarResult<QString> add(const QString& title, const std::optional<QDateTime>& due, bool hasTime,
                                const std::optional<QString>& listID);
    // Undoes an addition: removes the reminder unless it is gone or its
    // title or due instant changed since. True when it was removed.
    CalendarResult<bool> removeReminderIfUnchanged(const QString& id, const QString& title,
                                                   const std::optional<QDateTime>& due);
    // Marks a reminder completed or not, following `replacements` to the
    // reminder that stands for it now. A completed one lingers for
    // kLingerDuration and then leaves (animated); an un-completed one shows
    // again at once. False, with the system beep, when the reminder is gone,
    // cannot be changed or the save fails.
    bool setCompleted(const AgendaReminder& reminder, bool completed);
    // Puts `reminder` (none: nothing) in place of the reminder `id` in the
    // local state and rebuilds the days.
    void replaceLocally(const QString& id, const std::optional<AgendaReminder>& reminder);

signals:
    void accessChanged();
    void listGroupsChanged();
    void writableListsChanged();
    void remindersByDayChanged();
    void completedIDsChanged();
    void isEnabledChanged();
    void hiddenListIDsChanged();
    void horizonChanged();
    void fetchGenerationChanged();
    void fetchedChanged();
    void lingeringChanged();
    void completionTokensChanged();
    void untickedGenerationsChanged();
    void replacementsChanged();
    // A reload started a fetch tagged with `generation`.
    void fetchStarted(qint64 generation);

private:
    void setAccess(CalendarAccess access);
    void setListGroups(QList<CalendarGroup> groups);
    void setWritableLists(QList<store::StoreCalendar> lists);
    void setFetched(QList<AgendaReminder> reminders);
    void setRemindersByDay(RemindersByDay days);
    void startFetch(qint64 generation, const std::vector<store::StoreCalendar>& visible);
    void applyFetch(qint64 generation, QList<AgendaReminder> reminders);
    void clear();
    CalendarAccess currentAccess() const;
    // For the writes: the reminder store's Gregorian calendar, the agenda
    // value of a written reminder, and the end of a completion's wait.
    format::CalendarContext gregorian() const;
    std::optional<AgendaReminder> agendaReminder(const store::StoreReminder& reminder) const;
    void lingerEnded(const QString& id, const QUuid& token);

    store::EventStore& eventStore_;
    Defaults& defaults_;
    const Clock& clock_;
    CalendarSource calendar_;

    CalendarAccess access_;
    QList<CalendarGroup> listGroups_;
    QList<store::StoreCalendar> writableLists_;
    RemindersByDay remindersByDay_;
    QSet<QString> completedIDs_;
    bool isEnabled_;
    QSet<QString> hiddenListIDs_;
    QDateTime horizon_;
    QList<AgendaReminder> fetched_;
    Lingering lingering_;
    CompletionTokens completionTokens_;
    Generations untickedGenerations_;
    qint64 fetchGeneration_ = 0;
    Replacements replacements_;
    Scheduler* scheduler_ = nullptr;
    AnimatedChange lingerAnimation_;
};

}  // namespace quillet
