#pragma once

// Brings the panel in and takes it out, keeping its visibility in a
// transient surface so that a hide overtaken by a new show never takes the
// panel off screen.
//
// Showing a hidden panel places it 6 off its place towards the tray item
// (at its place under reduced motion), fully transparent, activates it and
// animates it over 0.2 s to its place and full opacity. Showing it while it
// fades out keeps its frame and opacity and animates from there. Hiding
// closes the surface, which hands out a dismissal token, fades the panel out
// over 0.14 s and, when that time is up and the token still stands, tells
// the surface it is dismissed and takes the panel off screen.
//
// The window does the drawing (`PanelPresentationHost`); timing comes from
// the scheduler, so the sequence runs the same under a test's fake time.
// Main thread only.

#include "kit/TransientSurface.h"
#include "platform/app/Scheduler.h"

#include <QEasingCurve>
#include <QRectF>
#include <chrono>
#include <optional>
#include <vector>

namespace quillet {

// One animation of the panel from wherever it is now.
struct PanelAnimation {
    qreal opacity = 1;
    std::optional<QRectF> frame;  // none: the frame stays
    std::chrono::milliseconds duration{0};
    QEasingCurve easing;

    bool operator==(const PanelAnimation&) const = default;
};

// What the panel window does for its presentation.
class PanelPresentationHost {
public:
    virtual ~PanelPresentationHost() = default;
    // Moves and sizes the panel at once (without drawing it first).
    virtual void setPanelFrame(const QRectF& frame) = 0;
    virtual void setPanelOpacity(qreal opacity) = 0;
    // Puts the panel on screen if it is not, raises it and asks for focus.
    virtual void activatePanel() = 0;
    // Starts `animation` from the panel's current frame and opacity, in
    // place of any that runs.
    virtual void animatePanel(const PanelAnimation& animation) = 0;
    // Takes the panel off screen.
    virtual void orderOutPanel() = 0;
};

class CalendarPanelPresentation {
public:
    static constexpr std::chrono::milliseconds kFadeInDuration{200};
    static constexpr std::chrono::milliseconds kFadeOutDuration{140};
    static constexpr qreal kSlideDistance = 6;

    // Dwell 0.15 s, leave grace 0.45 s, no auto-hide, no hover reveal.
    static TransientSurface::Timing surfaceTiming();
    // The fade-in's curve, control points (0.2, 0.9) and (0.3, 1.0).
    static QEasingCurve fadeInEasing();
    // The fade-out's ease-in, control points (0.42, 0) and (1, 1).
    static QEasingCurve fadeOutEasing();
    // Where a hidden panel starts: 6 towards the tray item (up for a panel
    // under it, down for one that opens upwards), or its place under
    // reduced motion.
    static QRectF startFrame(const QRectF& target, bool reduceMotion, bool opensUpwards);

    CalendarPanelPresentation(PanelPresentationHost& host, Scheduler& scheduler);
    ~CalendarPanelPresentation();
    CalendarPanelPresentation(const CalendarPanelPresentation&) = delete;
    CalendarPanelPresentation& operator=(const CalendarPanelPresentation&) = delete;

    // Brings the panel in at `frame`; nothing when it is open already.
    void show(const QRectF& frame, bool reduceMotion, bool opensUpwards = false);
    // Fades the panel out; nothing unless it is open.
    void hide();

    // Open means expanded: shown, or fading in.
    bool isOpen() const { return surface_.stage() == TransientSurface::Stage::expanded; }
    const TransientSurface& surface() const { return surface_; }

private:
    void fadeOut(TransientSurface::Token token);
    void fadeOutFinished(TimerToken timer, TransientSurface::Token token);

    PanelPresentationHost& host_;
    Scheduler& scheduler_;
    TransientSurface surface_;
    std::vector<TimerToken> pendingFadeOuts_;
};

}  // namespace quillet
