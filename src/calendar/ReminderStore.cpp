/*
 * Keeps the reminders shown for each day in step with the event store. A reload takes a new
 * generation number, reads access and lists again, and then either fetches the visible lists or
 * clears the data. Results are converted on the store's worker thread and reach applyFetch on the
 * main thread, which drops those of an older generation. rebuildDays then merges fetched and
 * lingering reminders into days. Changes to the enabled flag or the hidden lists are written to
 * the preferences first and then run the same reload.
 */
#include "calendar/ReminderStore.h"

#include "calendar/PreferenceDefaults.h"
#include "platform/app/Clock.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/TitleCollator.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/ApplicationLauncher.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

namespace quillet {

namespace {

const log::Logger& logger() {
    static const log::Logger log(log::kAppSubsystem, "Reminders");
    return log;
}

const QString kCalendarMimeType = QStringLiteral("text/calendar");
const QString kRemindersLinkPrefix = QStringLiteral("x-apple-reminderkit://remcdreminder/");
// What may stay unencoded in a URL path besides letters, digits and "-._~".
const QByteArray kPathAllowedPunctuation = QByteArrayLiteral("!$&'()*+,/:=@");

// Returns whether the value changed, so that a caller can emit its signal only for a real change
// and after the field holds the new value.
template <typename T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

// Takes the access status and the stored settings directly, without signals. No fetch starts here;
// the days stay empty until reload is called.
ReminderStore::ReminderStore(store::EventStore& eventStore, const QDateTime& horizon, Defaults& defaults,
                             const Clock& clock, CalendarSource calendar, QObject* parent)
    : QObject(parent),
      eventStore_(eventStore),
      defaults_(defaults),
      clock_(clock),
      calendar_(std::move(calendar)),
      access_(accessFromStatus(eventStore.authorizationStatus(store::EntityType::Reminder))),
      isEnabled_(defaults.boolValue(prefs::showReminders).value_or(true)),
      horizon_(horizon) {
    const QStringList hidden = defaults.stringListValue(prefs::hiddenReminderListIDs).value_or(QStringList());
    hiddenListIDs_ = QSet<QString>(hidden.begin(), hidden.end());
}

ReminderStore::~ReminderStore() = default;

// ---- setters --------------------------------------------------------------------

void ReminderStore::setAccess(CalendarAccess access) {
    if (assign(access_, access)) emit accessChanged();
}

void ReminderStore::setListGroups(QList<CalendarGroup> groups) {
    // Stored without a comparison, so the signal fires on every reload even when the groups are
    // the same.
    listGroups_ = std::move(groups);
    emit listGroupsChanged();
}

void ReminderStore::setWritableLists(QList<store::StoreCalendar> lists) {
    if (assign(writableLists_, std::move(lists))) emit writableListsChanged();
}

void ReminderStore::setFetched(QList<AgendaReminder> reminders) {
    if (assign(fetched_, std::move(reminders))) emit fetchedChanged();
}

void ReminderStore::setRemindersByDay(RemindersByDay days) {
    if (assign(remindersByDay_, std::move(days))) emit remindersByDayChanged();
}

void ReminderStore::setCompletedIDs(const QSet<QString>& ids) {
    if (assign(completedIDs_, ids)) emit completedIDsChanged();
}

void ReminderStore::setLingering(const Lingering& lingering) {
    if (assign(lingering_, lingering)) emit lingeringChanged();
}

void ReminderStore::setCompletionTokens(const CompletionTokens& tokens) {
    if (assign(completionTokens_, tokens)) emit completionTokensChanged();
}

void ReminderStore::setUntickedGenerations(const Generations& generations) {
    if (assign(untickedGenerations_, generations)) emit untickedGenerationsChanged();
}

void ReminderStore::setReplacements(const Replacements& replacements) {
    if (assign(replacements_, replacements)) emit replacementsChanged();
}

void ReminderStore::setEnabled(bool enabled) {
    const bool changed = assign(isEnabled_, enabled);
    // Written even when the flag did not change, so a value that came from the registered default
    // becomes a stored one.
    defaults_.setValue(prefs::showReminders, enabled);
    // Listeners run before the reload and may still see reminders from before the change.
    if (changed) emit isEnabledChanged();
    reload();
}

void ReminderStore::setHiddenListIDs(const QSet<QString>& ids) {
    const bool changed = assign(hiddenListIDs_, ids);
    if (changed) emit hiddenListIDsChanged();
    persistHiddenListIDs();
}

void ReminderStore::insertHiddenListID(const QString& listID) {
    // An ID that is already in the set leaves it as it is, but the signal, the write and the
    // reload still follow.
    hiddenListIDs_.insert(listID);
    emit hiddenListIDsChanged();
    persistHiddenListIDs();
}

void ReminderStore::removeHiddenListID(const QString& listID) {
    hiddenListIDs_.remove(listID);
    emit hiddenListIDsChanged();
    persistHiddenListIDs();
}

void ReminderStore::persistHiddenListIDs() {
    QStringList ids(hiddenListIDs_.begin(), hiddenListIDs_.end());
    ids.sort();  // any order would do; a sorted one keeps the file steady
    defaults_.setValue(prefs::hiddenReminderListIDs, ids);
    reload();
}

// ---- access -----------------------------------------------------------------------

CalendarAccess ReminderStore::currentAccess() const {
    return accessFromStatus(eventStore_.authorizationStatus(store::EntityType::Reminder));
}

void ReminderStore::requestAccess(std::function<void()> done) {
    eventStore_.requestAccess(store::EntityType::Reminder,
                              [self = QPointer<ReminderStore>(this), done = std::move(done)](store::Expected<bool> answer) {
                                  if (self) {
                                      if (answer) {
                                          self->setAccess(*answer ? CalendarAccess::granted : CalendarAccess::denied);
                                      } else {
                                          logger().error("Reminders access request failed: %s", answer.error().message);
                                          self->setAccess(self->currentAccess());
                                      }
                                      // reload reads the authorization status again, so that
                                      // status, not the answer, decides what is loaded.
                                      self->reload();
                                  }
                                  if (done) done();
                              });
}

// ---- reload and fetch ---------------------------------------------------------------

void ReminderStore::reload(const std::optional<QDateTime>& until) {
    // The horizon only grows and is kept for later reloads. With a horizon of 1 June, 1 May
    // changes nothing and 1 July moves it.
    if (until && until->isValid() && *until > horizon_) {
        horizon_ = *until;
        emit horizonChanged();
    }
    // Raised before anything else, so fetches still under way become stale even if this reload
    // ends in clear(). Otherwise a late result could bring back reminders that were just hidden.
    const qint64 generation = ++fetchGeneration_;
    emit fetchGenerationChanged();
    setAccess(currentAccess());

    if (access_ == CalendarAccess::granted) {
        const std::vector<store::StoreCalendar> lists = eventStore_.calendars(store::EntityType::Reminder);
        setListGroups(groupCalendars(lists));
        QList<store::StoreCalendar> writable;
        std::vector<store::StoreCalendar> visible;
        for (const store::StoreCalendar& list : lists) {
            // Hiding a list affects only the fetch: a hidden list still appears in the groups and
            // can still be written to.
            if (list.allowsContentModifications()) writable.append(list);
            if (!hiddenListIDs_.contains(list.identifier)) visible.push_back(list);
        }
        sortByTitle(writable);
        setWritableLists(std::move(writable));
        if (isEnabled_ && !visible.empty()) {
            // The present reminders stay in place until the result arrives, so the days do not go
            // empty during a reload.
            startFetch(generation, visible);
            return;
        }
    } else {
        setListGroups({});
        setWritableLists({});
    }
    // Reached without access, with reminders switched off, or when no list is visible.
    clear();
}

void ReminderStore::clear() {
    setFetched({});
    setLingering({});
    setCompletedIDs({});
    setCompletionTokens({});
    setUntickedGenerations({});
    // Comes last because it builds the days from the fields emptied above, which publishes an
    // empty map.
    rebuildDays();
}

void ReminderStore::startFetch(qint64 generation, const std::vector<store::StoreCalendar>& visible) {
    store::ReminderQuery query;
    QSet<QString> ids;
    QHash<QString, store::StoreCalendar> lists;
    for (const store::StoreCalendar& list : visible) {
        ids.insert(list.identifier);
        lists.insert(list.identifier, list);
    }
    query.calendarIds = ids;
    query.dueEnd = horizon_;
    // Completed reminders are not asked for, so once the result is in, a completed one appears in
    // the days only while `lingering_` holds it.
    query.incompleteOnly = true;

    // The conversion runs on the store's worker thread and touches nothing of
    // this object; the result is handed to the main thread through the
    // connection, which outlives its fetches.
    const format::CalendarContext gregorian = calendar_().gregorian();
    store::EventStore* connection = &eventStore_;
    QPointer<ReminderStore> self(this);
    // Emitted before the request, so listeners learn of the generation before its result can
    // arrive.
    emit fetchStarted(generation);
    eventStore_.fetchReminders(
        query, [connection, self, generation, lists, gregorian](std::vector<store::StoreReminder> found) {
            QList<AgendaReminder> converted;
            converted.reserve(qsizetype(found.size()));
            for (const store::StoreReminder& reminder : found) {
                const auto list = lists.constFind(reminder.calendarIdentifier());
                // `lists` is a snapshot from the start of the fetch; a reminder of a list outside
                // it is left out.
                if (list == lists.constEnd()) continue;
                if (std::optional<AgendaReminder> agenda = AgendaReminder::fromStore(reminder, *list, gregorian)) {
                    converted.append(std::move(*agenda));
                }
            }
            QMetaObject::invokeMethod(
                connection,
                [self, generation, converted = std::move(converted)]() mutable {
                    // The pointer is tested here and not on the worker thread, where the object
                    // could be destroyed between the test and the call.
                    if (self) self->applyFetch(generation, std::move(converted));
                },
                Qt::QueuedConnection);
        });
}

void ReminderStore::applyFetch(qint64 generation, QList<AgendaReminder> reminders) {
    // If generation 8 began while 7 was running, the result of 7 is dropped, whichever arrives
    // first.
    if (generation != fetchGeneration_) return;
    // Access can be withdrawn while a fetch runs; its result is then not taken over.
    if (eventStore_.authorizationStatus(store::EntityType::Reminder) != store::AccessStatus::Granted) return;

    setFetched(std::move(reminders));
    // A reminder marked not completed stays where the un-completion put it
    // until a fetch that began after the change has arrived.
    Generations unticked = untickedGenerations_;
    // The changes go into copies, so the loop walks an unchanged map and each setter emits at most
    // once.
    Lingering lingering = lingering_;
    for (auto it = untickedGenerations_.constBegin(); it != untickedGenerations_.constEnd(); ++it) {
        // An entry with the value 5 outlasts the result of fetch 5, which may still show the old
        // state, and is dropped with that of fetch 6.
        if (it.value() >= generation) continue;
        unticked.remove(it.key());
        // A reminder that is completed again keeps its lingering copy, since the fetch for
        // incomplete ones does not return it.
        if (!completedIDs_.contains(it.key())) lingering.remove(it.key());
    }
    setUntickedGenerations(unticked);
    setLingering(lingering);
    rebuildDays();
}

void ReminderStore::rebuildDays() {
    const format::CalendarContext calendar = calendar_();
    const QDateTime today = calendar.startOfDay(clock_.now());

    RemindersByDay days;
    QSet<QString> seen;
    const auto file = [&](const AgendaReminder& reminder) {
        if (seen.contains(reminder.id)) return;
        seen.insert(reminder.id);
        QDateTime day = calendar.startOfDay(reminder.due);
        // Overdue reminders are filed under today: on 10 May one due on 7 May goes to the 10th,
        // one due on 12 May to the 12th. `due` itself is unchanged, so overdue ones sort first.
        if (day <= today) day = today;
        days[day].append(reminder);
    };
    // Fetched reminders go first because the first copy of an ID wins; a lingering copy only fills
    // in for one the fetch did not return.
    for (const AgendaReminder& reminder : fetched_) file(reminder);
    for (const AgendaReminder& reminder : lingering_) file(reminder);

    const format::TitleCollator collator;
    for (QList<AgendaReminder>& list : days) {
        // Orders by due instant, then by title. The stable sort leaves full ties in filing order,
        // fetched before lingering.
        std::stable_sort(list.begin(), list.end(), [&collator](const AgendaReminder& a, const AgendaReminder& b) {
            if (a.due != b.due) return a.due < b.due;
            return collator.compare(a.title, b.title) < 0;
        });
    }
    setRemindersByDay(std::move(days));
}

// ---- lists ----------------------------------------------------------------------------

std::optional<store::StoreCalendar> ReminderStore::writableList(const QString& listID) const {
    // Searches the lists of the last reload, so without access nothing is found.
    for (const store::StoreCalendar& list : writableLists_) {
        if (list.identifier == listID) return list;
    }
    return std::nullopt;
}

std::optional<store::StoreCalendar> ReminderStore::defaultList() const {
    // The preferred list counts only while it is writable. The stored ID is not erased, so the
    // choice applies again when the list comes back.
    const QString preferred = defaults_.stringValue(prefs::defaultReminderListID).value_or(QString());
    if (!preferred.isEmpty()) {
        if (std::optional<store::StoreCalendar> list = writableList(preferred)) return list;
    }
    if (std::optional<store::StoreCalendar> list = eventStore_.defaultCalendarForNewReminders()) return list;
    // reload sorted these lists by title, so the last resort is the first one in title order.
    if (!writableLists_.isEmpty()) return writableLists_.first();
    return std::nullopt;
}

// ---- the reminders application ----------------------------------------------------------

std::optional<QUrl> ReminderStore::remindersLink(const QString& reminderID) {
    // Encodes what a URL path cannot hold: "A B?" becomes "A%20B%3F", while "/" stays. An empty ID
    // gives no link.
    const QByteArray encoded = QUrl::toPercentEncoding(reminderID, kPathAllowedPunctuation);
    if (encoded.isEmpty()) return std::nullopt;
    // Strict mode refuses malformed text instead of repairing it, so the validity test below has
    // an effect.
    const QUrl link(kRemindersLinkPrefix + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!link.isValid() || link.scheme().isEmpty()) return std::nullopt;
    return link;
}

void ReminderStore::openRemindersApp(const workspace::ApplicationLauncher& launcher) {
    launcher.openDefaultApplication(kCalendarMimeType);
}

void ReminderStore::openRemindersApp() { openRemindersApp(workspace::ApplicationLauncher()); }

bool ReminderStore::hasRemindersApp(const workspace::ApplicationLauncher& launcher) {
    // Asks for the same type that openRemindersApp opens, so the answer fits what that call would
    // find.
    return launcher.hasDefaultApplication(kCalendarMimeType);
}

bool ReminderStore::hasRemindersApp() { return hasRemindersApp(workspace::ApplicationLauncher()); }

void ReminderStore::showInReminders(const QString& reminderID, const workspace::ApplicationLauncher& launcher) {
    // The deep link names a reminder for an application that does not exist
    // here, and the calendar application is never handed a link or a file:
    // opening the reminder means opening that application.
    if (const std::optional<QUrl> link = remindersLink(reminderID)) {
        logger().debug("Showing reminder %s", link->toString());
    }
    // Runs also when the ID gives no link; the link serves only the log line.
    openRemindersApp(launcher);
}

void ReminderStore::showInReminders(const QString& reminderID) {
    showInReminders(reminderID, workspace::ApplicationLauncher());
}

}  // namespace quillet
