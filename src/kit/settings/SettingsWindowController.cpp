/*
 * Runs one settings window that lives as long as the controller, while its QML content is built
 * when shown and dropped at each close. `frame_` is the outer frame, decorations included, and is
 * the value that gets placed, followed and saved. The decorations' margins are unknown until the
 * window is first exposed, so the first `show` places it as if there were none and `exposed` then
 * places it again. User moves and resizes reach `frameChanged`, which saves them after a delay,
 * and `closed` saves at once.
 */
#include "kit/settings/SettingsWindowController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <cmath>

#include "kit/settings/AppActivationPolicy.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"

namespace quillet {
namespace {

const log::Logger& settingsLog() {
    static const log::Logger logger(log::kKitSubsystem, "SettingsWindow");
    return logger;
}

// The largest size Qt takes for a window (QWINDOWSIZE_MAX).
constexpr int kUnbounded = (1 << 24) - 1;

// Whether `point` lies in `rect`, its left and top edges included and its
// right and bottom edges not.
bool holds(const QRectF& rect, QPointF point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

// The pointer can be at a point that no screen covers, hence the fallback; the result is null when
// there is no screen at all.
QScreen* screenUnderPointer() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

// Keeps the width, may reduce the height but never raises it, and centres the frame only if its
// own centre lies outside `visible`. A frame at (1200, 100) of 600 by 900 in a visible area of
// 1000 by 800 at the origin, with minimum height 400, is centred to (200, -50), cut to height 800
// and moved to top 0, giving (200, 0, 600, 800).
QRectF SettingsWindowController::fittedFrame(const QRectF& frame, double minimumHeight, const QRectF& visible) {
    const double w = frame.width();
    const double h = frame.height();
    double x = frame.x();
    double top = frame.y();
    if (!holds(visible, frame.center())) {
        x = visible.center().x() - w / 2;
        top = visible.center().y() - h / 2;
    }
    const double fittedHeight = std::min(h, std::max(visible.height(), minimumHeight));
    // A frame wider than the area keeps its left edge at the area's left, and one that is too high
    // keeps its top edge at the top, so the title bar's side stays in view.
    x = std::min(std::max(x, visible.left()), std::max(visible.right() - w, visible.left()));
    top = std::max(visible.top(), std::min(top, visible.bottom() - fittedHeight));
    return QRectF(x, top, w, fittedHeight);
}

// Accepts exactly four numbers in the order `frameValue` writes them. Other types are refused even
// where QVariant could convert them, such as a text "12". A negative position is valid, as a
// screen can lie left of or above the primary one.
std::optional<QRect> SettingsWindowController::storedFrame(const QVariant& stored, QSize minimumSize) {
    if (stored.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList values = stored.toList();
    if (values.size() != 4) return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant& value = values[i];
        const int type = value.typeId();
        if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int) return std::nullopt;
        // The range check below has to come before the rounding, as the results are narrowed to
        // int.
        numbers[i] = value.toDouble();
        // Beyond what a screen coordinate can be, as good as infinite.
        if (!std::isfinite(numbers[i]) || std::abs(numbers[i]) > kUnbounded) return std::nullopt;
    }
    const QRect frame(int(std::lround(numbers[0])), int(std::lround(numbers[1])), int(std::lround(numbers[2])),
                      int(std::lround(numbers[3])));
    if (frame.width() < minimumSize.width() || frame.height() < minimumSize.height()) return std::nullopt;
    return frame;
}

QVariantList SettingsWindowController::frameValue(const QRect& frame) {
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

SettingsWindowController::SettingsWindowController(Services services, Options options, QObject* parent)
    : QObject(parent), services_(std::move(services)), options_(std::move(options)) {
    auto* window = new QQuickWindow();
    window_ = window;
    window->setTitle(options_.title);
    window->setFlags(Qt::Window);
    // Equal minimum and maximum widths leave only the height for the user to change.
    window->setMinimumSize(QSize(options_.width, options_.minimumHeight));
    window->setMaximumSize(QSize(options_.width, kUnbounded));
    window->installEventFilter(this);
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        connect(window, signal, this, &SettingsWindowController::frameChanged);
    }

    std::optional<QRect> kept;
    if (services_.defaults) {
        kept = storedFrame(services_.defaults->value(QString::fromLatin1(kFrameKey)),
                           QSize(options_.width, options_.minimumHeight));
    }
    if (kept) {
        frame_ = *kept;
    } else {
        // Provisional, as the decorations are not known yet; the flag makes `exposed` centre the
        // window again with them.
        centreAtFirstShow_ = true;
        frame_ = QRect(0, 0, options_.width, options_.height);
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            frame_.moveCenter(primary->availableGeometry().center());
        }
    }
    applyFrame(frame_);
}

SettingsWindowController::~SettingsWindowController() {
    // The pending callback captures `this`, so it must not outlive the controller.
    if (services_.scheduler && saveTimer_) services_.scheduler->cancel(saveTimer_);
    // The content is a child of the window's root item, so it goes before the window, which would
    // otherwise delete it as well.
    delete content_;
    delete window_;
}

QMargins SettingsWindowController::margins() const { return knownMargins_.value_or(QMargins()); }

void SettingsWindowController::show() {
    if (!window_) return;
    // Content is missing at the first show and after each close; if building it failed, the next
    // show tries again.
    if (!content_) buildContent();
    if (AppActivationPolicy::isMinimised(*window_)) {
        // Back where it was, as it was.
        window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
        window_->show();
        AppActivationPolicy::activateApp(*window_);
        return;
    }
    place();
    // Kept for `exposed`, which returns to this frame whatever `frame_` has become by then.
    intended_ = frame_;
    placedBeforeMargins_ = !knownMargins_;
    settingsLog().notice("Showing settings");
    AppActivationPolicy::identifyWindow(*window_);
    window_->show();
    AppActivationPolicy::activateApp(*window_);
}

void SettingsWindowController::place() {
    const QScreen* screen = screenUnderPointer();
    if (!screen) return;
    placedIn_ = screen->availableGeometry();
    const QMargins m = margins();
    // The width is set from the options each time, so a stored frame's own width has no effect.
    // The minimum height gets the margins added too, because `fittedFrame` works on outer frames.
    frame_.setWidth(options_.width + m.left() + m.right());
    const QRectF fitted =
        fittedFrame(QRectF(frame_), options_.minimumHeight + m.top() + m.bottom(), QRectF(placedIn_));
    frame_ = QRect(int(std::lround(fitted.x())), int(std::lround(fitted.y())), frame_.width(),
                   int(std::lround(fitted.height())));
    applyFrame(frame_);
}

// Turns an outer frame into the inner size Qt resizes to: with margins of 30 above and 1 below, a
// frame height of 531 gives 500 inside. `applying_` keeps `frameChanged` from taking these steps
// for the user's.
void SettingsWindowController::applyFrame(const QRect& frame) {
    const QMargins m = margins();
    // The size first: a resize places the window by its inside, the frame
    // position by its outside.
    applying_ = true;
    window_->resize(options_.width, std::max(options_.minimumHeight, frame.height() - m.top() - m.bottom()));
    window_->setFramePosition(frame.topLeft());
    applying_ = false;
}

void SettingsWindowController::frameChanged() {
    if (applying_ || !window_->isVisible() || !window_->isExposed() || AppActivationPolicy::isMinimised(*window_))
        return;
    frame_ = window_->frameGeometry();
    if (!services_.defaults) return;
    if (!services_.scheduler) {
        saveFrame();
        return;
    }
    // Each change restarts the delay, so a drag is written once, after it has paused, and not at
    // every step.
    services_.scheduler->cancel(saveTimer_);
    saveTimer_ = services_.scheduler->after(kSaveDelay, [this] {
        saveTimer_ = 0;
        saveFrame();
    });
}

void SettingsWindowController::saveFrame() {
    if (!services_.defaults) return;
    const QString key = QString::fromLatin1(kFrameKey);
    // An empty QSize is -1 by -1 and so sets no minimum here. A missing or malformed value gives
    // no frame, which never equals `frame_`, and is therefore overwritten.
    if (storedFrame(services_.defaults->value(key), QSize()) == frame_) return;
    services_.defaults->setValue(key, frameValue(frame_));
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // Expose and close are only observed and go on to the window; a key press alone can be
        // consumed. The filter runs before the window handles the close, so `closed` can still
        // read its geometry.
        if (event->type() == QEvent::Expose) exposed();
        else if (event->type() == QEvent::Close) closed();
        // The window's own keys, taken before its content sees them (a
        // QShortcut on a Qt Quick window never fires in a widgets
        // application).
        else if (event->type() == QEvent::KeyPress) return windowKey(*static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool SettingsWindowController::windowKey(const QKeyEvent& event) {
    const QKeyCombination keys = event.keyCombination();
    // The service is asked first and can therefore claim Ctrl+W or Ctrl+Q for itself. The
    // comparisons below are exact, so Ctrl+Shift+W does not close the window.
    if (services_.keys && services_.keys(keys, window_)) return true;
    if (keys == QKeyCombination(Qt::ControlModifier, Qt::Key_W)) {
        // After the key's delivery: the close drops the content.
        QMetaObject::invokeMethod(window_, &QWindow::close, Qt::QueuedConnection);
        return true;
    }
    if (keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        if (services_.quit) services_.quit();
        else QCoreApplication::quit();
        return true;
    }
    return false;
}

void SettingsWindowController::exposed() {
    // The same event also reports that the window is no longer exposed.
    if (!window_->isExposed()) return;
    const QMargins real = window_->frameMargins();
    const bool learned = !knownMargins_ || *knownMargins_ != real;
    knownMargins_ = real;
    if (!placedBeforeMargins_) return;
    placedBeforeMargins_ = false;
    if (learned) {
        // Placed by the inside while the decorations were unknown: now the
        // frame can go where it was meant to, decorations and all.
        if (centreAtFirstShow_) {
            // Built from the options' inner size: 600 by 500 with margins of 30 above and 1 on the
            // other sides makes a frame of 602 by 531, which is then centred.
            frame_ = QRect(0, 0, options_.width + real.left() + real.right(),
                           options_.height + real.top() + real.bottom());
            frame_.moveCenter(placedIn_.center());
        } else {
            // With no margins known, an outer height of 531 went wholly to the inside; placing the
            // same frame again now leaves 500 for it.
            frame_ = intended_;
        }
        place();
    }
    centreAtFirstShow_ = false;
}

void SettingsWindowController::closed() {
    // Otherwise `frame_` keeps the last frame seen on screen, since a minimised window's geometry
    // is not one to restore.
    if (AppActivationPolicy::isOnScreen(*window_) && window_->isExposed()) frame_ = window_->frameGeometry();
    if (services_.scheduler && saveTimer_) services_.scheduler->cancel(saveTimer_);
    saveTimer_ = 0;
    saveFrame();
    dropContent();
}

void SettingsWindowController::buildContent() {
    QQmlComponent component(&services_.engine, options_.source);
    QObject* object = component.isError() ? nullptr : component.createWithInitialProperties(options_.initialProperties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        for (const QQmlError& error : component.errors()) settingsLog().error("%s", log::pub(error.toString()));
        delete object;
        return;
    }
    QQuickItem* root = window_->contentItem();
    // The object parent settles the ownership and the item parent puts the content into the scene;
    // neither implies the other.
    item->setParent(root);
    item->setParentItem(root);
    item->setSize(root->size());
    // With `item` as the context, both connections end when the content is deleted, though the
    // root lives on.
    connect(root, &QQuickItem::widthChanged, item, [item, root] { item->setWidth(root->width()); });
    connect(root, &QQuickItem::heightChanged, item, [item, root] { item->setHeight(root->height()); });
    content_ = item;
    emit contentChanged();
}

void SettingsWindowController::dropContent() {
    if (!content_) return;
    QQuickItem* item = content_;
    // Cleared before the signal, so that listeners find no content and a `show` before the
    // deletion builds a new one.
    content_ = nullptr;
    // Gone on the next turn of the event loop: the close may come from a
    // handler inside the content itself.
    item->setVisible(false);
    item->deleteLater();
    emit contentChanged();
}

bool SettingsWindowController::handleReopen(const std::function<void()>& fallback) {
    const QList<QWindow*> windows = AppActivationPolicy::ordinaryWindows();
    // All windows are checked before any is restored: with one on screen and one minimised, the
    // minimised one is left alone. True means that a window was already on screen and nothing was
    // done; false means that one was restored, or that `fallback` or, without it, `show` was
    // called.
    for (const QWindow* window : windows) {
        if (AppActivationPolicy::isOnScreen(*window)) return true;
    }
    for (QWindow* window : windows) {
        if (!AppActivationPolicy::isMinimised(*window)) continue;
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        AppActivationPolicy::activateApp(*window);
        return false;
    }
    if (fallback) fallback();
    else show();
    return false;
}

}  // namespace quillet
