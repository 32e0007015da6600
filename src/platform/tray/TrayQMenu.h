#pragma once

// A Qt menu that shows a TrayMenu, for trays without a menu host (the XEmbed
// icon's context menu) and for opening the menu ourselves. Needs a
// QApplication.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <memory>

#include "platform/tray/TrayMenu.h"

class QMenu;

namespace quillet {

class TrayQMenu : public QObject {
    Q_OBJECT
public:
    explicit TrayQMenu(QObject* parent = nullptr);
    ~TrayQMenu() override;

    void setMenu(TrayMenu* menu);
    QMenu* qmenu() const { return menu_.get(); }

    // Opens the menu at `point` (screen coordinates).
    void popup(const QPoint& point);

signals:
    void aboutToShow();
    void closed();

private:
    void rebuild();

    std::unique_ptr<QMenu> menu_;
    QPointer<TrayMenu> model_;
    QMetaObject::Connection modelConnection_;
};

}  // namespace quillet
