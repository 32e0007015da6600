#pragma once

// Where the desktop's appearance settings come from: values by namespace and
// key, as the settings portal names them ("org.freedesktop.appearance",
// "color-scheme"), and a signal whenever any of them changes.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace quillet {

class DesktopSettingsSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The value as it is known now; nullopt when the desktop does not tell.
    virtual std::optional<QVariant> value(const QString& settingsNamespace, const QString& key) const;

signals:
    void changed();

protected:
    // Sets (or, with an invalid QVariant, removes) one known value; true when
    // that changed it. Emits nothing.
    bool store(const QString& settingsNamespace, const QString& key, const QVariant& value);
    // Replaces every known value; true when that changed any. Emits nothing.
    bool storeAll(QHash<QString, QVariantMap> values);

private:
    QHash<QString, QVariantMap> values_;
};

// Values held in memory: the source of a desktop without a settings service,
// and the one tests fill in.
class MemorySettingsSource : public DesktopSettingsSource {
    Q_OBJECT
public:
    using DesktopSettingsSource::DesktopSettingsSource;

    // Sets (or, with an invalid QVariant, removes) one value; emits `changed`
    // when the value is different.
    void set(const QString& settingsNamespace, const QString& key, const QVariant& value);
    // Replaces every value at once, with one `changed` when any differs.
    void replaceAll(const QHash<QString, QVariantMap>& values);
};

}  // namespace quillet
