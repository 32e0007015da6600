/*
 * Provides the entries, tooltip and actions of the panel's menu on top of a command object known
 * only through Qt's meta-object system. Setting that object connects to its version property's
 * change signal and reads the version at once; a changed version is cached and announced, and the
 * item list and tooltip are then computed from the cache. Triggering an entry maps its action name
 * to a method of the command object and invokes it by name.
 */
#include "quickentry/PanelMenuModel.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace quillet {

namespace {

const char* const kVersionProperty = "pendingUpdateVersion";

QVariantMap item(const QString& action, const QString& title = {}) {
    const QString kind = action == QLatin1String("separator") ? action : QStringLiteral("entry");
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("action"), action}, {QStringLiteral("title"), title}};
}

}  // namespace

PanelMenuModel::PanelMenuModel(QObject* parent) : QObject(parent) {}

void PanelMenuModel::setCommands(QObject* commands) {
    if (commands == commands_) return;
    // Drops the link to the previous object, whose signals would otherwise still cause reads. On
    // the first call the connection is empty and this does nothing.
    disconnect(versionConnection_);
    commands_ = commands;
    if (commands_) {
        const QMetaObject* meta = commands_->metaObject();
        const int index = meta->indexOfProperty(kVersionProperty);
        // An object without the property, or with one that has no change signal, is still
        // accepted; its version is then read only once, below.
        if (index >= 0 && meta->property(index).hasNotifySignal()) {
            const QMetaMethod notify = meta->property(index).notifySignal();
            // Looked up by signature text, so renaming the slot or removing it from the slots
            // section breaks the connection without a compile error.
            const int slot = metaObject()->indexOfMethod("readVersion()");
            versionConnection_ = connect(commands_, notify, this, metaObject()->method(slot));
        }
    }
    emit commandsChanged();
    // The change signal reports only later changes, so the current value has to be fetched here.
    // This also clears the version when the object is null.
    readVersion();
}

void PanelMenuModel::readVersion() {
    // A null object or a missing property ends up as an empty string, which counts as no waiting
    // update.
    const QString version = commands_ ? commands_->property(kVersionProperty).toString() : QString();
    if (version == waitingVersion_) return;
    waitingVersion_ = version;
    emit changed();
}

QVariantList PanelMenuModel::items() const {
    QVariantList out;
    if (hasWaitingUpdate()) {
        out << item(QStringLiteral("update"), tr("Update to Quillet %1\u2026").arg(waitingVersion_))
            << item(QStringLiteral("separator"));
    }
    out << item(QStringLiteral("openCalendar"), tr("Open Calendar"))
        << item(QStringLiteral("settings"), tr("Settings\u2026")) << item(QStringLiteral("separator"))
        << item(QStringLiteral("quit"), tr("Quit Quillet"));
    return out;
}

QString PanelMenuModel::toolTip() const {
    return hasWaitingUpdate() ? tr("More, including an update") : tr("More");
}

void PanelMenuModel::trigger(const QString& action) {
    if (!commands_) return;
    const char* method = nullptr;
    if (action == QLatin1String("update")) method = "installUpdate";
    else if (action == QLatin1String("openCalendar")) method = "openCalendarApp";
    else if (action == QLatin1String("settings")) method = "openSettings";
    else if (action == QLatin1String("quit")) method = "quit";
    // An unknown action, or "separator", leaves the method null and runs nothing.
    if (method) QMetaObject::invokeMethod(commands_, method);
}

}  // namespace quillet
