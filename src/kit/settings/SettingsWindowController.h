#pragma once

// The one settings window of a program: an ordinary decorated window, width
// fixed, height at least the minimum, kept for the whole run. Each `show`
// brings it forward on the screen under the pointer, fitted inside that
// screen's free area; closing it drops its content (the view and all its
// state: a fresh content, with a fresh history, is made on the next show)
// and keeps the window and its frame.
//
// The frame, with the window manager's decorations, is kept under
// "settingsWindowFrame" as four numbers (x, y, width, height): saved when
// the window moves or is resized (a moment after the last change) and when
// it closes, and restored when the controller is made. A kept frame that is
// not four finite numbers, or is smaller than the window can be, is
// ignored: the window starts centred on the primary screen.
//
// Ctrl+W closes the window and Ctrl+Q quits the program.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/app/Scheduler.h"

class QKeyEvent;
class QQmlEngine;

namespace quillet {

class Defaults;

class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString title;
        int width = 700;           // the content's fixed width
        int height = 600;          // its height at first
        int minimumHeight = 460;   // the least content height
        QUrl source;               // the content's QML file; its root is an Item
        QVariantMap initialProperties;  // handed to the content's root at each build
    };
    struct Services {
        QQmlEngine& engine;
        Defaults* defaults = nullptr;    // keeps the frame; none: the frame is not kept
        Scheduler* scheduler = nullptr;  // paces the frame's saving; none: saved at each change
        std::function<void()> quit;      // Ctrl+Q; none: the application quits
        // Asked first about every key pressed in the window (the main menu's
        // keys); true takes the key.
        std::function<bool(QKeyCombination keys, QWindow* window)> keys = {};
    };

    static constexpr const char* kFrameKey = "settingsWindowFrame";
    static constexpr std::chrono::milliseconds kSaveDelay{300};

    SettingsWindowController(Services services, Options options, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Builds the content when it was dropped; restores a minimised window
    // (without moving it), or places the window on the screen under the
    // pointer by `fittedFrame`; shows it and brings it forward with the
    // focus (AppActivationPolicy::activateApp). Safe in any state.
    void show();

    // The answer to a re-open (a later launch of the program): true, doing
    // nothing, while an ordinary window of the program is on screen (the
    // caller brings the topmost forward); restores the first minimised
    // ordinary window and answers false; otherwise runs `fallback` (or, with
    // none, shows the settings window) and answers false. Tool windows (the
    // panel) do not count.
    bool handleReopen(const std::function<void()>& fallback);

    QQuickWindow* window() const { return window_; }
    // The content's root item; none before the first show and after a close.
    QQuickItem* content() const { return content_; }
    const Options& options() const { return options_; }

    // The fitting rule, in screen coordinates with y growing downwards: `frame`
    // moved into `visible` (a screen's free area) for a window of at least
    // `minimumHeight` (frame height).
    // 1. A frame whose centre lies outside `visible` is centred in it.
    // 2. Its height shrinks to the visible height, never below the minimum.
    // 3. Its top edge stays where it is.
    // 4. x = min(max(x, left), max(right − w, left)): inside horizontally, a
    //    frame wider than the area at its left edge; the width never changes.
    // 5. top = max(top of area, min(top, bottom of area − h′)): inside
    //    vertically, a frame taller than the area at its top edge.
    static QRectF fittedFrame(const QRectF& frame, double minimumHeight, const QRectF& visible);

    // The frame kept as `stored`: four finite numbers, at least
    // `minimumSize`; none otherwise.
    static std::optional<QRect> storedFrame(const QVariant& stored, QSize minimumSize);
    // The value under which `frame` is kept.
    static QVariantList frameValue(const QRect& frame);

signals:
    // The content was built (at a show) or dropped (at a close).
    void contentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void dropContent();
    void place();
    void applyFrame(const QRect& frame);
    void frameChanged();
    void saveFrame();
    void exposed();
    void closed();
    bool windowKey(const QKeyEvent& event);
    QMargins margins() const;

    Services services_;
    Options options_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> content_;
    // The frame the window has, or had when it was last on screen, or is to
    // take at its first show, decorations included.
    QRect frame_;
    // The decorations last seen around the window; none until it has been
    // mapped by a window manager once.
    std::optional<QMargins> knownMargins_;
    // A show placed the window guessing at its decorations: placed again
    // once they are known.
    bool placedBeforeMargins_ = false;
    // No frame was kept: the first show centres the window, decorations and all.
    bool centreAtFirstShow_ = false;
    QRect intended_;  // where that show meant the frame to go
    QRect placedIn_;  // the free area of the screen the last show used
    TimerToken saveTimer_ = 0;
    bool applying_ = false;  // our own placement is changing the geometry
};

}  // namespace quillet
