#include "platform/tray/TrayItem.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>

#include "platform/tray/DBusMenuExporter.h"
#include "platform/tray/FallbackTrayIcon.h"
#include "platform/tray/StatusNotifierItem.h"
#include "platform/tray/StatusNotifierRegistration.h"
#include "platform/tray/TrayLog.h"
#include "platform/tray/TrayQMenu.h"
#include "platform/tray/TrayColors.h"
#include "platform/tray/TrayText.h"

namespace quillet {
namespace {

// Other bits, such as the keypad one, are masked out so that receivers can compare the modifiers
// exactly.
constexpr Qt::KeyboardModifiers kReportedModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// The process id separates programs and the counter separates items within one: process 4242 gets
// names ending in -4242-1, then -4242-2.
QString nextServiceName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

}  // namespace

TrayItem::TrayItem(const QString& id, QObject* parent) : TrayItem(id, QDBusConnection::sessionBus(), parent) {}

TrayItem::TrayItem(const QString& id, const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      id_(id),
      bus_(bus),
      item_(std::make_unique<StatusNotifierItem>(id)),
      exporter_(std::make_unique<DBusMenuExporter>()) {
    // The click is recorded at once, but the public signal waits for the next event loop turn, so
    // a receiver that opens a menu or blocks does not hold up the emitter. With `this` as context,
    // a pending signal is dropped if the item is destroyed first.
    connect(item_.get(), &StatusNotifierItem::activateRequested, this, [this](QPoint point) {
        recordClick(point);
        // Read at arrival: by the time the signal runs the keys may be up.
        const Qt::KeyboardModifiers modifiers = modifiersNow();
        QTimer::singleShot(0, this, [this, point, modifiers] { emit activated(point, modifiers); });
    });
    connect(item_.get(), &StatusNotifierItem::secondaryActivateRequested, this, [this](QPoint point) {
        recordClick(point);
        QTimer::singleShot(0, this, [this, point] { emit secondaryActivated(point); });
    });
    connect(item_.get(), &StatusNotifierItem::contextMenuRequested, this, [this](QPoint point) {
        recordClick(point);
        QTimer::singleShot(0, this, [this, point] { emit contextMenuRequested(point); });
    });
    connect(item_.get(), &StatusNotifierItem::scrollRequested, this, &TrayItem::scrolled);
    connect(exporter_.get(), &DBusMenuExporter::aboutToShowRequested, this, &TrayItem::menuAboutToShow);
    connect(exporter_.get(), &DBusMenuExporter::menuClosed, this, &TrayItem::menuClosed);
    applyTexts();
    // Deferred, so setters called right after construction take effect before the item is
    // exported. Until then registration_ is null, which the methods using it check.
    QTimer::singleShot(0, this, &TrayItem::start);
}

// The registration goes first so that it cannot call updateFallback() during teardown. The objects
// leave the bus before the name does, and only a name claimed in start() is given back; the
// connection's unique name is not ours to release.
TrayItem::~TrayItem() {
    registration_.reset();
    exporter_->unexport();
    item_->unexport();
    if (ownsServiceName_) bus_.unregisterService(serviceName_);
}

void TrayItem::start() {
    // Without a bus nothing is exported and the service name stays empty, but the registration is
    // still created, because updateFallback() decides from its state.
    if (bus_.isConnected()) {
        const QString wanted = nextServiceName();
        if (bus_.registerService(wanted)) {
            serviceName_ = wanted;
            ownsServiceName_ = true;
        } else {
            serviceName_ = bus_.baseService();
            trayLog().notice("Could not own %s; registering the tray item as %s", log::pub(wanted),
                             log::pub(serviceName_));
        }
        // The path is announced only if the menu was really exported, and before the item itself
        // is, so the first host to read the item finds it.
        if (exporter_->exportOn(bus_)) item_->setMenuPath(QString::fromLatin1(DBusMenuExporter::kPath));
        item_->exportOn(bus_);
    }
    registration_ = std::make_unique<StatusNotifierRegistration>(bus_, serviceName_);
    // Connected before start(), so that a change signalled from within it is not missed.
    connect(registration_.get(), &StatusNotifierRegistration::stateChanged, this, &TrayItem::updateFallback);
    registration_->start();
}

void TrayItem::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    applyTexts();
}

void TrayItem::setIcon(const TrayIcon& icon) { setIcons(icon, icon); }

void TrayItem::setIcons(const TrayIcon& forLightPanels, const TrayIcon& forDarkPanels) {
    lightIcon_ = forLightPanels;
    darkIcon_ = forDarkPanels;
    applyIcon();
}

void TrayItem::setDarkPanel(bool dark) {
    if (darkPanel_ == dark) return;
    darkPanel_ = dark;
    applyIcon();
}

// The guide is compared too, since it changes the label's reserved width even when the text stays
// the same.
void TrayItem::setTitle(const QString& text, const QString& widthGuide) {
    if (title_ == text && titleGuide_ == widthGuide) return;
    title_ = text;
    titleGuide_ = widthGuide;
    applyTexts();
}

void TrayItem::setToolTip(const QString& text) {
    if (toolTip_ == text) return;
    toolTip_ = text;
    applyTexts();
}

// The fallback icon and the pop-up menu may not exist yet; each takes menu_ when it is created.
void TrayItem::setMenu(TrayMenu* menu) {
    menu_ = menu;
    exporter_->setMenu(menu);
    if (fallback_) fallback_->setMenu(menu);
    if (ownMenu_) ownMenu_->setMenu(menu);
}

// Hiding only changes the status to Passive; the item stays exported and registered.
void TrayItem::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    item_->setStatus(visible ? QStringLiteral("Active") : QStringLiteral("Passive"));
    if (fallback_) fallback_->setVisible(visible);
}

