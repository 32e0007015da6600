/*
 * Gives Qt the properties, methods and signals that a tray host sees when it talks to a menu
 * object. Incoming calls arrive in the public slots, which hand them to the exporter; news for the
 * host goes the other way, when the exporter emits this class's signals. The slot and signal names
 * and their parameter types form the bus contract, so renaming one changes the interface.
 */
#pragma once

// The com.canonical.dbusmenu interface of a DBusMenuExporter.

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QStringList>

#include "platform/tray/TrayDBusTypes.h"

namespace quillet {

class DBusMenuExporter;

class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenuExporter* exporter);
    ~DBusMenuAdaptor() override;

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // Qt sends the return value as the first output and a non-const reference parameter as the
    // next, so the host receives the uint and then the layout item. AboutToShowGroup returns its
    // two lists the same way.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   quillet::DBusMenuLayoutItem& layout);
    quillet::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const quillet::DBusMenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const quillet::DBusMenuItemPropertiesList& updatedProps,
                                const quillet::DBusMenuItemPropertyNamesList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuExporter* exporter_;
};

}  // namespace quillet
