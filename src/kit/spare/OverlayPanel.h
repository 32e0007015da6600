#pragma once

// The kit's floating overlay: a frameless window above every other that
// hosts one Qt Quick item and places itself on a screen chosen as the caller
// says, in one of three ways: hanging below an anchor rectangle, centred
// just below the top of the visible area, or hanging from the notch (which
// no Linux screen has, so in practice like the second).
//
// Input:
// - `none`: wholly click-through, never focused;
// - `pointer`: click-through except over the hit regions its content marks
//   (OverlayHitRegion), never focused; `onPointerInside` tells when the
//   pointer enters and leaves them;
// - `keyboard`: an ordinary focusable window: Escape calls `onCancel`, and
//   Ctrl+X, C, V, A, Z and Ctrl+Shift+Z go to the focused item's own cut,
//   copy, paste, select-all, undo and redo.
// Click-through is the window's input shape on X11: clicks outside the
// regions reach whatever window lies below, exactly.
//
// While shown it follows the displays (a change that leaves the layout as
// it was moves nothing). `fadeOut` fades it over 0.15 s; a show or hide
// during the fade keeps the panel. Without a compositing manager it cuts its
// window to what its content draws (nothing transparent shows black there)
// and fades without transparency: it goes at the fade's end.
//
// Main thread only. Nothing in the program makes one; the kit offers it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "kit/spare/DisplaySource.h"
#include "kit/spare/OverlayEnvironment.h"
#include "kit/spare/OverlayHitRegion.h"
#include "kit/spare/ScreenLayout.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class OverlayPanelAttached;
class OverlayPanelWindow;

class OverlayPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Overlay panels are made in C++; their content reads OverlayPanel.hitRegion and .environment")
    QML_ATTACHED(OverlayPanelAttached)

public:
    enum class Input { none, pointer, keyboard };

    // A rectangle on the screen, asked anew at each use; none when there is
    // nothing to hang from.
    using AnchorSource = std::function<std::optional<QRectF>()>;

    struct Placement {
        enum class Kind { below, belowMenuBar, notch };
        Kind kind = Kind::belowMenuBar;
        AnchorSource anchor;  // `below` only

        static Placement below(AnchorSource anchor) { return {Kind::below, std::move(anchor)}; }
        static Placement belowMenuBar() { return {Kind::belowMenuBar, {}}; }
        static Placement notch() { return {Kind::notch, {}}; }
    };

    // Which screen the panel goes on.
    struct Display {
        enum class Kind { id, pointer, anchor };
        Kind kind = Kind::pointer;
        QString id;  // the display's name, for `id`

        static Display withId(QString name) { return {Kind::id, std::move(name)}; }
        static Display pointer() { return {Kind::pointer, {}}; }
        static Display anchor() { return {Kind::anchor, {}}; }
        bool operator==(const Display&) const = default;
    };

    // `all`: on every desktop; `current`: on the one shown when it opens.
    enum class Spaces { current, all };

    struct Placed {
        QString screen;                    // the display's name
        std::optional<QString> displayID;  // the same, as the display's identity
        QRectF frame;                      // the window's frame that was set
        std::optional<QRectF> notch;       // the notch of that screen
        bool operator==(const Placed&) const = default;
    };

    // How far the notch placement reaches above the screen's top edge.
    static constexpr qreal notchOverhang = 24.0;

    // Makes the content, once: the panel takes the item, fills its window
    // with it and keeps it.
    using ContentBuilder = std::function<QQuickItem*()>;

    OverlayPanel(Input input, Placement placement, Display display, Spaces spaces, QSizeF footprint,
                 const ContentBuilder& content, DisplaySource& displays, Scheduler& scheduler,
                 QObject* parent = nullptr);
    ~OverlayPanel() override;

    // Places the panel and shows it in front; it takes the keyboard only
    // when asked and its input is `keyboard`.
    void show(bool takingKeyboard = false);
    // Fades out over 0.15 s, then goes.
    void fadeOut();
    // Goes at once.
    void hide();
    // Chooses the screen and sets the frame again. Setting the footprint or
    // the display moves nothing until then.
    void place();

    Input input() const { return input_; }
    const Placement& placement() const { return placement_; }
    Display display() const { return display_; }
    void setDisplay(Display display) { display_ = std::move(display); }
    QSizeF footprint() const { return footprint_; }
    void setFootprint(QSizeF footprint) { footprint_ = footprint; }

    void setOnCancel(std::function<void()> fn) { onCancel_ = std::move(fn); }
    // The focus went to a window that is neither the panel nor one of its
    // transient children.
    void setOnResignKey(std::function<void()> fn) { onResignKey_ = std::move(fn); }
    // Only on changes.
    void setOnPointerInside(std::function<void(bool)> fn) { onPointerInside_ = std::move(fn); }
    // How the panel learns whether a compositing manager runs, asked at each
    // show; the display's by default.
    void setCompositorProbe(std::function<bool()> probe) { compositorProbe_ = std::move(probe); }

    const std::optional<Placed>& placed() const { return placed_; }
    bool isPointerInside() const { return pointerInside_; }
    bool isVisible() const;
    bool isKey() const;
    // Whether a click at the pointer goes through the panel now.
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    QQuickWindow* window() const;
    QQuickItem* content() const { return content_; }
    OverlayHitRegion& hitRegion() { return hitRegion_; }
    OverlayEnvironment& environment() { return environment_; }
    // The registered regions on the screen, in registration order.
    QList<QRectF> hitRegionOnScreen() const;
    QList<ScreenLayout> currentLayout() const { return screenLayout(displays_.displays()); }

    // The frame for a placement on a screen (frame and visible frame), its
    // notch (if any) and the anchor (for `below`; none stands for the top
    // middle of the visible frame). An anchor in the lower half of its screen
    // (a panel at the bottom) opens the panel upwards; a height is never
    // negative.
    static QRectF frame(Placement::Kind placement, QSizeF footprint, const QRectF& screen, const QRectF& visible,
                        const std::optional<QRectF>& notch, const std::optional<QRectF>& anchor);
    // The gap between the parts of the top edge beside a camera housing, as
    // tall as the top safe inset, flush with the screen's top; none when the
    // parts are missing, empty or touch, or the inset is 0.
    static std::optional<QRectF> notchGap(const QRectF& frame, qreal safeTop, const std::optional<QRectF>& left,
                                          const std::optional<QRectF>& right);
    static std::optional<QRectF> notchGap(const DisplayInfo& display);

    // The panel whose window holds `item`, if any.
    static OverlayPanel* of(const QQuickItem* item);
    static OverlayPanelAttached* qmlAttachedProperties(QObject* object);