void TrayItem::setModifierSource(ModifierSource source) { modifierSource_ = std::move(source); }

std::optional<TrayAnchor> TrayItem::anchor() const {
    if (usingFallback_ && fallback_) {
        const QRect geometry = fallback_->geometry();
        if (geometry.isValid()) return TrayAnchor{TrayAnchor::Source::IconGeometry, {}, geometry};
    }
    if (lastClick_) return TrayAnchor{TrayAnchor::Source::Click, *lastClick_, {}};
    return std::nullopt;
}

// False before start() has run, as there is no registration yet.
bool TrayItem::isRegistered() const { return registration_ && registration_->isVisibleToHost(); }

// False tells the caller that no menu was shown, because widgets cannot be used in this process.
bool TrayItem::popUpMenu(const QPoint& point) {
    if (!FallbackTrayIcon::isPossible()) return false;
    ownMenu().popup(point);
    return true;
}

// A click at (0, 0) leaves the last known position in place, so anchor() can still use it.
void TrayItem::recordClick(const QPoint& point) {
    // Some hosts send (0, 0) when they do not know where the item is.
    if (point.isNull()) return;
    lastClick_ = point;
}

// A click that comes over D-Bus brings no key event to Qt, so the modifiers of the last event
// could be stale; the window system is queried instead, unless a source was set.
Qt::KeyboardModifiers TrayItem::modifiersNow() const {
    const Qt::KeyboardModifiers held = modifierSource_ ? modifierSource_() : QGuiApplication::queryKeyboardModifiers();
    return held & kReportedModifiers;
}

void TrayItem::applyIcon() {
    const TrayIcon& icon = darkPanel_ ? darkIcon_ : lightIcon_;
    item_->setIconPixmaps(icon.pixmaps());
    if (fallback_) fallback_->setIcon((trayDarkBar_.value_or(darkPanel_) ? darkIcon_ : lightIcon_).icon());
}

void TrayItem::applyTexts() {
    const QString label = TrayText::singleLine(title_);
    item_->setTitle(TrayText::accessibleTitle(name_, title_));
    // A guide set by the caller wins; otherwise one is derived from the label itself.
    item_->setLabel(label, titleGuide_.isEmpty() ? TrayText::labelGuide(label) : TrayText::singleLine(titleGuide_));
    item_->setToolTip(TrayText::toolTip(name_, title_, toolTip_));
    if (fallback_) fallback_->setToolTip(TrayText::qtToolTip(name_, title_, toolTip_));
}

// Built on first use and kept, so its signals are connected just once.
TrayQMenu& TrayItem::ownMenu() {
    if (!ownMenu_) {
        ownMenu_ = std::make_unique<TrayQMenu>();
        ownMenu_->setMenu(menu_);
        connect(ownMenu_.get(), &TrayQMenu::aboutToShow, this, &TrayItem::menuAboutToShow);
        connect(ownMenu_.get(), &TrayQMenu::closed, this, &TrayItem::menuClosed);
    }
    return *ownMenu_;
}

void TrayItem::updateFallback() {
    const bool registered = isRegistered();
    const bool wanted = registration_ && registration_->isSettled() && !registered;
    if (wanted && !fallback_ && FallbackTrayIcon::isPossible()) {
        trayLog().info("No tray host shows the item; using an XEmbed tray icon");
        fallback_ = std::make_unique<FallbackTrayIcon>();
        // These clicks are passed on directly, with the modifiers read at that moment.
        connect(fallback_.get(), &FallbackTrayIcon::triggered, this,
                [this](QPoint point) { emit activated(point, modifiersNow()); });
        connect(fallback_.get(), &FallbackTrayIcon::middleClicked, this, &TrayItem::secondaryActivated);
        connect(fallback_.get(), &FallbackTrayIcon::contextMenuRequested, this, &TrayItem::contextMenuRequested);
        connect(fallback_.get(), &FallbackTrayIcon::menuAboutToShow, this, &TrayItem::menuAboutToShow);
        connect(fallback_.get(), &FallbackTrayIcon::menuClosed, this, &TrayItem::menuClosed);
        fallback_->setMenu(menu_);
        // The tray's colours are X properties, so they are read only when Qt itself runs on X11.
        // Without a verdict, applyIcon() falls back to darkPanel_.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (const std::optional<std::vector<uint32_t>> colors = readXEmbedTrayColors())
                trayDarkBar_ = darkBarFromTrayColors(*colors);
        }
        // The new icon has missed all earlier setter calls, so it is filled from the stored
        // values, and shown last so that it does not appear blank.
        applyIcon();
        applyTexts();
        fallback_->setVisible(visible_);
    } else if (wanted && !fallback_ && !usingFallback_) {
        // Logged once per spell: usingFallback_ turns true below even though no icon exists, which
        // is why anchor() tests fallback_ as well.
        trayLog().notice("No tray host shows the item and no XEmbed icon can be made without a QApplication");
    } else if (!wanted && fallback_) {
        trayLog().info("A tray host shows the item; the XEmbed icon goes away");
        fallback_.reset();
    }
    // Here and below the stored value is updated before its signal goes out, so a slot that leads
    // back into this method does not emit the same change again.
    if (registered != lastRegistered_) {
        lastRegistered_ = registered;
        emit registeredChanged(registered);
    }
    if (wanted != usingFallback_) {
        usingFallback_ = wanted;
        emit usingFallbackChanged(wanted);
    }
    if (!settled_ && registration_ && registration_->isSettled()) {
        settled_ = true;
        emit settled();
    }
}

}  // namespace quillet
