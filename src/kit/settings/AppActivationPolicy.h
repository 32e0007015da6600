#pragma once

// How the program's ordinary windows (settings, welcome, what's new, the
// update prompt) come forward and how the desktop knows them.
//
// On this desktop every ordinary window, a decorated top-level window, has
// its own taskbar entry and a place in the window switcher while it is open
// or minimised, and the tool windows (the panel, the meeting pill) have
// none: the window manager does that for each window by its type. So the
// program is never an agent that has to switch the whole application
// between a hidden and a visible presence, and nothing here switches,
// observes or reverts anything of the kind.
//
// What is left: naming the program so that taskbars recognise its windows
// (the application icon, the desktop file's name on each window, and the
// window class Qt derives from the executable's name, "quillet"), bringing a window forward with the time
// of the user's action, and ending the launch feedback of a later launch
// that handed its re-open over to this copy.

#include <QByteArray>
#include <QList>

class QWindow;

namespace quillet {

class AppActivationPolicy {
public:
    AppActivationPolicy() = delete;

    // Names the program to the desktop: the desktop file's name is the
    // bundle identifier (the file a package or the login item installs).
    // Call before the first window is made.
    static void identifyApplication();
    // Names the desktop file on `window` as well, for taskbars that match
    // windows by it; before each time the window is shown.
    static void identifyWindow(QWindow& window);

    // A later launch handed its re-open over with this startup identifier:
    // the next activation uses the launch's time and carries the identifier,
    // and `finishStartup` ends the launch. An invalid identifier is dropped.
    static void setPendingStartup(const QByteArray& identifier);
    static QByteArray pendingStartup();

    // Brings `window` forward and asks for the focus: with the time of the
    // pending launch when there is one (the launcher's click, not the last
    // event this program saw), otherwise with the last user time Qt knows.
    // A window that the window manager has not mapped yet is activated as
    // soon as it is. Ends the pending launch.
    static void activateApp(QWindow& window);

    // Ends the pending launch, when there is one (its feedback stops).
    static void finishStartup();

    // The program's ordinary windows, in the application's order: decorated
    // top-level windows and dialogs, not tool windows, pop-ups or frameless
    // ones.
    static QList<QWindow*> ordinaryWindows();
    static bool isOrdinary(const QWindow& window);
    // Shown and not minimised: a minimised window is not on screen.
    static bool isOnScreen(const QWindow& window);
    static bool isMinimised(const QWindow& window);
    // The ordinary window on screen that the window manager stacks highest,
    // else the first on screen in the application's order; null for none.
    static QWindow* topmostOrdinaryWindow();
    // Of `candidates`, the one that comes last in `stacking` (bottom to
    // top), else the first; null for none.
    static QWindow* topmostOf(const QList<QWindow*>& candidates, const QList<quintptr>& stacking);
};

}  // namespace quillet
