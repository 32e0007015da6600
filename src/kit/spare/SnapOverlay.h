#pragma once

// Where a dragged window can come to rest on one display: a click-through
// window over the whole display that dims it slightly, marks every snap
// target with a dot and shows the highlighted target as a glass shape of
// its size. It stands directly below the dragged window (nothing comes in
// between), fades in over 0.15 s when shown and out over 0.25 s when
// hidden; a show during a fade-out keeps it.
//
// The window is unmanaged (override-redirect) and takes no input, so the
// window manager neither frames, focuses nor moves it. Without a compositing
// manager it drops the dimming, cuts its window to its marks and shows and
// goes without fading through translucency.
//
// Made once and reused for every drag. Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>

#include "kit/spare/DisplaySource.h"
#include "kit/spare/SnapOverlayModel.h"

class QQmlEngine;

namespace quillet {

class SnapOverlay : public QObject {
    Q_OBJECT
public:
    // The view comes from `engine` (which needs Quillet.Kit.Spare).
    SnapOverlay(qreal cornerRadius, QQmlEngine& engine, QObject* parent = nullptr);
    ~SnapOverlay() override;

    qreal cornerRadius() const { return model_.cornerRadius(); }
    void setCornerRadius(qreal radius) { model_.setCornerRadius(radius); }

    // Shows `frames` (desktop coordinates; highlight positions refer to
    // this order) over `display`, directly below `below`; nothing is
    // highlighted yet. Again while shown it jumps to the display given and
    // fades in anew.
    void show(const QList<QRectF>& frames, const DisplayInfo& display, const QWindow& below);
    // Fades out; nothing when there is nothing shown.
    void hide();

    // The snap drag highlights by setting `nearest`.
    SnapOverlayModel& model() { return model_; }

    // Asked at each show; the display's by default.
    void setCompositorProbe(std::function<bool()> probe) { compositorProbe_ = std::move(probe); }

    // None before the first show.
    QQuickWindow* window() const { return window_.get(); }
    bool isVisible() const { return window_ && window_->isVisible(); }

private:
    void makeWindow();
    void fade(qreal to, int durationMs);
    void updateMask();

    SnapOverlayModel model_;
    QQmlEngine& engine_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<QQuickItem> view_;
    std::function<bool()> compositorProbe_;
    bool composited_ = true;
    int showings_ = 0;
    int fadingOutOf_ = -1;  // the showing a running fade-out belongs to
    QVariantAnimation fade_;
};

}  // namespace quillet
