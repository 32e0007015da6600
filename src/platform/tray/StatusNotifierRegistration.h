#pragma once

// Keeps the tray item registered with the desktop's StatusNotifierWatcher:
// registers when a watcher is there or appears (again after it restarts) and
// follows whether any host shows items. Without a watcher, or with one but no
// host, the item cannot be seen and the tray falls back to an XEmbed icon.

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace quillet {

class StatusNotifierRegistration : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
    static constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";

    // `itemService` is what is registered: the item's bus name.
    StatusNotifierRegistration(QDBusConnection bus, const QString& itemService, QObject* parent = nullptr);
    ~StatusNotifierRegistration() override;

    // Starts watching and registers when a watcher is there.
    void start();

    // The first answers are in (a watcher and its host, or none).
    bool isSettled() const { return settled_; }
    bool isRegistered() const { return registered_; }
    bool isHostRegistered() const { return hostRegistered_; }
    // Registered with a watcher that has a host: the item is shown.
    bool isVisibleToHost() const { return registered_ && hostRegistered_; }

signals:
    // Any of the states above changed.
    void stateChanged();

private slots:
    void onHostRegistered();
    void onHostUnregistered();

private:
    void onWatcherOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    // `attempt` counts the tries after a failure other than a missing
    // watcher.
    void registerItem(std::size_t attempt = 0);
    void queryHost();
    void update(bool settled, bool registered, bool hostRegistered);

    QDBusConnection bus_;
    QString itemService_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool started_ = false;
    bool settled_ = false;
    bool registered_ = false;
    bool hostRegistered_ = false;
    // Bumped whenever the watcher changes, so that answers of an old one are
    // dropped.
    quint64 generation_ = 0;
};

}  // namespace quillet