private:
    friend class OverlayPanelWindow;

    std::optional<DisplayInfo> resolveScreen() const;
    void startObserving();
    void stopObserving();
    void updatePointer();
    void screensChanged();
    void updateInputShape();
    void updateMask();
    void applyOpacity(qreal opacity);
    void focusLeft();
    void cancelled();

    const Input input_;
    const Spaces spaces_;
    const Placement placement_;
    Display display_;
    QSizeF footprint_;
    std::function<void()> onCancel_;
    std::function<void()> onResignKey_;
    std::function<void(bool)> onPointerInside_;
    std::function<bool()> compositorProbe_;
    std::optional<Placed> placed_;
    bool pointerInside_ = false;
    bool ignoresMouse_ = true;

    DisplaySource& displays_;
    Scheduler& scheduler_;
    OverlayHitRegion hitRegion_;
    OverlayEnvironment environment_;
    std::unique_ptr<OverlayPanelWindow> window_;
    QPointer<QQuickItem> content_;
    bool observing_ = false;
    QMetaObject::Connection displaysChanged_;
    int fade_ = 0;
    int fadeToken_ = 0;  // the `fade_` of the fade running
    QVariantAnimation fadeAnimation_;
    bool composited_ = true;
    std::optional<QString> shownDisplay_;
    QList<ScreenLayout> lastLayout_;
    TimerToken resignCheck_ = 0;
    bool focusWasOurs_ = false;
};

// `OverlayPanel.hitRegion` and `OverlayPanel.environment` on any item of a
// panel's content (null outside a panel).
class OverlayPanelAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quillet::OverlayHitRegion* hitRegion READ hitRegion NOTIFY panelChanged)
    Q_PROPERTY(quillet::OverlayEnvironment* environment READ environment NOTIFY panelChanged)

public:
    explicit OverlayPanelAttached(QObject* attachee);

    OverlayHitRegion* hitRegion() const;
    OverlayEnvironment* environment() const;

signals:
    void panelChanged();

private:
    QPointer<QQuickItem> item_;
};

}  // namespace quillet
