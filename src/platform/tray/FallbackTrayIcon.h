#pragma once

// The tray item for desktops without a StatusNotifierItem host: an XEmbed
// icon through QSystemTrayIcon, with the title in its tool tip and our own
// context menu. Needs a QApplication (the icon is a widget).

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>

class QSystemTrayIcon;

namespace quillet {

class TrayMenu;
class TrayQMenu;

class FallbackTrayIcon : public QObject {
    Q_OBJECT
public:
    // False without a QApplication: then nothing can be shown.
    static bool isPossible();

    explicit FallbackTrayIcon(QObject* parent = nullptr);
    ~FallbackTrayIcon() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& richText);
    void setMenu(TrayMenu* menu);
    void setVisible(bool visible);
    // The icon on screen; null when the tray does not say.
    QRect geometry() const;

signals:
    void triggered(QPoint point);
    void middleClicked(QPoint point);
    void contextMenuRequested(QPoint point);
    void menuAboutToShow();
    void menuClosed();

private:
    std::unique_ptr<TrayQMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace quillet
