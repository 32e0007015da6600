#pragma once

// The tray item on the bus: an org.kde.StatusNotifierItem object at
// /StatusNotifierItem holding the item's state. Each setter tells the host
// when its value changed (NewTitle, NewIcon, NewToolTip, NewStatus,
// XAyatanaNewLabel); the host's clicks come out as Qt signals.

#include <QDBusConnection>
#include <QObject>
#include <QPoint>

#include "platform/tray/BusObjectExport.h"
#include "platform/tray/TrayDBusTypes.h"

namespace quillet {

class StatusNotifierItemAdaptor;

class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPath = "/StatusNotifierItem";
    static constexpr const char* kInterface = "org.kde.StatusNotifierItem";

    explicit StatusNotifierItem(const QString& id, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Exports the object at kPath on `bus`. False when the path is taken.
    bool exportOn(QDBusConnection bus);
    void unexport();

    QString id() const { return id_; }
    QString title() const { return title_; }
    QString status() const { return status_; }
    IconPixmapList iconPixmaps() const { return pixmaps_; }
    TrayToolTip toolTip() const { return toolTip_; }
    QString label() const { return label_; }
    QString labelGuide() const { return labelGuide_; }
    QString menuPath() const { return menuPath_; }

    void setTitle(const QString& title);
    // "Active" or "Passive" (hidden where hosts allow it).
    void setStatus(const QString& status);
    void setIconPixmaps(const IconPixmapList& pixmaps);
    void setToolTip(const TrayToolTip& toolTip);
    void setLabel(const QString& label, const QString& guide);
    void setMenuPath(const QString& path) { menuPath_ = path; }

signals:
    void activateRequested(QPoint point);
    void secondaryActivateRequested(QPoint point);
    void contextMenuRequested(QPoint point);
    void scrollRequested(int delta, Qt::Orientation orientation);

private:
    StatusNotifierItemAdaptor* adaptor_ = nullptr;
    BusObjectExport export_;
    QString id_;
    QString title_;
    QString status_ = QStringLiteral("Active");
    IconPixmapList pixmaps_;
    TrayToolTip toolTip_;
    QString label_;
    QString labelGuide_;
    QString menuPath_;
};

}  // namespace quillet
