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
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

namespace quillet {

class Clock;
class Defaults;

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
    // Shows a reminder. The desktop has no handler for the deep link, so a
    // valid link, like an invalid one, ends in `openRemindersApp`.
    static void showInReminders(const QString& reminderID, const workspace::ApplicationLauncher& launcher);
    static void showInReminders(const QString& reminderID);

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
};

}  // namespace quillet
