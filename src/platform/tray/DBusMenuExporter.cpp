/*
 * Keeps a numbered copy of the owner's menu, compares it with a fresh one whenever the menu
 * changes, and tells the host what differs. Both setMenu and TrayMenu::changed lead to rebuild,
 * the one place that replaces the tree and raises the revision. Events from the host take the
 * reverse path: the id is looked up in the stored tree, whose index path leads to the owner's
 * item.
 */
#include "platform/tray/DBusMenuExporter.h"

#include <QTimer>

#include "platform/tray/DBusMenuAdaptor.h"
#include "platform/tray/TrayLog.h"

namespace quillet {
DBusMenuExporter::DBusMenuExporter(QObject* parent) : QObject(parent) {
    registerTrayDBusTypes();
    adaptor_ = new DBusMenuAdaptor(this);
}

DBusMenuExporter::~DBusMenuExporter() { unexport(); }

bool DBusMenuExporter::exportOn(QDBusConnection bus) { return export_.exportOn(bus, QString::fromLatin1(kPath), this); }

void DBusMenuExporter::unexport() { export_.unexport(); }

void DBusMenuExporter::setMenu(TrayMenu* menu) {
    if (menu_ == menu) return;
    disconnect(menuConnection_);
    menu_ = menu;
    if (menu) menuConnection_ = connect(menu, &TrayMenu::changed, this, &DBusMenuExporter::rebuild);
    rebuild();
}

void DBusMenuExporter::rebuild() {
    static const std::vector<TrayMenuItem> none;
    const DBusMenuTree next = DBusMenuTree::build(menu_ ? menu_->items() : none, tree_, nextId_);
    const bool sameShape = next.sameShape(tree_);
    const DBusMenuTree::PropertyChanges changes = DBusMenuTree::changes(tree_, next);
    // A different shape counts as a change by itself. The property changes matter only for an
    // equal shape, where build has kept the ids.
    if (sameShape && changes.isEmpty()) return;
    tree_ = next;
    ++revision_;
    if (sameShape) emit adaptor_->ItemsPropertiesUpdated(changes.updated, changes.removed);
    emit adaptor_->LayoutUpdated(revision_, 0);
}

void DBusMenuExporter::replyUnknownId(int id) { replyError(QStringLiteral("No menu item with id %1").arg(id)); }

void DBusMenuExporter::replyError(const QString& message) {
    if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, message);
}

// Compares the revision around the signal: if a slot changes the menu, rebuild raises it from,
// say, 5 to 6 and the answer is true. This needs direct connections, since a queued slot would run
// after the comparison.
bool DBusMenuExporter::aboutToShow(int id) {
    const uint before = revision_;
    if (id == 0) announced_ = true;
    emit aboutToShowRequested();
    return revision_ != before;
}

bool DBusMenuExporter::event(int id, const QString& eventId) {
    const auto path = tree_.path(id);
    if (!path) {
        trayLog().debug("Menu event %s for unknown item %d", log::pub(eventId), id);
        return false;
    }
    if (eventId == QLatin1String("clicked")) {
        const TrayMenuItem* item = menu_ ? menu_->itemAt(*path) : nullptr;
        // The answer stays true here because the id is known, even though nothing runs.
        if (!item || item->separator || !item->enabled || !item->visible || !item->onTriggered) return true;
        // Answer the host first: the action may open windows or change the
        // menu it is still drawing.
        QTimer::singleShot(0, this, [callback = item->onTriggered] { callback(); });
    } else if (eventId == QLatin1String("opened") && id == 0) {
        // Hosts that never send AboutToShow still get a fresh menu: the
        // change goes out as LayoutUpdated while it is open.
        if (!announced_) aboutToShow(0);
        emit menuOpened();
    } else if (eventId == QLatin1String("closed") && id == 0) {
        announced_ = false;
        emit menuClosed();
    }
    return true;
}

}  // namespace quillet
