/*
 * Keeps the last known desktop settings as maps grouped by namespace and tells whether a write
 * altered them. Subclasses write through store or storeAll, which emit nothing, and turn a true
 * result into one changed signal.
 */
#include "platform/appearance/DesktopSettingsSource.h"

namespace quillet {

std::optional<QVariant> DesktopSettingsSource::value(const QString& settingsNamespace, const QString& key) const {
    const auto group = values_.constFind(settingsNamespace);
    if (group == values_.constEnd()) return std::nullopt;
    const auto it = group->constFind(key);
    if (it == group->constEnd()) return std::nullopt;
    return *it;
}

bool DesktopSettingsSource::store(const QString& settingsNamespace, const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        // find, unlike operator[], keeps a removal from creating an empty group for a namespace
        // that was not stored.
        auto group = values_.find(settingsNamespace);
        return group != values_.end() && group->remove(key) > 0;
    }
    // operator[] creates a missing entry as an invalid QVariant, so the isValid test below makes a
    // first write count as a change.
    QVariant& slot = values_[settingsNamespace][key];
    // 1u and true compare equal as QVariants; a change of type is a change.
    if (slot.isValid() && slot.metaType() == value.metaType() && slot == value) return false;
    slot = value;
    return true;
}

bool DesktopSettingsSource::storeAll(QHash<QString, QVariantMap> values) {
    if (values == values_) return false;
    values_ = std::move(values);
    return true;
}

void MemorySettingsSource::set(const QString& settingsNamespace, const QString& key, const QVariant& value) {
    if (store(settingsNamespace, key, value)) emit changed();
}

void MemorySettingsSource::replaceAll(const QHash<QString, QVariantMap>& values) {
    if (storeAll(values)) emit changed();
}

}  // namespace quillet
