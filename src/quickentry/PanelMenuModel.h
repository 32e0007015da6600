#pragma once

// The panel's "More" menu at the end of the quick-entry row (PanelMenu.qml):
// the application commands, with a waiting update offered first.
//
//   Update to Quillet 2.1…     (while an update waits)
//   ───────────                (while an update waits)
//   Open Calendar
//   Settings…
//   ───────────
//   Quit Quillet
//
// The items call the program's command set (`commands`: openCalendarApp,
// openSettings, quit, installUpdate, and its `pendingUpdateVersion`, empty
// while no update waits), which closes the panel first where that is due;
// quitting does not close it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class PanelMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The command set; null runs nothing.
    Q_PROPERTY(QObject* commands READ commands WRITE setCommands NOTIFY commandsChanged)
    // Empty while no update waits.
    Q_PROPERTY(QString waitingVersion READ waitingVersion NOTIFY changed)
    Q_PROPERTY(bool hasWaitingUpdate READ hasWaitingUpdate NOTIFY changed)
    // Maps of `kind` ("entry" or "separator"), `action` ("update",
    // "openCalendar", "settings", "quit" or "separator") and `title`.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)

public:
    explicit PanelMenuModel(QObject* parent = nullptr);

    QObject* commands() const { return commands_; }
    void setCommands(QObject* commands);
    QString waitingVersion() const { return waitingVersion_; }
    bool hasWaitingUpdate() const { return !waitingVersion_.isEmpty(); }
    QVariantList items() const;
    QString toolTip() const;

    // Runs the item's command.
    Q_INVOKABLE void trigger(const QString& action);

signals:
    void commandsChanged();
    void changed();

private slots:
    // Follows the command set's waiting version.
    void readVersion();

private:
    QPointer<QObject> commands_;
    QMetaObject::Connection versionConnection_;
    QString waitingVersion_;
};

}  // namespace quillet
