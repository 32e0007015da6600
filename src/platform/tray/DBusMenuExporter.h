#pragma once

// Publishes a TrayMenu on the bus as a com.canonical.dbusmenu object, so
// that the tray host draws it. Every change of the menu goes out at once
// (LayoutUpdated with a new revision, and the changed properties when only
// they changed), since some hosts never announce that they open the menu;
// AboutToShow and an "opened" event ask the owner to refresh it first.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>

#include "platform/tray/DBusMenuTree.h"
#include "platform/tray/BusObjectExport.h"
#include "platform/tray/TrayDBusTypes.h"
#include "platform/tray/TrayMenu.h"

namespace quillet {

class DBusMenuAdaptor;

// The exporter is the object the bus calls, so it carries the call context
// through which the adaptor answers with errors.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* kPath = "/MenuBar";
    static constexpr const char* kInterface = "com.canonical.dbusmenu";

    explicit DBusMenuExporter(QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Exports the menu at kPath on `bus`. False when the path is taken.
    bool exportOn(QDBusConnection bus);
    void unexport();

    // The menu shown; not owned. Null shows an empty menu.
    void setMenu(TrayMenu* menu);
    TrayMenu* menu() const { return menu_; }

    uint revision() const { return revision_; }
    const DBusMenuTree& tree() const { return tree_; }

    // What the host's calls do; the adaptor forwards to these.
    bool aboutToShow(int id);
    // Handles one event; false for an unknown item.
    bool event(int id, const QString& eventId);
    // Answers the current bus call with an error (nothing outside a call).
    void replyUnknownId(int id);
    void replyError(const QString& message);

signals:
    // The host is about to show the menu (or one of its submenus): refresh
    // the items now, the answer tells the host whether they changed.
    void aboutToShowRequested();
    // The host says the menu opened or closed (not every host does).
    void menuOpened();
    void menuClosed();

private:
    void rebuild();

    QPointer<TrayMenu> menu_;
    QMetaObject::Connection menuConnection_;
    DBusMenuAdaptor* adaptor_ = nullptr;
    BusObjectExport export_;
    DBusMenuTree tree_;
    int nextId_ = 1;
    uint revision_ = 1;
    // An AboutToShow for the root came since the menu last closed.
    bool announced_ = false;
};

}  // namespace quillet
