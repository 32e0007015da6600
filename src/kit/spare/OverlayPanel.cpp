/*
 * Runs one overlay window from creation to teardown. The constructor builds the window and its
 * content hidden; show() places it, settles opacity, input shape and mask, maps it and starts
 * observing, while fadeOut() and hide() stop observing before the window goes. While observing,
 * display changes lead back to place(), and hit region changes rebuild the input shape and recheck
 * the pointer. Two values tie the steps together: composited_, which opacity and mask depend on,
 * and fade_, a count that tells a finishing fade whether it still owns the panel.
 */
#include "kit/spare/OverlayPanel.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QQuickItem>
#include <algorithm>

#include "kit/spare/OverlayPanelWindow.h"
#include "kit/spare/VisibleRegion.h"
#include "platform/windowing/X11DesktopState.h"
#include "platform/windowing/X11WindowShape.h"

namespace quillet {
namespace {

constexpr int kFadeMs = 150;

// The ease-in timing curve (0.42, 0, 1, 1).
QEasingCurve easeIn() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at an implicit (0, 0), so only the two control points and the end point
    // are given.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

// Whether `window` is `panel` or one of its transient children, however deep.
bool reaches(const QWindow* window, const QWindow* panel) {
    // The window itself counts, at depth 0. The limit of 32 steps ends the walk even if the
    // transient links formed a loop.
    for (int depth = 0; window && depth < 32; ++depth) {
        if (window == panel) return true;
        window = window->transientParent();
    }
    return false;
}

}  // namespace

OverlayPanel::OverlayPanel(Input input, Placement placement, Display display, Spaces spaces, QSizeF footprint,
                           const ContentBuilder& content, DisplaySource& displays, Scheduler& scheduler,
                           QObject* parent)
    : QObject(parent),
      input_(input),
      spaces_(spaces),
      placement_(std::move(placement)),
      display_(std::move(display)),
      footprint_(footprint),
      compositorProbe_(&hasCompositingManager),
      ignoresMouse_(input != Input::keyboard),
      displays_(displays),
      scheduler_(scheduler),
      window_(std::make_unique<OverlayPanelWindow>(*this)) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
    if (input_ != Input::keyboard) {
        flags |= Qt::WindowDoesNotAcceptFocus;
        // Mapped without asking for the focus, so the manager gives none.
        window_->setProperty("_q_showWithoutActivating", true);
    }
    window_->setFlags(flags);
    makeSeeThrough(*window_);
    window_->setTitle(QStringLiteral("Overlay"));
    // Creates the native window once the flags are set, without mapping it; show() does that.
    window_->create();
    // The focus may wander among the panel's own transient windows (a
    // dialog it opened); leaving that family is losing it.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        const bool ours = focus && reaches(focus, window_.get());
        // Only a step from the panel's family to outside it counts, so focus moving between two
        // unrelated windows triggers nothing.
        if (focusWasOurs_ && !ours) focusLeft();
        focusWasOurs_ = ours;
    });
    // Repeated for each frame, after animations have advanced, so the mask keeps up with content
    // that moves or changes size.
    connect(window_.get(), &QQuickWindow::afterAnimating, this, &OverlayPanel::updateMask);

    if (content) content_ = content();
    if (content_) fillWindow(*window_, *content_);
    updateInputShape();

    fadeAnimation_.setDuration(kFadeMs);
    fadeAnimation_.setEasingCurve(easeIn());
    connect(&fadeAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyOpacity(value.toReal()); });
    // A show or hide since the fade began has taken the panel over.
    connect(&fadeAnimation_, &QVariantAnimation::finished, this, [this] {
        if (fade_ == fadeToken_) window_->hide();
    });
}

OverlayPanel::~OverlayPanel() {
    // Also detaches the hit region callback, so items that unregister while the window is being
    // destroyed do not reach back into it.
    stopObserving();
    fadeAnimation_.stop();
    scheduler_.cancel(resignCheck_);
    window_->hide();
    // The content goes with the window, before the registry it reports to.
    window_.reset();
}

bool OverlayPanel::isVisible() const { return window_->isVisible(); }

bool OverlayPanel::isKey() const { return window_->isActive(); }

QQuickWindow* OverlayPanel::window() const { return window_.get(); }

// Null for a null item, an item in no window and an item in some other kind of window; the marks
// and attached objects rely on this to do nothing outside a panel.
OverlayPanel* OverlayPanel::of(const QQuickItem* item) {
    auto* window = item ? qobject_cast<OverlayPanelWindow*>(item->window()) : nullptr;
    return window ? &window->owner() : nullptr;
}

