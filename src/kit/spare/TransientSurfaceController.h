#pragma once

// A ready-made owner of a `TransientSurface`: it keeps the surface, feeds it
// events, runs the timers it arms on the scheduler, cancels them when told,
// hands dismissals to its owner and reports every event with the stage that
// followed. The owner sets `onDismiss`, hides the surface its own way when it
// is called, and then calls `finishDismissal` with the token it was given.
//
// Timers wait on the scheduler's relative timers, which measure elapsed time
// on the monotonic clock and so do not count time the machine spends asleep:
// a wait that spans a sleep ends later than the sleep's end would suggest,
// by the length of the sleep. A surface left peeking when the lid closes is
// therefore still there, for the rest of its wait, when it opens.
//
// Main thread only. The kit offers it; the program's panel drives its
// surface itself.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>

#include "kit/TransientSurface.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class TransientSurfaceController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ with the program's scheduler")
    Q_PROPERTY(int stage READ stageValue NOTIFY surfaceChanged)

public:
    using Event = TransientSurface::Event;
    using Stage = TransientSurface::Stage;
    using Token = TransientSurface::Token;

    TransientSurfaceController(const TransientSurface::Timing& timing, Scheduler& scheduler, QObject* parent = nullptr);
    // Cancels the timers still pending: none fires for a controller gone.
    ~TransientSurfaceController() override;

    const TransientSurface& surface() const { return surface_; }
    Stage stage() const { return surface_.stage(); }
    int stageValue() const { return int(surface_.stage()); }

    const TransientSurface::Timing& timing() const { return surface_.timing(); }
    // Applies from the next arming; a timer already waiting keeps its time.
    void setTiming(const TransientSurface::Timing& timing);

    // Told of every event sent, with the stage after it, before any of the
    // event's effects is carried out.
    void setOnEvent(std::function<void(const Event&, Stage)> fn) { onEvent_ = std::move(fn); }
    // Told to take the surface away, with the dismissal's token.
    void setOnDismiss(std::function<void(Token)> fn) { onDismiss_ = std::move(fn); }

    // Feeds one event to the surface and carries out what it asks for.
    // Observers hear of it even when nothing changed.
    void send(const Event& event);
    // The owner has taken the surface away: the same as sending
    // `Dismissed{token}`.
    Q_INVOKABLE void finishDismissal(qint64 token);
    // Cancels every timer and starts over with a fresh surface of the same
    // timing; observers hear of it only when that differs from what was
    // there. Neither callback is called.
    void stop();

    // The events, for views.
    Q_INVOKABLE void reveal(int stage) { send(TransientSurface::Reveal{Stage(stage)}); }
    Q_INVOKABLE void pointerEntered() { send(TransientSurface::PointerEntered{}); }
    Q_INVOKABLE void pointerExited() { send(TransientSurface::PointerExited{}); }
    Q_INVOKABLE void expand() { send(TransientSurface::Expand{}); }
    Q_INVOKABLE void escape() { send(TransientSurface::Escape{}); }
    Q_INVOKABLE void close() { send(TransientSurface::Close{}); }

    // Whether a timer's wait is under way (armed and not yet fired), for
    // tests and views that show it.
    bool isWaiting(TransientSurface::Timer timer) const;

signals:
    void surfaceChanged();

private:
    void carryOut(const TransientSurface::Effect& effect);
    void cancelTask(TransientSurface::Timer timer);

    Scheduler& scheduler_;
    TransientSurface surface_;
    std::function<void(const Event&, Stage)> onEvent_;
    std::function<void(Token)> onDismiss_;
    // The scheduler's timer of each timer that was armed; kept after it
    // fires until the timer is armed again, cancelled or reset.
    std::map<TransientSurface::Timer, TimerToken> tasks_;
};

}  // namespace quillet
