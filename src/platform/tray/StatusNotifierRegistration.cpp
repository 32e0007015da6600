/*
 * Registers the tray item with the desktop's tray watcher and keeps track of whether a host is
 * there to show it. start subscribes to the watcher and calls registerItem; a successful answer
 * leads to queryHost, and its answer to update, which emits stateChanged. A new owner of the
 * watcher's name starts the round again. All calls are asynchronous, so generation_ marks the
 * current round, and answers or retries from an earlier one are dropped.
 */
#include "platform/tray/StatusNotifierRegistration.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>
#include <array>

#include "platform/tray/TrayLog.h"

namespace quillet {
namespace {

// Waits between attempts, indexed by the number of the attempt that failed. Three waits allow four
// calls in all, with 2100 ms of waiting between them.
constexpr std::array<int, 3> kRetryDelaysMs = {100, 400, 1600};

}  // namespace

StatusNotifierRegistration::StatusNotifierRegistration(QDBusConnection bus, const QString& itemService, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), itemService_(itemService) {}

StatusNotifierRegistration::~StatusNotifierRegistration() = default;

void StatusNotifierRegistration::start() {
    if (started_) return;
    started_ = true;
    if (!bus_.isConnected()) {
        trayLog().notice("No session bus; the tray item is not registered");
        // Settled but not registered: there is nothing further to wait for, so the state is final
        // at once.
        update(true, false, false);
        return;
    }
    const QString service = QString::fromLatin1(kWatcherService);
    // The subscriptions come before the first registration, so that a watcher or host that appears
    // while the call is under way is noticed.
    serviceWatcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &StatusNotifierRegistration::onWatcherOwnerChanged);
    const QString path = QString::fromLatin1(kWatcherPath);
    const QString iface = QString::fromLatin1(kWatcherInterface);
    // SLOT names the method by text, so a renamed or no longer declared slot would fail only at
    // run time.
    bus_.connect(service, path, iface, QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    bus_.connect(service, path, iface, QStringLiteral("StatusNotifierHostUnregistered"), this,
                 SLOT(onHostUnregistered()));
    registerItem();
}

void StatusNotifierRegistration::onWatcherOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    // Raised even when the watcher has gone, so that an answer still on its way cannot report the
    // item as registered. If a call went out in round 4, the round is now 5 and its answer is
    // ignored.
    ++generation_;
    if (newOwner.isEmpty()) {
        trayLog().info("The tray watcher went away");
        update(true, false, false);
        return;
    }
    trayLog().info("A tray watcher appeared; registering the tray item");
    registerItem();
}

void StatusNotifierRegistration::registerItem(std::size_t attempt) {
    // Only a first attempt opens a new round; retries stay in the current one, so that a newer
    // registration cancels them.
    const quint64 generation = attempt == 0 ? ++generation_ : generation_;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherInterface),
        QStringLiteral("RegisterStatusNotifierItem"));
    call << itemService_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation, attempt](QDBusPendingCallWatcher* w) {
        // Comes before the round check so that the watcher object is freed for dropped answers
        // too.
        w->deleteLater();
        if (generation != generation_) return;
        const QDBusPendingReply<> reply = *w;
        if (reply.isError()) {
            // Without a watcher on the bus a retry is pointless: serviceOwnerChanged starts a new
            // registration when one appears. This case is also not logged as an error.
            const bool noWatcher = reply.error().type() == QDBusError::ServiceUnknown ||
                                   reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
            // A watcher that has just taken its name may not have its object
            // yet: try again a little later, a few times.
            if (!noWatcher && attempt < kRetryDelaysMs.size()) {
                QTimer::singleShot(kRetryDelaysMs[attempt], this, [this, generation, attempt] {
                    // The round is checked again because the watcher may have changed during the
                    // wait.
                    if (generation == generation_) registerItem(attempt + 1);
                });
                return;
            }
            if (!noWatcher) {
                trayLog().error("Registering the tray item failed: %s", log::pub(reply.error().message()));
            }
            update(true, false, false);
            return;
        }
        trayLog().info("Tray item registered as %s", log::pub(itemService_));
        queryHost();
    });
}

void StatusNotifierRegistration::queryHost() {
    // Joins the current round without opening a new one, so the query is dropped as soon as a new
    // registration begins.
    const quint64 generation = generation_;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QString::fromLatin1(kWatcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (generation != generation_) return;
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A watcher that cannot say is taken to have a host: the item is
        // registered, and an icon of our own would show it twice.
        const bool host = reply.isError() ? true : reply.value().variant().toBool();
        update(true, true, host);
    });
}

void StatusNotifierRegistration::onHostRegistered() {
    // Before the item is registered the signal can be ignored, since a successful registration
    // asks for the host anyway.
    if (registered_) update(true, true, true);
}

void StatusNotifierRegistration::onHostUnregistered() {
    // Another host may still be there.
    if (registered_) queryHost();
}

void StatusNotifierRegistration::update(bool settled, bool registered, bool hostRegistered) {
    // Repeated reports of the same state end here, so stateChanged means a real difference. All
    // three fields are stored before the signal, and a slot that reads them sees a consistent
    // state.
    if (settled == settled_ && registered == registered_ && hostRegistered == hostRegistered_) return;
    settled_ = settled;
    registered_ = registered;
    hostRegistered_ = hostRegistered;
    emit stateChanged();
}

}  // namespace quillet
