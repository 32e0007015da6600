/*
 * Answers D-Bus menu calls from the exporter's tree and passes events on to the exporter. Calls
 * about a single item report an unknown id as an error reply, while the group calls EventGroup and
 * AboutToShowGroup collect such ids in a list and carry on with the rest.
 */
#include "platform/tray/DBusMenuAdaptor.h"

#include <QGuiApplication>

#include "platform/tray/DBusMenuExporter.h"

namespace quillet {

// Qt exports adaptors that are children of the registered object, so the exporter must be the
// parent; it also deletes this adaptor.
DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter* exporter) : QDBusAbstractAdaptor(exporter), exporter_(exporter) {
    // Signals are emitted by the exporter through this adaptor.
    setAutoRelaySignals(false);
}

DBusMenuAdaptor::~DBusMenuAdaptor() = default;

QString DBusMenuAdaptor::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayoutItem& layout) {
    const auto found = exporter_->tree().layout(parentId, recursionDepth, propertyNames);
    if (!found) {
        exporter_->replyUnknownId(parentId);
        return exporter_->revision();
    }
    layout = *found;
    return exporter_->revision();
}

DBusMenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                               const QStringList& propertyNames) {
    return exporter_->tree().properties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
    const DBusMenuTree::Node* node = exporter_->tree().node(id);
    if (!node) {
        exporter_->replyUnknownId(id);
        return QDBusVariant(QString());
    }
    const auto it = node->properties.constFind(name);
    if (it == node->properties.cend()) {
        exporter_->replyError(QStringLiteral("No property %1").arg(name));
        return QDBusVariant(QString());
    }
    return QDBusVariant(*it);
}

// The event's data and timestamp are ignored, and so is the result.
void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    exporter_->event(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEventList& events) {
    QList<int> errors;
    for (const DBusMenuEvent& e : events) {
        // A failed event does not stop the later ones.
        if (!exporter_->event(e.id, e.eventId)) errors << e.id;
    }
    return errors;
}

bool DBusMenuAdaptor::AboutToShow(int id) {
    if (!exporter_->tree().contains(id)) {
        exporter_->replyUnknownId(id);
        return false;
    }
    return exporter_->aboutToShow(id);
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    QList<int> known;
    for (int id : ids) {
        if (exporter_->tree().contains(id)) {
            known << id;
        } else {
            idErrors << id;
        }
    }
    bool changed = false;
    // One call stands for the whole group. With ids 3, 7 and 99, where 99 is unknown, idErrors
    // receives 99 and only 3 is passed on; if that reports a change, 3 and 7 are returned as far
    // as they still exist.
    if (!known.isEmpty()) changed = exporter_->aboutToShow(known.first());
    if (!changed) return {};
    // After a refresh the numbers may have changed: ask again for those
    // that still exist.
    QList<int> updates;
    for (int id : known) {
        if (exporter_->tree().contains(id)) updates << id;
    }
    return updates;
}

}  // namespace quillet
