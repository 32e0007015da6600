/*
 * Registers an object's adaptors on a bus and remembers connection and path, so that unexport()
 * can withdraw exactly that registration.
 */
#include "platform/tray/BusObjectExport.h"

#include "platform/tray/TrayLog.h"

namespace quillet {

bool BusObjectExport::exportOn(const QDBusConnection& bus, const QString& path, QObject* object) {
    // Going first frees the old path for reuse; a later failure leaves nothing exported.
    unexport();
    if (!bus.isConnected()) return false;
    QDBusConnection connection = bus;
    if (!connection.registerObject(path, object, QDBusConnection::ExportAdaptors)) {
        trayLog().error("Could not export %s on the bus", log::pub(path));
        return false;
    }
    bus_ = connection;
    path_ = path;
    exported_ = true;
    return true;
}

void BusObjectExport::unexport() {
    if (!exported_) return;
    bus_.unregisterObject(path_);
    exported_ = false;
}

}  // namespace quillet
