#pragma once

// The program's item in the desktop's tray.
//
// On desktops with a StatusNotifierItem host it is an item of our own on the
// session bus: the icon as pixels at several sizes, the title as a text label
// next to it (for hosts that show one), in the tool tip and in the accessible
// name, and the menu published for the host to draw. With no watcher, or a
// watcher without a host, it is an XEmbed icon (QSystemTrayIcon) with the
// title in its tool tip; it follows a watcher that appears or goes away.
//
// Clicks arrive as signals. Hosts pass no modifier keys with a click, so the
// keyboard's modifier state is read when the click arrives. Where the item
// is on screen is kept as its anchor, for windows that hang from it.
//
// Main thread only. The item appears once control returns to the event loop,
// so that what is set right after construction shows from the start.

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "platform/tray/TrayIcon.h"
#include "platform/tray/TrayMenu.h"

namespace quillet {

class DBusMenuExporter;
class FallbackTrayIcon;
class StatusNotifierItem;
class StatusNotifierRegistration;
class TrayQMenu;

// Where the tray item is on screen.
struct TrayAnchor {
    enum class Source {
        Click,         // `point`: where the host said the item was clicked
        IconGeometry,  // `geometry`: the XEmbed icon's rectangle
    };
    Source source = Source::Click;
    QPoint point;
    QRect geometry;

    bool operator==(const TrayAnchor&) const = default;
};

class TrayItem : public QObject {
    Q_OBJECT
public:
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;

    // `id` names the item to hosts ("com.fernhollow.Quillet"). On the
    // session bus, or on `bus`.
    explicit TrayItem(const QString& id, QObject* parent = nullptr);
    TrayItem(const QString& id, const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayItem() override;

    QString id() const { return id_; }
    // The bus name the item is registered under:
    // org.kde.StatusNotifierItem-<pid>-<n> (the connection's unique name when
    // that cannot be had). Empty without a bus.
    QString serviceName() const { return serviceName_; }

    // The accessible name, without the title ("Quillet").
    void setName(const QString& name);
    // One icon for every panel, or one for light and one for dark panels,
    // chosen by `setDarkPanel`.
    void setIcon(const TrayIcon& icon);
    void setIcons(const TrayIcon& forLightPanels, const TrayIcon& forDarkPanels);
    void setDarkPanel(bool dark);
    // The text next to the icon; empty for none. `widthGuide` is a text at
    // least as wide as the title will get (by default the title with every
    // digit as "0").
    void setTitle(const QString& text, const QString& widthGuide = {});
    // The tool tip's text below the title (or below the name).
    void setToolTip(const QString& text);
    // The menu the host opens (right click); not owned. Refresh it on
    // `menuAboutToShow`; every change shows at once.
    void setMenu(TrayMenu* menu);
    // Hidden where hosts allow it ("Passive"); shown by default.
    void setVisible(bool visible);
    // How modifier keys are read when a click arrives; by default
    // QGuiApplication::queryKeyboardModifiers().
    void setModifierSource(ModifierSource source);

    QString name() const { return name_; }
    QString title() const { return title_; }
    QString toolTip() const { return toolTip_; }
    TrayMenu* menu() const { return menu_; }
    bool isVisible() const { return visible_; }

    // The last point a host gave with a click; else the XEmbed icon's
    // geometry; else nothing (the caller picks a corner of the screen).
    std::optional<TrayAnchor> anchor() const;

    // Registered with a watcher that has a host: the item is on the bus.
    bool isRegistered() const;
    // Shown as an XEmbed icon (or nothing, without a QApplication), because
    // no host shows the item.
    bool isUsingFallback() const { return usingFallback_; }
    // The bus has answered: the item is registered, or shown as an XEmbed
    // icon, or nothing can show it.
    bool isSettled() const { return settled_; }

    // Opens the menu ourselves at `point` (for a Ctrl-click, or a host that
    // asks with ContextMenu). False without a QApplication.
    bool popUpMenu(const QPoint& point);

signals:
    // A click (left, or the host's primary action); `modifiers` holds what
    // was held down when it arrived (Ctrl, Alt, Shift, Meta).
    void activated(QPoint point, Qt::KeyboardModifiers modifiers);
    // A middle click.
    void secondaryActivated(QPoint point);
    // The host asks for a menu it does not draw itself.
    void contextMenuRequested(QPoint point);
    void scrolled(int delta, Qt::Orientation orientation);
    // The menu is about to open: refresh it now.
    void menuAboutToShow();
    // The menu closed (hosts that say so, and our own menus).
    void menuClosed();
    void usingFallbackChanged(bool usingFallback);
    void registeredChanged(bool registered);
    // Once, when the item first settles.
    void settled();

private:
    void start();
    void recordClick(const QPoint& point);
    Qt::KeyboardModifiers modifiersNow() const;
    void applyIcon();
    void applyTexts();
    void updateFallback();
    TrayQMenu& ownMenu();

    QString id_;
    QDBusConnection bus_;
    QString serviceName_;
    bool ownsServiceName_ = false;
    QString name_;
    QString title_;
    QString titleGuide_;
    QString toolTip_;
    TrayIcon lightIcon_;
    TrayIcon darkIcon_;
    bool darkPanel_ = false;
    // The XEmbed tray's own word on its bar's shade, when it publishes one.
    std::optional<bool> trayDarkBar_;
    bool visible_ = true;
    QPointer<TrayMenu> menu_;
    ModifierSource modifierSource_;
    std::optional<QPoint> lastClick_;
    bool usingFallback_ = false;
    bool lastRegistered_ = false;
    bool settled_ = false;

    std::unique_ptr<StatusNotifierItem> item_;
    std::unique_ptr<DBusMenuExporter> exporter_;
    std::unique_ptr<StatusNotifierRegistration> registration_;
    std::unique_ptr<FallbackTrayIcon> fallback_;
    std::unique_ptr<TrayQMenu> ownMenu_;
};

}  // namespace quillet
