/*
 * Shows and hides one reusable window that displays the snap targets. show() makes the window if
 * needed, fills the model, places the window and starts the fade-in; hide() starts a fade-out, and
 * the window is hidden only when that ends. Whether the display is composited is asked at each
 * show and then governs both opacity and mask until the next. The showing counter ties a fade-out
 * to the showing it began in.
 */
#include "kit/spare/SnapOverlay.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "kit/spare/SnapGeometry.h"
#include "kit/spare/VisibleRegion.h"
#include "platform/log/Log.h"
#include "platform/windowing/X11DesktopState.h"
#include "platform/windowing/X11Stacking.h"

namespace quillet {
namespace {

constexpr int kFadeInMs = 150;
constexpr int kFadeOutMs = 250;

const log::Logger& snapLog() {
    static const log::Logger logger(log::kKitSubsystem, "SnapDrag");
    return logger;
}

// The default timing curve of the desktop's animations (0.25, 0.1, 0.25, 1).
QEasingCurve defaultTiming() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

SnapOverlay::SnapOverlay(qreal cornerRadius, QQmlEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine), compositorProbe_(&hasCompositingManager) {
    model_.setCornerRadius(cornerRadius);
    fade_.setEasingCurve(defaultTiming());
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Without compositing the window stays opaque; the animation still runs and so delays the
        // hiding.
        if (window_) window_->setOpacity(composited_ ? value.toReal() : 1.0);
    });
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        // A show since the fade-out began keeps the window.
        if (window_ && fadingOutOf_ == showings_) window_->hide();
        fadingOutOf_ = -1;
    });
}

SnapOverlay::~SnapOverlay() {
    fade_.stop();
    if (window_) window_->hide();
}

void SnapOverlay::makeWindow() {
    window_ = std::make_unique<QQuickWindow>();
    window_->setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                      Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint | Qt::Tool);
    // Qt's platform plugin reads this property, so that showing the window does not activate it.
    window_->setProperty("_q_showWithoutActivating", true);
    makeSeeThrough(*window_);
    window_->setTitle(QStringLiteral("Snap overlay"));
    // Emitted for each frame once the animations have advanced, so the mask follows items as they
    // move.
    connect(window_.get(), &QQuickWindow::afterAnimating, this, &SnapOverlay::updateMask);

    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Quillet/Kit/Spare/SnapOverlayView.qml")));
    QObject* made = component.createWithInitialProperties({{QStringLiteral("overlay"), QVariant::fromValue(&model_)}});
    view_ = qobject_cast<QQuickItem*>(made);
    // A failed load leaves the window in place and view_ null, which show() checks before sizing
    // it.
    if (!view_) {
        delete made;
        snapLog().error("The snap overlay's view failed to load: %s", log::pub(component.errorString()));
        return;
    }
    // Keeps the QML engine's garbage collector from deleting an item that this class still holds.
    QQmlEngine::setObjectOwnership(view_, QQmlEngine::CppOwnership);
    fillWindow(*window_, *view_);
}

void SnapOverlay::show(const QList<QRectF>& frames, const DisplayInfo& display, const QWindow& below) {
    if (!window_) makeWindow();
    QList<QRectF> local;
    local.reserve(frames.size());
    for (const QRectF& frame : frames) local.append(snap::toOverlay(frame, display.frame));
    model_.setFrames(local);
    // The old highlight is an index into the former frames and means nothing for the new ones.
    model_.setNearest(std::nullopt);
    ++showings_;
    composited_ = compositorProbe_ ? compositorProbe_() : true;
    model_.setComposited(composited_);
    window_->setGeometry(display.frame.toAlignedRect());
    if (view_) view_->setSize(window_->size());
    // A fade still running would overwrite the opacity set next.
    fade_.stop();
    window_->setOpacity(composited_ ? 0.0 : 1.0);
    // Done before mapping, so that the window does not first appear with the previous showing's
    // mask.
    updateMask();
    window_->show();
    // Mapping put it on top: down to just below the dragged window.
    restackBelow(*window_, below);
    fade(1.0, kFadeInMs);
}

void SnapOverlay::hide() {
    if (!window_ || !window_->isVisible()) return;
    fade(0.0, kFadeOutMs);
    // Must follow fade(), which resets this to -1.
    fadingOutOf_ = showings_;
}

void SnapOverlay::fade(qreal to, int durationMs) {
    fade_.stop();
    fadingOutOf_ = -1;
    fade_.setDuration(durationMs);
    // Starting from the current opacity avoids a jump: hidden at 0.4 during a fade-in, it fades
    // from 0.4 to 0.
    fade_.setStartValue(composited_ ? window_->opacity() : 1.0);
    fade_.setEndValue(to);
    fade_.start();
}

void SnapOverlay::updateMask() {
    if (window_) cutToVisibleItems(*window_, view_, composited_);
}

}  // namespace quillet
