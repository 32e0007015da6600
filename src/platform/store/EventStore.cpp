#include "platform/store/EventStore.h"

#include "platform/log/Log.h"
#include "platform/store/EventStorePrivate.h"

#include <QDir>
#include <QStandardPaths>

namespace quillet::store {

// Reading and watching follow in their own files.
class StoreReader {};
class StoreWatcher {};

EventStorePrivate::EventStorePrivate(EventStore* owner, StoreOptions opts) : q(owner), options(std::move(opts)) {}
EventStorePrivate::~EventStorePrivate() = default;

const log::Logger& EventStorePrivate::logger() {
    static const log::Logger log(log::kAppSubsystem, "Store");
    return log;
}

std::optional<CollectionInfo> EventStorePrivate::collectionInfo(const QString&) { return std::nullopt; }
std::optional<QString> EventStorePrivate::collectionDirectory(const QString&) { return std::nullopt; }
std::optional<QString> EventStorePrivate::itemPath(const ItemLocation&) { return std::nullopt; }
void EventStorePrivate::noteOwnWrite(const QString&) {}
void EventStorePrivate::finishCommit() { QMetaObject::invokeMethod(q, &EventStore::changed, Qt::QueuedConnection); }
std::optional<StoreEvent> EventStorePrivate::readEventAt(const QString&, const QString&, const QDateTime&) {
    return std::nullopt;
}
std::optional<StoreReminder> EventStorePrivate::readReminder(const QString&, const QString&) { return std::nullopt; }

EventStore::EventStore(StoreOptions options, QObject* parent)
    : QObject(parent), d_(std::make_unique<EventStorePrivate>(this, std::move(options))) {}

EventStore::~EventStore() = default;

QString EventStore::resolveRoot(const QString& preferencePath) {
    const QString env = qEnvironmentVariable("QUILLET_CALENDARS");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    if (!preferencePath.isEmpty()) return QDir::cleanPath(preferencePath);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/calendars"));
}

const QString& EventStore::root() const { return d_->options.root; }
void EventStore::setOwnEmailAddresses(const QStringList& addresses) { d_->options.ownEmailAddresses = addresses; }

AccessStatus EventStore::authorizationStatus(EntityType) const { return AccessStatus::NotDetermined; }
void EventStore::requestAccess(EntityType, std::function<void(Expected<bool>)> completion) {
    QMetaObject::invokeMethod(this, [completion] { completion(unexpected(StoreError::notAvailable())); },
                              Qt::QueuedConnection);
}
std::vector<StoreSource> EventStore::sources() const { return {}; }
std::vector<StoreCalendar> EventStore::calendars(EntityType) const { return {}; }
std::optional<StoreCalendar> EventStore::calendar(const QString&) const { return std::nullopt; }
std::optional<StoreCalendar> EventStore::defaultCalendarForNewEvents() const { return std::nullopt; }
std::optional<StoreCalendar> EventStore::defaultCalendarForNewReminders() const { return std::nullopt; }
std::vector<StoreEvent> EventStore::events(const EventQuery&) const { return {}; }
std::optional<StoreEvent> EventStore::event(const QString&) const { return std::nullopt; }
std::optional<StoreItem> EventStore::item(const QString&) const { return std::nullopt; }
std::vector<StoreReminder> EventStore::reminders(const ReminderQuery&) const { return {}; }
void EventStore::fetchReminders(const ReminderQuery&, std::function<void(std::vector<StoreReminder>)> completion) {
    completion({});
}
void EventStore::reset() {}

}  // namespace quillet::store
