/*
 * Shows the tray item through Qt's own tray icon, joining a QSystemTrayIcon to a TrayQMenu.
 * Setters pass straight through to one of the two, and their signals come out again as this
 * class's own. The menu must outlive the icon's use of it, which the member order and the
 * destructor see to.
 */
#include "platform/tray/FallbackTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/tray/TrayQMenu.h"

namespace quillet {

bool FallbackTrayIcon::isPossible() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

FallbackTrayIcon::FallbackTrayIcon(QObject* parent)
    : QObject(parent), menu_(std::make_unique<TrayQMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
    icon_->setContextMenu(menu_->qmenu());
    connect(menu_.get(), &TrayQMenu::aboutToShow, this, &FallbackTrayIcon::menuAboutToShow);
    connect(menu_.get(), &TrayQMenu::closed, this, &FallbackTrayIcon::menuClosed);
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The activated signal carries no position, so the pointer's position at this moment
        // stands in for the click point.
        const QPoint point = QCursor::pos();
        switch (reason) {
            case QSystemTrayIcon::Trigger:
                emit triggered(point);
                break;
            case QSystemTrayIcon::MiddleClick:
                emit middleClicked(point);
                break;
            case QSystemTrayIcon::Context:
                emit contextMenuRequested(point);
                break;
            case QSystemTrayIcon::DoubleClick:
            case QSystemTrayIcon::Unknown:
                break;
        }
    });
}

FallbackTrayIcon::~FallbackTrayIcon() {
    // The icon does not own its context menu, so it is taken off the screen and detached from the
    // menu before the members are destroyed.
    icon_->hide();
    icon_->setContextMenu(nullptr);
}

void FallbackTrayIcon::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

void FallbackTrayIcon::setToolTip(const QString& richText) { icon_->setToolTip(richText); }

void FallbackTrayIcon::setMenu(TrayMenu* menu) { menu_->setMenu(menu); }

void FallbackTrayIcon::setVisible(bool visible) { icon_->setVisible(visible); }

QRect FallbackTrayIcon::geometry() const { return icon_->geometry(); }

}  // namespace quillet
