/*
 * Brings a window to the front using the startup identifier the program was launched with, and
 * works out which of its windows is topmost. The identifier waits in one process-wide value until
 * activateApp or finishStartup uses it up, so a launch is ended once. The window queries build on
 * each other: ordinary windows are filtered to those on screen, then ranked by the window
 * manager's stacking.
 */
#include "kit/settings/AppActivationPolicy.h"

#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "platform/app/AppInfo.h"
#include "platform/log/Log.h"
#include "platform/windowing/StartupNotification.h"
#include "platform/windowing/X11DesktopState.h"

namespace quillet {
namespace {

const log::Logger& activationLog() {
    static const log::Logger logger(log::kKitSubsystem, "Activation");
    return logger;
}

QByteArray& pending() {
    static QByteArray identifier;
    return identifier;
}

// Sends the activation once the window manager has mapped the window, the
// first time it is exposed: a request for a window it does not manage yet
// is dropped.
class ActivateWhenExposed : public QObject {
public:
    // The window is the parent, so the filter goes with it if it is never exposed.
    ActivateWhenExposed(QWindow& window, quint32 userTime) : QObject(&window), window_(&window), userTime_(userTime) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An expose event also arrives when a window stops being exposed, hence the second check.
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            requestActivation(*window_, userTime_);
            // Deferred, because the object is still inside its own event filter.
            deleteLater();
        }
        // The event is only observed; the window must still receive it.
        return false;
    }

private:
    QPointer<QWindow> window_;
    quint32 userTime_;
};

}  // namespace

void AppActivationPolicy::identifyApplication() { QGuiApplication::setDesktopFileName(AppInfo::bundleIdentifier()); }

// Takes the name set by identifyApplication, which therefore has to run first.
void AppActivationPolicy::identifyWindow(QWindow& window) {
    setDesktopFileName(window, QGuiApplication::desktopFileName());
}

void AppActivationPolicy::setPendingStartup(const QByteArray& identifier) {
    // An invalid identifier also clears one set earlier.
    pending() = StartupNotification::isValidIdentifier(identifier) ? identifier : QByteArray();
}

QByteArray AppActivationPolicy::pendingStartup() { return pending(); }

// The launch's timestamp goes with the activation request. Without one, Qt's plain request is
// used; with one, the request is sent now or at the first expose.
void AppActivationPolicy::activateApp(QWindow& window) {
    const QByteArray startup = pending();
    window.raise();
    const quint32 launchTime = StartupNotification::timestamp(startup);
    if (!startup.isEmpty()) StartupNotification::setWindowIdentifier(window, startup);
    if (launchTime == 0) {
        window.requestActivate();
    } else if (window.isExposed()) {
        requestActivation(window, launchTime);
    } else {
        new ActivateWhenExposed(window, launchTime);
    }
    // The launch can end while the activation still waits, since the filter keeps its own copy of
    // the time.
    finishStartup();
}

void AppActivationPolicy::finishStartup() {
    // Emptied before the launch is ended, so a second call finds nothing and returns.
    const QByteArray startup = std::exchange(pending(), QByteArray());
    if (startup.isEmpty()) return;
    activationLog().notice("Ending the launch %s", log::pub(QString::fromLatin1(startup)));
    StartupNotification::end(startup);
}

bool AppActivationPolicy::isOrdinary(const QWindow& window) {
    if (!window.isTopLevel()) return false;
    const Qt::WindowFlags flags = window.flags();
    const Qt::WindowType type = window.type();
    // Compares the exact type, so tool windows, popups, tooltips and splash screens are left out.
    if (type != Qt::Window && type != Qt::Dialog) return false;
    return !(flags & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint));
}

// A hidden window counts as neither minimised nor on screen.
bool AppActivationPolicy::isMinimised(const QWindow& window) {
    return window.isVisible() && (window.windowStates() & Qt::WindowMinimized);
}

bool AppActivationPolicy::isOnScreen(const QWindow& window) { return window.isVisible() && !isMinimised(window); }

QList<QWindow*> AppActivationPolicy::ordinaryWindows() {
    QList<QWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (isOrdinary(*window)) windows << window;
    }
    return windows;
}

// A later place in `stacking` means higher up. With stacking [7, 3, 9] and candidates 3 and 9, the
// places are 1 and 2, so 9 wins.
QWindow* AppActivationPolicy::topmostOf(const QList<QWindow*>& candidates, const QList<quintptr>& stacking) {
    QWindow* topmost = nullptr;
    qsizetype highest = -1;
    for (QWindow* window : candidates) {
        const qsizetype place = stacking.lastIndexOf(quintptr(window->winId()));
        // A window not in the list has place −1 and can never win.
        if (place > highest) {
            highest = place;
            topmost = window;
        }
    }
    if (topmost) return topmost;
    // Reached when no candidate is in the stacking, for example when that list is empty; the first
    // candidate then stands in.
    return candidates.isEmpty() ? nullptr : candidates.first();
}

// Null when no ordinary window is on screen.
QWindow* AppActivationPolicy::topmostOrdinaryWindow() {
    QList<QWindow*> shown;
    for (QWindow* window : ordinaryWindows()) {
        if (isOnScreen(*window)) shown << window;
    }
    QList<quintptr> stacking;
    for (const WId id : clientStacking()) stacking << quintptr(id);
    return topmostOf(shown, stacking);
}

}  // namespace quillet
