#pragma once

// The panel's five resize handles, at window level: an event filter on the
// panel window that finds the handle under the pointer, shows its cursor and,
// while the button is held, sets the window's frame by the resize rules
// (see PanelResize.h). It tracks the drag itself rather than handing it to
// the window manager, so that the width limits and the margin before the
// screen's far edge hold everywhere. Presses on a handle never reach the
// content; everything else passes through.

#include "app/panel/PanelResize.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

class QMouseEvent;
class QWindow;

namespace quillet {

class PanelResizeHandles : public QObject {
    Q_OBJECT
public:
    // Filters `window`'s events from now on; the handles live as long as the
    // window unless deleted before.
    explicit PanelResizeHandles(QWindow& window);
    ~PanelResizeHandles() override;

    // The panel opens upwards: the far edge is the top.
    void setMirrored(bool mirrored) { mirrored_ = mirrored; }
    bool mirrored() const { return mirrored_; }

    // Where the panel may grow; default: the available area of the window's
    // screen.
    void setAvailableArea(std::function<QRectF()> area) { availableArea_ = std::move(area); }

    // Runs with the window's size when a drag ends.
    void setResizeEnded(std::function<void(const QSizeF&)> ended) { resizeEnded_ = std::move(ended); }

    // The handle at `point` (window coordinates); none between them.
    std::optional<ResizeEdge> edgeAt(const QPointF& point) const;
    bool isDragging() const { return drag_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        ResizeEdge edge;
        QRectF startFrame;
        QPointF startPointer;  // global
    };

    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    bool release(const QMouseEvent& event);
    void follow(const QPointF& globalPointer);
    void showCursorFor(std::optional<ResizeEdge> edge);
    QRectF available() const;

    QWindow& window_;
    bool mirrored_ = false;
    std::optional<Drag> drag_;
    bool cursorSet_ = false;
    std::function<QRectF()> availableArea_;
    std::function<void(const QSizeF&)> resizeEnded_;
};

}  // namespace quillet
