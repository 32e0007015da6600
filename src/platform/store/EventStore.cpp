/*
 * Answers calendar and reminder queries from a folder tree and announces when that tree changes.
 * EventStore passes reads to a StoreReader, and its synchronous queries then bring the watched
 * folders up to date through syncWatches(). Changes seen by the watcher and finished commits both
 * invalidate the reader before `changed` is emitted, so a listener that queries again reads
 * current data. Access is judged from the file system itself, and requestAccess() creates the
 * default folders when the root does not exist.
 */
#include "platform/store/EventStore.h"

#include "platform/log/Log.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/StoreReader.h"
#include "platform/store/StoreWatcher.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::store {

// ---- EventStorePrivate --------------------------------------------------------

EventStorePrivate::EventStorePrivate(EventStore* owner, StoreOptions opts)
    : q(owner), options(std::move(opts)), reader(std::make_unique<StoreReader>(options)) {
    // A single thread runs background fetches one after another, in the order they were requested.
    fetchPool.setMaxThreadCount(1);
    // Without the watch option `watcher` stays null, and syncWatches() and noteOwnWrite() do
    // nothing.
    if (options.watch) {
        watcher = std::make_unique<StoreWatcher>(options.coalesceMilliseconds, options.scheduler);
        watcher->setRoot(options.root);
        QObject::connect(watcher.get(), &StoreWatcher::changed, q, [this] {
            reader->invalidate();
            emit q->changed();
        });
    }
}

// Queued fetches hold a raw pointer to `reader`, so they must finish before the members are
// destroyed.
EventStorePrivate::~EventStorePrivate() { fetchPool.waitForDone(); }

const log::Logger& EventStorePrivate::logger() {
    static const log::Logger log(log::kAppSubsystem, "Store");
    return log;
}

// Compares the reader's generation number with the one last handed to the watcher, so that
// repeated queries over an unchanged folder list don't set the watches again.
void EventStorePrivate::syncWatches() {
    if (!watcher) return;
    quint64 generation = 0;
    const QStringList dirs = reader->watchedDirectories(&generation);
    // A folder removed and made again reads the same in the list, but its
    // watch went with the old one.
    if (generation == watchedGeneration && !watcher->hasLostWatches()) return;
    watchedGeneration = generation;
    watcher->watch(dirs);
}

std::optional<CollectionInfo> EventStorePrivate::collectionInfo(const QString& collectionId) {
    return reader->collection(collectionId);
}

std::optional<QString> EventStorePrivate::collectionDirectory(const QString& collectionId) {
    if (auto c = reader->collection(collectionId)) return c->directory;
    return std::nullopt;
}

std::optional<QString> EventStorePrivate::itemPath(const ItemLocation& location) {
    return reader->itemPath(location);
}

void EventStorePrivate::noteOwnWrite(const QString& absolutePath) {
    if (watcher) watcher->noteOwnWrite(absolutePath);
}

// The reader is invalidated at once, so a query right after the commit is fresh, but the signal is
// queued and reaches listeners after the committing code has returned to the event loop.
void EventStorePrivate::finishCommit() {
    reader->invalidate();
    QMetaObject::invokeMethod(q, &EventStore::changed, Qt::QueuedConnection);
}

std::optional<StoreEvent> EventStorePrivate::readEventAt(const QString& collectionId, const QString& uid,
                                                         const QDateTime& occurrenceDate) {
    return reader->eventAt(collectionId, uid, occurrenceDate);
}

std::optional<StoreReminder> EventStorePrivate::readReminder(const QString& collectionId, const QString& uid) {
    return reader->reminderOf(collectionId, uid);
}

// ---- Access -------------------------------------------------------------------