OverlayPanelAttached* OverlayPanel::qmlAttachedProperties(QObject* object) { return new OverlayPanelAttached(object); }

// ---- showing and hiding

void OverlayPanel::show(bool takingKeyboard) {
    // Outdates a fade in progress, whose finish handler would otherwise hide the panel just shown.
    ++fade_;
    fadeAnimation_.stop();
    place();
    // Asked before the opacity and the mask are set, as both read composited_. An empty probe
    // counts as a running manager.
    composited_ = compositorProbe_ ? compositorProbe_() : true;
    applyOpacity(1.0);
    updateInputShape();
    updateMask();
    if (!window_->isVisible()) {
        // A manager reads these as the window maps.
        if (spaces_ == Spaces::all) {
            markOnEveryDesktop(*window_);
        } else {
            markOffTaskbarAndPager(*window_);
        }
    }
    window_->show();
    window_->raise();
    if (takingKeyboard && input_ == Input::keyboard) window_->requestActivate();
    startObserving();
}

void OverlayPanel::fadeOut() {
    // Both counts now agree, say at 3. A later show() or hide() moves fade_ to 4, and the finish
    // handler then leaves the window alone.
    fadeToken_ = ++fade_;
    // Observing ends as the fade begins: a pointer inside is reported as gone now, not 150 ms
    // later, and display changes no longer move the panel.
    stopObserving();
    fadeAnimation_.stop();
    // A second call in mid-fade goes on from the current opacity, say 0.4, and does not jump back
    // to 1.
    fadeAnimation_.setStartValue(composited_ ? window_->opacity() : 1.0);
    fadeAnimation_.setEndValue(0.0);
    fadeAnimation_.start();
}

void OverlayPanel::hide() {
    ++fade_;
    stopObserving();
    fadeAnimation_.stop();
    window_->hide();
}

void OverlayPanel::applyOpacity(qreal opacity) {
    // Without a compositing manager a translucent window shows black where
    // it should let the desktop through: it stays opaque and goes at the end.
    window_->setOpacity(composited_ ? opacity : 1.0);
}

// ---- placing

std::optional<DisplayInfo> OverlayPanel::resolveScreen() const {
    const QList<DisplayInfo> all = displays_.displays();
    if (all.isEmpty()) return std::nullopt;
    const QPointF mouse = displays_.pointerLocation();
    const auto under =
        std::find_if(all.begin(), all.end(), [&](const DisplayInfo& d) { return displayContains(d, mouse); });
    // The fallback for the other choices too: the display under the pointer, or the first in the
    // list when the pointer is on none.
    const DisplayInfo pointerScreen = under != all.end() ? *under : all.first();
    switch (display_.kind) {
        case Display::Kind::pointer: return pointerScreen;
        case Display::Kind::anchor: {
            if (placement_.kind != Placement::Kind::below || !placement_.anchor) return pointerScreen;
            const std::optional<QRectF> anchor = placement_.anchor();
            if (!anchor) return pointerScreen;
            // An anchor that spans two displays goes to the first listed. One of zero width or
            // height intersects nothing and so falls back to the pointer's display.
            const auto it =
                std::find_if(all.begin(), all.end(), [&](const DisplayInfo& d) { return d.frame.intersects(*anchor); });
            return it != all.end() ? *it : pointerScreen;
        }
        case Display::Kind::id: {
            const auto it =
                std::find_if(all.begin(), all.end(), [&](const DisplayInfo& d) { return d.name == display_.id; });
            return it != all.end() ? *it : pointerScreen;
        }
    }
    return pointerScreen;
}

void OverlayPanel::place() {
    const std::optional<DisplayInfo> screen = resolveScreen();
    // With no display, the window, the environment and placed_ all keep their last values.
    if (!screen) return;
    shownDisplay_ = screen->name;
    // Kept for screensChanged(), which compares against it to tell a real change of layout from a
    // mere notification.
    lastLayout_ = currentLayout();
    const std::optional<QRectF> notch = notchGap(*screen);
    environment_.setNotch(notch ? std::optional(notch->size()) : std::nullopt);
    // The window starts 24 above the screen in this case, so content must skip that as well as the
    // notch: a notch 32 tall gives an inset of 56.
    environment_.setTopInset(placement_.kind == Placement::Kind::notch && notch ? notch->height() + notchOverhang : 0);
    std::optional<QRectF> anchor;
    if (placement_.kind == Placement::Kind::below && placement_.anchor) anchor = placement_.anchor();
    const QRectF frame =
        OverlayPanel::frame(placement_.kind, footprint_, screen->frame, screen->visible, notch, anchor);
    // The window gets whole pixels, while placed_ keeps the unrounded frame.
    window_->setGeometry(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())));
    placed_ = Placed{screen->name, screen->name, frame, notch};
}

