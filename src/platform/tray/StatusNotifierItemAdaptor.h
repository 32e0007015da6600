/*
 * Describes to Qt's meta-object system what a tray host can read, call and listen to on the item.
 * Values that can change come from the StatusNotifierItem, while the fixed ones are answered
 * inline. Slots carry calls from the host to the item, and signals carry changes from the item to
 * the host. Property, slot and signal names are seen on the bus as written here, so they must keep
 * their spelling and capitals.
 */
#pragma once

// The org.kde.StatusNotifierItem interface of a StatusNotifierItem, with the
// text label that several hosts show next to the icon.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

#include "platform/tray/TrayDBusTypes.h"

namespace quillet {

class StatusNotifierItem;

class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(quillet::IconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(quillet::IconPixmapList OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(quillet::IconPixmapList AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(quillet::TrayToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);
    ~StatusNotifierItemAdaptor() override;

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const;
    int windowId() const { return 0; }
    // Shared by the five text properties for icon names, the theme path and the attention movie.
    // The icon itself is sent as pixels through IconPixmap.
    QString emptyText() const { return {}; }
    IconPixmapList iconPixmap() const;
    IconPixmapList noPixmaps() const { return {}; }
    TrayToolTip toolTip() const;
    // False tells the host that the item handles Activate itself and is more than a menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;
    QString label() const;
    QString labelGuide() const;

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    // The item is also this object's QObject parent and so deletes it; the pointer is not owned.
    StatusNotifierItem* item_;
};

}  // namespace quillet
