#pragma once

// The desktop settings portal (org.freedesktop.portal.Desktop,
// /org/freedesktop/portal/desktop, interface org.freedesktop.portal.Settings)
// as a DesktopSettingsSource. It reads the namespaces that appearance needs
// with ReadAll (asynchronously: nothing waits for the portal to start) and
// follows SettingChanged. When the portal (re)appears on the bus it is read
// again. Without a session bus or a portal it knows nothing, and appearance
// falls back to its defaults.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QStringList>

#include "platform/appearance/DesktopSettingsSource.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace quillet {

class PortalSettingsSource : public DesktopSettingsSource {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";

    // The namespaces read: org.freedesktop.appearance,
    // org.gnome.desktop.interface, org.gnome.desktop.a11y.interface.
    static const QStringList& namespaces();

    // On the session bus.
    explicit PortalSettingsSource(QObject* parent = nullptr);
    PortalSettingsSource(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalSettingsSource() override;

    // An answer from the portal arrived (values may still be empty).
    bool hasAnswered() const { return answered_; }

    // A D-Bus value with every variant around it removed (some portals wrap
    // values twice).
    static QVariant unwrap(const QVariant& value);

signals:
    // Every ReadAll that finishes, whether it succeeded or not.
    void readFinished(bool succeeded);

private slots:
    void onSettingChanged(const QString& settingsNamespace, const QString& key, const QDBusVariant& value);

private:
    void readAll();
    void onReadAllFinished(QDBusPendingCallWatcher* call);

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool answered_ = false;
};

}  // namespace quillet