QRectF OverlayPanel::frame(Placement::Kind placement, QSizeF footprint, const QRectF& screen, const QRectF& visible,
                           const std::optional<QRectF>& notch, const std::optional<QRectF>& anchor) {
    // No wider than the visible area, so the left and right limits applied to x for an anchored
    // panel can both hold.
    const qreal w = std::min(footprint.width(), visible.width());
    switch (placement) {
        case Placement::Kind::below: {
            // Without an anchor, a rectangle of no size at the top middle stands in, and the panel
            // opens downwards from there.
            const QRectF a = anchor.value_or(QRectF(visible.center().x(), visible.top(), 0, 0));
            qreal x = a.center().x() - w / 2;
            x = std::max(x, visible.left());
            // With a visible area from 0 to 1920, a width of 400 and an anchor centred at 1900, x
            // would be 1700 and is pulled back to 1520.
            x = std::min(x, visible.right() - w);
            // A tray at the bottom of its screen: the panel opens upwards,
            // its bottom at the anchor's top, as the desktop's own menus do.
            if (a.center().y() > screen.center().y()) {
                // Height is cut to the room above the anchor. On a screen 1080 tall with its
                // visible top at 0, an anchor at 1040 and a footprint 300 high give a panel from
                // 740 to 1040.
                const qreal h = std::max<qreal>(0, std::min(footprint.height(), a.top() - visible.top()));
                return QRectF(x, a.top() - h, w, h);
            }
            // The room below can be negative when the anchor ends under the visible area; the
            // height is then 0.
            const qreal h = std::max<qreal>(0, std::min(footprint.height(), visible.bottom() - a.bottom()));
            return QRectF(x, a.bottom(), w, h);
        }
        case Placement::Kind::notch:
            if (notch) {
                // The overhang is added to the height because that much lies above the screen: a
                // footprint 200 high gives a window 224 tall starting at -24, with 200 on the
                // screen.
                const qreal h = std::min(footprint.height(), screen.height()) + notchOverhang;
                qreal x = notch->center().x() - w / 2;
                x = std::max(x, screen.left());
                x = std::min(x, screen.right() - w);
                return QRectF(x, screen.top() - notchOverhang, w, h);
            }
            [[fallthrough]];
        case Placement::Kind::belowMenuBar: break;
    }
    // Reached for the menu bar placement and for the notch placement on a screen without a notch.
    const qreal h = std::min(footprint.height(), visible.height());
    return QRectF(visible.center().x() - w / 2, visible.top(), w, h);
}

std::optional<QRectF> OverlayPanel::notchGap(const QRectF& frame, qreal safeTop, const std::optional<QRectF>& left,
                                             const std::optional<QRectF>& right) {
    if (safeTop <= 0 || !left || left->isEmpty() || !right || right->isEmpty()) return std::nullopt;
    if (right->left() <= left->right()) return std::nullopt;
    // Parts from 0 to 800 and from 1000 onwards with a safe inset of 32 give a gap at x 800, 200
    // wide and 32 tall.
    return QRectF(left->right(), frame.top(), right->left() - left->right(), safeTop);
}

std::optional<QRectF> OverlayPanel::notchGap(const DisplayInfo& display) {
    return notchGap(display.frame, display.safeTop, display.topLeftArea, display.topRightArea);
}

QList<QRectF> OverlayPanel::hitRegionOnScreen() const {
    const QPointF origin = window_->position();
    QList<QRectF> rects;
    // Entries are relative to the window, so the window's position is added: with the window at
    // (760, 0), an entry at (10, 10) lands at (770, 10).
    for (const OverlayHitRegion::Entry& entry : hitRegion_.rects()) rects.append(entry.rect.translated(origin));
    return rects;
}

// ---- observing while shown

void OverlayPanel::startObserving() {
    // A show() of a panel already observing must not connect twice, but place() may have moved it
    // under or away from the pointer.
    if (observing_) {
        updatePointer();
        return;
    }
    observing_ = true;
    displaysChanged_ = connect(&displays_, &DisplaySource::changed, this, &OverlayPanel::screensChanged);
    // Set only while observing. Regions that change before that are picked up by the
    // updateInputShape() call in show().
    hitRegion_.setOnChange([this] {
        updateInputShape();
        updatePointer();
    });
    updatePointer();
}

