/*
 * Lets the pointer resize the window by handles along its edges, through an event filter that sees
 * the window's events before the window does. A left press on a handle records a drag, moves
 * recompute the geometry from that record, and the release ends it and reports the final size.
 * While a drag lasts, the mouse events handled here are kept from the content; otherwise only
 * those over a handle are.
 */
#include "app/panel/PanelResizeHandles.h"

#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace quillet {

PanelResizeHandles::PanelResizeHandles(QWindow& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

PanelResizeHandles::~PanelResizeHandles() {
    window_.removeEventFilter(this);
}

std::optional<ResizeEdge> PanelResizeHandles::edgeAt(const QPointF& point) const {
    const QSizeF size = window_.size();
    for (ResizeEdge edge : allResizeEdges) {
        // QRectF::contains counts the border, so where a side handle meets a corner the earlier
        // edge in the list, the side, wins.
        if (resizeHandleFrame(edge, size, mirrored_).contains(point)) return edge;
    }
    return std::nullopt;
}

QRectF PanelResizeHandles::available() const {
    if (availableArea_) return availableArea_();
    if (const QScreen* screen = window_.screen()) return screen->availableGeometry();
    return QRectF();
}

bool PanelResizeHandles::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return move(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return release(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return drag_.has_value() || edgeAt(static_cast<QMouseEvent*>(event)->position()).has_value();
    case QEvent::Leave:
        // A drag may carry the pointer outside the window, and the handle's cursor stays until it
        // ends.
        if (!drag_) showCursorFor(std::nullopt);
        return false;
    case QEvent::Hide:
        // Hiding the window drops the drag without reporting a size.
        drag_.reset();
        showCursorFor(std::nullopt);
        return false;
    default:
        return false;
    }
}

bool PanelResizeHandles::press(const QMouseEvent& event) {
    // During a drag, presses of other buttons are swallowed and leave the drag as it is.
    if (event.button() != Qt::LeftButton) return drag_.has_value();
    const std::optional<ResizeEdge> edge = edgeAt(event.position());
    if (!edge) return false;
    // The pointer is kept in global coordinates because dragging a left or top edge moves the
    // window's own origin.
    drag_ = Drag{*edge, QRectF(window_.geometry()), event.globalPosition()};
    showCursorFor(edge);
    return true;
}

bool PanelResizeHandles::move(const QMouseEvent& event) {
    if (drag_) {
        follow(event.globalPosition());
        return true;
    }
    // With a button held and no drag, the press began in the content, so its moves go on to the
    // content even across a handle.
    const std::optional<ResizeEdge> edge = event.buttons() == Qt::NoButton ? edgeAt(event.position()) : std::nullopt;
    showCursorFor(edge);
    // Over a handle the content gets no hover, so that it cannot set its own
    // cursor over the handle's.
    return edge.has_value();
}

bool PanelResizeHandles::release(const QMouseEvent& event) {
    if (!drag_) return false;
    if (event.button() != Qt::LeftButton) return true;
    // Applies the release position before the drag is cleared, so that the reported size includes
    // the last movement.
    follow(event.globalPosition());
    drag_.reset();
    showCursorFor(edgeAt(event.position()));
    if (resizeEnded_) resizeEnded_(QSizeF(window_.size()));
    return true;
}

// Needs a drag in progress. Each step is measured from the drag's start rather than the last move,
// so rounding to whole pixels does not add up.
void PanelResizeHandles::follow(const QPointF& globalPointer) {
    const QRectF frame =
        resizedPanelFrame(drag_->edge, drag_->startFrame, globalPointer - drag_->startPointer, available(), mirrored_);
    const QRect target = frame.toRect();
    if (target != window_.geometry()) window_.setGeometry(target);
}

void PanelResizeHandles::showCursorFor(std::optional<ResizeEdge> edge) {
    if (edge) {
        window_.setCursor(QCursor(resizeCursor(*edge, mirrored_)));
        cursorSet_ = true;
    } else if (cursorSet_) {
        // Unset only if a handle's cursor was set here, which leaves a cursor set elsewhere alone.
        window_.unsetCursor();
        cursorSet_ = false;
    }
}

}  // namespace quillet
