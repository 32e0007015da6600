/*
 * Runs the panel's showing and hiding as a sequence shared between a surface, which holds the
 * stage, and a host, which moves and fades the window. A show moves the surface to expanded and
 * starts one animation. A hide closes it, and the token it hands out travels through a scheduled
 * callback that decides whether the window leaves the screen. Both test the stage first, so
 * repeated calls change nothing.
 */
#include "app/panel/CalendarPanelPresentation.h"

#include <algorithm>
#include <memory>
#include <variant>

namespace quillet {
namespace {

using namespace std::chrono_literals;

QEasingCurve cubicBezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

}  // namespace

TransientSurface::Timing CalendarPanelPresentation::surfaceTiming() {
    return TransientSurface::Timing{150ms, 450ms, std::nullopt, false};
}

QEasingCurve CalendarPanelPresentation::fadeInEasing() { return cubicBezier(QPointF(0.2, 0.9), QPointF(0.3, 1.0)); }

QEasingCurve CalendarPanelPresentation::fadeOutEasing() { return cubicBezier(QPointF(0.42, 0), QPointF(1, 1)); }

QRectF CalendarPanelPresentation::startFrame(const QRectF& target, bool reduceMotion, bool opensUpwards) {
    if (reduceMotion) return target;
    // As y grows downwards, a target at y 40 starts at 34 when the panel hangs below its item and
    // at 46 when it opens upwards.
    return target.translated(0, opensUpwards ? kSlideDistance : -kSlideDistance);
}

CalendarPanelPresentation::CalendarPanelPresentation(PanelPresentationHost& host, Scheduler& scheduler)
    : host_(host), scheduler_(scheduler), surface_(surfaceTiming()) {}

CalendarPanelPresentation::~CalendarPanelPresentation() {
    // The scheduled callbacks capture `this`, so those still waiting must not outlive the object.
    for (const TimerToken timer : pendingFadeOuts_) scheduler_.cancel(timer);
}

void CalendarPanelPresentation::show(const QRectF& frame, bool reduceMotion, bool opensUpwards) {
    if (isOpen()) return;
    // Read before the reveal changes it: the old stage tells a fresh showing from one that
    // interrupts a fade-out.
    const TransientSurface::Stage before = surface_.stage();
    // Only the stage matters here; a reveal arms no timer this owner runs.
    surface_.handle(TransientSurface::Reveal{TransientSurface::Stage::expanded});
    if (before == TransientSurface::Stage::hidden) {
        host_.setPanelFrame(startFrame(frame, reduceMotion, opensUpwards));
        host_.setPanelOpacity(0);
    }
    host_.activatePanel();
    host_.animatePanel(PanelAnimation{1, frame, kFadeInDuration, fadeInEasing()});
}

void CalendarPanelPresentation::hide() {
    if (!isOpen()) return;
    for (const TransientSurface::Effect& effect : surface_.handle(TransientSurface::Close{})) {
        if (const auto* dismiss = std::get_if<TransientSurface::Dismiss>(&effect)) fadeOut(dismiss->token);
    }
}

void CalendarPanelPresentation::fadeOut(TransientSurface::Token token) {
    host_.animatePanel(PanelAnimation{0, std::nullopt, kFadeOutDuration, fadeOutEasing()});
    // The callback needs its own timer's token, which exists only once `after` has returned, so it
    // reads it from shared storage filled in by then.
    auto timer = std::make_shared<TimerToken>(0);
    *timer = scheduler_.after(kFadeOutDuration, [this, timer, token] { fadeOutFinished(*timer, token); });
    pendingFadeOuts_.push_back(*timer);
}

void CalendarPanelPresentation::fadeOutFinished(TimerToken timer, TransientSurface::Token token) {
    // Removed before the token is checked, so that an overtaken fade-out leaves the list too.
    std::erase(pendingFadeOuts_, timer);
    // A show since this fade-out began has cleared or replaced the dismissal.
    if (surface_.dismissal() != token) return;
    surface_.handle(TransientSurface::Dismissed{token});
    host_.orderOutPanel();
}

}  // namespace quillet