void OverlayPanel::stopObserving() {
    if (observing_) {
        observing_ = false;
        disconnect(displaysChanged_);
    }
    hitRegion_.setOnChange({});
    if (input_ != Input::keyboard) ignoresMouse_ = true;
    if (pointerInside_) {
        // Cleared before the callback runs, so a callback that calls hide() does not get a second
        // report.
        pointerInside_ = false;
        if (onPointerInside_) onPointerInside_(false);
    }
}

void OverlayPanel::updatePointer() {
    if (input_ != Input::pointer || !observing_ || !window_->isVisible()) return;
    const QPointF mouse = displays_.pointerLocation();
    const QList<QRectF> rects = hitRegionOnScreen();
    const bool inside =
        std::any_of(rects.begin(), rects.end(), [&](const QRectF& r) { return rectContains(r, mouse); });
    // Refreshed on every check, while the callback below runs only when the pointer crosses into
    // or out of the regions.
    ignoresMouse_ = !inside;
    if (inside == pointerInside_) return;
    pointerInside_ = inside;
    if (onPointerInside_) onPointerInside_(inside);
}

void OverlayPanel::updateInputShape() {
    switch (input_) {
        // An empty region lets every click through, whereas clearing the shape gives the whole
        // window back its input.
        case Input::none: setInputShape(*window_, QRegion()); break;
        case Input::keyboard: clearInputShape(*window_); break;
        case Input::pointer: {
            QRegion region;
            // Rounded outwards so that no part of a region is lost: 10.4 to 20.2 becomes 10 to 21.
            // With no regions the window is wholly click-through.
            for (const OverlayHitRegion::Entry& entry : hitRegion_.rects()) region += entry.rect.toAlignedRect();
            setInputShape(*window_, region);
            break;
        }
    }
}

void OverlayPanel::updateMask() { cutToVisibleItems(*window_, window_->contentItem(), composited_); }

void OverlayPanel::screensChanged() {
    // A hidden panel needs nothing, as show() places it afresh.
    if (!window_->isVisible()) return;
    if (currentLayout() == lastLayout_) return;
    // A panel that follows the pointer stays on the display it was shown
    // on (or the pointer's, when that display is gone).
    if (display_.kind == Display::Kind::pointer && shownDisplay_) {
        const Display kept = display_;
        // Pinned by name for this one place() call, then restored, so the next show() follows the
        // pointer again.
        display_ = Display::withId(*shownDisplay_);
        place();
        display_ = kept;
    } else {
        place();
    }
    // The regions moved with the window, so a pointer that stayed still may now be inside or
    // outside them.
    updatePointer();
}

// ---- focus and keys

void OverlayPanel::focusLeft() {
    // At most one check is pending; a newer loss of focus replaces the earlier one.
    scheduler_.cancel(resignCheck_);
    // Decided on the next turn, when the focus has settled on its new window.
    QPointer<OverlayPanel> self(this);
    resignCheck_ = scheduler_.after(std::chrono::milliseconds(0), [self] {
        if (!self) return;
        self->resignCheck_ = 0;
        // Nothing is lost if the panel was hidden in the meantime or has become active again.
        if (!self->window_->isVisible() || self->window_->isActive()) return;
        const QWindow* focus = QGuiApplication::focusWindow();
        // No focus window at all, as when another program has the focus, counts as lost.
        if (focus && reaches(focus, self->window_.get())) return;
        if (self->onResignKey_) self->onResignKey_();
    });
}

void OverlayPanel::cancelled() {
    if (onCancel_) onCancel_();
}

// ---- attached

OverlayPanelAttached::OverlayPanelAttached(QObject* attachee)
    : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    // An item often has no window when first read, so bindings are told to read again once it
    // enters or leaves one.
    if (item_) connect(item_, &QQuickItem::windowChanged, this, &OverlayPanelAttached::panelChanged);
}

OverlayHitRegion* OverlayPanelAttached::hitRegion() const {
    // Looked up at each read and never stored, so an item moved to another panel gets that panel's
    // registry.
    OverlayPanel* panel = OverlayPanel::of(item_);
    return panel ? &panel->hitRegion() : nullptr;
}

OverlayEnvironment* OverlayPanelAttached::environment() const {
    OverlayPanel* panel = OverlayPanel::of(item_);
    return panel ? &panel->environment() : nullptr;
}

}  // namespace quillet
