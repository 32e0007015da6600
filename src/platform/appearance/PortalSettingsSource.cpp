/*
 * Mirrors the desktop portal's settings into the base class's store over D-Bus. The constructor
 * subscribes to changes and then asks for a full read; the answer replaces everything held, and
 * later signals patch single keys. Both paths drop namespaces outside the list and strip variant
 * wrappers before storing. The full read runs again each time the service registers on the bus.
 */
#include "platform/appearance/PortalSettingsSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "platform/log/Log.h"

namespace quillet {
namespace {

using NamespaceValues = QMap<QString, QVariantMap>;

const log::Logger& appearanceLog() {
    static const log::Logger instance(log::kAppSubsystem, "Appearance");
    return instance;
}

// A portal that has not started yet is started by the bus on the first call;
// that can take a while, and nothing waits for it.
constexpr int kReadTimeoutMs = 25000;

}  // namespace

const QStringList& PortalSettingsSource::namespaces() {
    static const QStringList list{QStringLiteral("org.freedesktop.appearance"),
                                  QStringLiteral("org.gnome.desktop.interface"),
                                  QStringLiteral("org.gnome.desktop.a11y.interface")};
    return list;
}

PortalSettingsSource::PortalSettingsSource(QObject* parent)
    : PortalSettingsSource(QDBusConnection::sessionBus(), parent) {}

PortalSettingsSource::PortalSettingsSource(const QDBusConnection& bus, QObject* parent)
    : DesktopSettingsSource(parent), bus_(bus) {
    // QtDBus can unpack the reply's nested map only once its type is registered, so this precedes
    // the first call.
    qDBusRegisterMetaType<NamespaceValues>();
    if (!bus_.isConnected()) {
        appearanceLog().info("No session bus; appearance follows the defaults");
        // No read is started on this path, so readFinished is not emitted and hasAnswered stays
        // false.
        return;
    }
    const QString service = QString::fromLatin1(kService);
    // Subscribed before the first read, so a change made while that read is under way still
    // arrives.
    bus_.connect(service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                 QStringLiteral("SettingChanged"), this,
                 SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    watcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { readAll(); });
    readAll();
}

PortalSettingsSource::~PortalSettingsSource() = default;

QVariant PortalSettingsSource::unwrap(const QVariant& value) {
    // Peels one layer per pass: a QDBusVariant holding a QDBusVariant holding 1u takes two passes
    // and yields 1u; a plain value comes back as it is.
    QVariant v = value;
    while (v.metaType() == QMetaType::fromType<QDBusVariant>()) v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}

void PortalSettingsSource::readAll() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("ReadAll"));
    call << namespaces();
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReadTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, &PortalSettingsSource::onReadAllFinished);
}

void PortalSettingsSource::onReadAllFinished(QDBusPendingCallWatcher* call) {
    // Deferred because the watcher is the sender of the signal being handled and is still read
    // below.
    call->deleteLater();
    const QDBusPendingReply<NamespaceValues> reply = *call;
    if (reply.isError()) {
        appearanceLog().notice("Settings portal not available: %s", log::pub(reply.error().name()));
        // A failed read leaves the values and answered_ from an earlier success in place.
        emit readFinished(false);
        return;
    }
    QHash<QString, QVariantMap> values;
    const NamespaceValues read = reply.value();
    for (auto group = read.constBegin(); group != read.constEnd(); ++group) {
        if (!namespaces().contains(group.key())) continue;
        QVariantMap& target = values[group.key()];
        for (auto it = group->constBegin(); it != group->constEnd(); ++it) target.insert(it.key(), unwrap(*it));
    }
    // Set before the signals, so a slot run by either one already sees hasAnswered as true.
    answered_ = true;
    if (storeAll(std::move(values))) emit changed();
    emit readFinished(true);
}

void PortalSettingsSource::onSettingChanged(const QString& settingsNamespace, const QString& key,
                                            const QDBusVariant& value) {
    if (!namespaces().contains(settingsNamespace)) return;
    if (store(settingsNamespace, key, unwrap(value.variant()))) emit changed();
}

}  // namespace quillet
