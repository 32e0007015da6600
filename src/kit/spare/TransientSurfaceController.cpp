/*
 * Runs a surface's events in a loop: send gives the event to the surface, signals the change,
 * calls onEvent_ and then carries out the returned effects in order. An armed timer comes back
 * through send as TimerFired, and a dismissal goes out through onDismiss_ and returns through
 * finishDismissal. tasks_ holds at most one scheduler token for each timer.
 */
#include "kit/spare/TransientSurfaceController.h"

#include <type_traits>

namespace quillet {
namespace {

// The scheduler counts whole milliseconds: a wait never ends early.
std::chrono::milliseconds roundedUp(TransientSurface::Duration d) {
    return std::chrono::ceil<std::chrono::milliseconds>(d);
}

}  // namespace

TransientSurfaceController::TransientSurfaceController(const TransientSurface::Timing& timing, Scheduler& scheduler,
                                                       QObject* parent)
    : QObject(parent), scheduler_(scheduler), surface_(timing) {}

TransientSurfaceController::~TransientSurfaceController() {
    for (const auto& [timer, token] : tasks_) scheduler_.cancel(token);
}

void TransientSurfaceController::setTiming(const TransientSurface::Timing& timing) {
    if (surface_.timing() == timing) return;
    surface_.setTiming(timing);
    emit surfaceChanged();
}

void TransientSurfaceController::send(const Event& event) {
    // The effects are kept in a local, so an observer may send another event from inside this
    // call; the effects of that inner event are then carried out before these.
    const TransientSurface::Effects effects = surface_.handle(event);
    emit surfaceChanged();
    if (onEvent_) onEvent_(event, surface_.stage());
    for (const TransientSurface::Effect& effect : effects) carryOut(effect);
}

void TransientSurfaceController::finishDismissal(qint64 token) { send(TransientSurface::Dismissed{token}); }

void TransientSurfaceController::carryOut(const TransientSurface::Effect& effect) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, TransientSurface::Arm>) {
                // The old wait has to be cancelled before its token is overwritten, or nothing
                // could cancel it any more.
                cancelTask(e.timer);
                const TransientSurface::Timer timer = e.timer;
                const Token token = e.token;
                tasks_[timer] = scheduler_.after(roundedUp(e.after), [this, timer, token] {
                    send(TransientSurface::TimerFired{timer, token});
                });
            } else if constexpr (std::is_same_v<E, TransientSurface::Cancel>) {
                cancelTask(e.timer);
            } else {
                if (onDismiss_) onDismiss_(e.token);
            }
        },
        effect);
}

void TransientSurfaceController::cancelTask(TransientSurface::Timer timer) {
    const auto it = tasks_.find(timer);
    if (it == tasks_.end()) return;
    scheduler_.cancel(it->second);
    tasks_.erase(it);
}

bool TransientSurfaceController::isWaiting(TransientSurface::Timer timer) const {
    const auto it = tasks_.find(timer);
    // Firing does not remove the entry, so finding one is not enough: the scheduler has to say
    // whether it still waits.
    return it != tasks_.end() && scheduler_.isPending(it->second);
}

void TransientSurfaceController::stop() {
    // Waits are cancelled before the surface is replaced, so that no timer armed by the old
    // surface sends its event to the fresh one.
    for (const auto& [timer, token] : tasks_) scheduler_.cancel(token);
    tasks_.clear();
    TransientSurface fresh(surface_.timing());
    if (fresh == surface_) return;
    surface_ = fresh;
    emit surfaceChanged();
}

}  // namespace quillet