namespace {

// A missing root means access was never set up; other failures, or a root that is not a folder,
// mean it is denied.
AccessStatus accessOf(const QString& root) {
    const QByteArray path = QFile::encodeName(root);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return errno == ENOENT ? AccessStatus::NotDetermined : AccessStatus::Denied;
    if (!S_ISDIR(st.st_mode)) return AccessStatus::Denied;
    // stat() succeeds even on a folder that may not be listed, so opening it is the real test of
    // read permission.
    DIR* d = ::opendir(path.constData());
    if (!d) return AccessStatus::Denied;
    ::closedir(d);
    return AccessStatus::Granted;
}

// mkdir -p with mode 0700 for every folder it makes.
bool makePath(const QByteArray& path, QString* error) {
    // Grows the path one part at a time: "/a/b" splits into "", "a" and "b", the empty part is
    // skipped, and then "/a" and "/a/b" are made.
    QByteArray partial;
    const QList<QByteArray> parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) partial += '/';
        partial += parts[i];
        if (parts[i].isEmpty()) continue;
        // EEXIST counts as success, so existing folders keep their mode. After a failure, the
        // folders already made stay.
        if (::mkdir(partial.constData(), 0700) != 0 && errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Makes the folder if needed and writes its kind, such as "events" and a newline, to the marker
// file. An existing marker is overwritten, so a repeated call after a partial failure is harmless.
bool makeCollection(const QByteArray& root, const char* name, const char* kind, QString* error) {
    const QByteArray dir = root + '/' + name;
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile f(QFile::decodeName(dir + "/.quillet-kind"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QByteArray(kind) + '\n') < 0) {
        *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace

// ---- EventStore -----------------------------------------------------------------

EventStore::EventStore(StoreOptions options, QObject* parent)
    : QObject(parent), d_(std::make_unique<EventStorePrivate>(this, std::move(options))) {}

EventStore::~EventStore() = default;

// The environment variable beats the preference, which beats the data folder. The first two name
// the calendar folder itself; "/calendars" is appended just to the data folder, which falls back
// to .local/share in the home folder when XDG_DATA_HOME is empty.
QString EventStore::resolveRoot(const QString& preferencePath) {
    const QString env = qEnvironmentVariable("QUILLET_CALENDARS");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    if (!preferencePath.isEmpty()) return QDir::cleanPath(preferencePath);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/calendars"));
}

const QString& EventStore::root() const { return d_->options.root; }

void EventStore::setOwnEmailAddresses(const QStringList& addresses) {
    d_->options.ownEmailAddresses = addresses;
    // Every participant's current-user flag may change: parse again.
    d_->reader->clearCache();
}

// Checked anew on each call, and the same for both entity types because they share one root.
AccessStatus EventStore::authorizationStatus(EntityType) const { return accessOf(d_->options.root); }

// Creates folders just when the root is missing; an existing root is reported as it is, so a
// denied one gives false rather than an error. A failed creation gives an AccessDenied error with
// the system's reason.
void EventStore::requestAccess(EntityType, std::function<void(Expected<bool>)> completion) {
    Expected<bool> result = false;
    const AccessStatus before = accessOf(d_->options.root);
    if (before == AccessStatus::NotDetermined) {
        const QByteArray root = QFile::encodeName(QDir::cleanPath(d_->options.root));
        QString error;
        if (!makePath(root, &error) || !makeCollection(root, kDefaultEventsCollection, "events", &error) ||
            !makeCollection(root, kDefaultRemindersCollection, "reminders", &error)) {
            result = unexpected(StoreError{StoreError::Code::AccessDenied,
                                           QStringLiteral("The calendar folder can’t be created: %1").arg(error)});
        } else {
            // Checked again rather than assumed, since making the folders doesn't prove that the
            // root can be listed.
            result = accessOf(d_->options.root) == AccessStatus::Granted;
        }
        // Done after a failure too, because some folders may have been created before it.
        d_->reader->invalidate();
    } else {
        result = before == AccessStatus::Granted;
    }
    // Queued, so `completion` never runs inside this call, and it is dropped if the store is
    // destroyed first.
    QMetaObject::invokeMethod(this, [completion = std::move(completion), result] { completion(result); },
                              Qt::QueuedConnection);
}

// The pattern of the synchronous queries: read first, then sync the watches, so the folder list is
// requested after the read has run.
std::vector<StoreSource> EventStore::sources() const {
    auto out = d_->reader->sources();
    d_->syncWatches();
    return out;
}

std::vector<StoreCalendar> EventStore::calendars(EntityType type) const {
    auto out = d_->reader->calendars(type);
    d_->syncWatches();
    return out;
}

std::optional<StoreCalendar> EventStore::calendar(const QString& identifier) const {
    auto c = d_->reader->collection(identifier);
    d_->syncWatches();
    if (c) return c->calendar;
    return std::nullopt;
}

namespace {
// Two passes: the preferred calendar if it is writable, otherwise the first writable one in the
// reader's order. With a read-only preferred calendar and a writable "work", the result is "work";
// with nothing writable there is none.
std::optional<StoreCalendar> defaultOf(const std::vector<StoreCalendar>& calendars, const char* preferred) {
    for (const StoreCalendar& c : calendars)
        if (c.writable && c.identifier == QLatin1String(preferred)) return c;
    for (const StoreCalendar& c : calendars)
        if (c.writable) return c;
    return std::nullopt;
}
}  // namespace

std::optional<StoreCalendar> EventStore::defaultCalendarForNewEvents() const {
    return defaultOf(calendars(EntityType::Event), kDefaultEventsCollection);
}

std::optional<StoreCalendar> EventStore::defaultCalendarForNewReminders() const {
    return defaultOf(calendars(EntityType::Reminder), kDefaultRemindersCollection);
}

std::vector<StoreEvent> EventStore::events(const EventQuery& query) const {
    auto out = d_->reader->events(query);
    d_->syncWatches();
    return out;
}

std::optional<StoreEvent> EventStore::event(const QString& eventIdentifier) const {
    auto found = d_->reader->item(eventIdentifier, true);
    d_->syncWatches();
    // An identifier that belongs to a reminder gives none here; item() returns either kind.
    if (found && std::holds_alternative<StoreEvent>(*found)) return std::get<StoreEvent>(std::move(*found));
    return std::nullopt;
}

std::optional<StoreItem> EventStore::item(const QString& calendarItemIdentifier) const {
    auto found = d_->reader->item(calendarItemIdentifier, false);
    d_->syncWatches();
    return found;
}

std::vector<StoreReminder> EventStore::reminders(const ReminderQuery& query) const {
    auto out = d_->reader->reminders(query);
    d_->syncWatches();
    return out;
}

// `completion` runs on the pool's thread, not the caller's, so it must pass its result on before
// touching main-thread objects. The watches are not synced here; the next synchronous query does
// that.
void EventStore::fetchReminders(const ReminderQuery& query,
                                std::function<void(std::vector<StoreReminder>)> completion) {
    StoreReader* reader = d_->reader.get();
    d_->fetchPool.start([reader, query, completion = std::move(completion)] { completion(reader->reminders(query)); });
}

// Emits no `changed`; callers that want new data must query again.
void EventStore::reset() { d_->reader->invalidate(); }

}  // namespace quillet::store
