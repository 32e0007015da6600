/*
 * Holds the geometry of resizing by hand, as functions of their arguments alone. Edges are named
 * for a top panel, and `mirrored` swaps top and bottom in the handle rectangles, cursors, window
 * edges and dragged frame alike, so callers must pass the same value to all of them.
 */
#include "app/panel/PanelResize.h"

#include <algorithm>

namespace quillet {
namespace {

bool movesLeft(ResizeEdge edge) { return edge == ResizeEdge::left || edge == ResizeEdge::bottomLeft; }
bool movesRight(ResizeEdge edge) { return edge == ResizeEdge::right || edge == ResizeEdge::bottomRight; }
bool movesFar(ResizeEdge edge) {
    return edge == ResizeEdge::bottom || edge == ResizeEdge::bottomLeft || edge == ResizeEdge::bottomRight;
}

}  // namespace

QRectF resizeHandleFrame(ResizeEdge edge, const QSizeF& size, bool mirrored) {
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal e = kResizeEdgeThickness;
    const qreal c = kResizeCornerSize;
    // Laid out for a top panel, then flipped when the far edge is the top.
    QRectF frame;
    switch (edge) {
        case ResizeEdge::left: frame = QRectF(0, 0, e, h - c); break;
        case ResizeEdge::right: frame = QRectF(w - e, 0, e, h - c); break;
        // The far handle runs between the corners: in a panel of 400 by 600 it starts at x 14, is
        // 372 wide and covers y 595 to 600.
        case ResizeEdge::bottom: frame = QRectF(c, h - e, w - 2 * c, e); break;
        case ResizeEdge::bottomLeft: frame = QRectF(0, h - c, c, c); break;
        case ResizeEdge::bottomRight: frame = QRectF(w - c, h - c, c, c); break;
    }
    // At a height of 600, a side handle covering 0 to 586 moves to 14 to 600, and the far handle
    // at 595 moves to 0.
    if (mirrored) frame.moveTop(h - frame.bottom());
    return frame;
}

Qt::CursorShape resizeCursor(ResizeEdge edge, bool mirrored) {
    switch (edge) {
        case ResizeEdge::left:
        case ResizeEdge::right: return Qt::SizeHorCursor;
        case ResizeEdge::bottom: return Qt::SizeVerCursor;
        // Bottom-left and top-right share a diagonal, as do top-left and bottom-right.
        case ResizeEdge::bottomLeft: return mirrored ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        case ResizeEdge::bottomRight: return mirrored ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
    }
    return Qt::ArrowCursor;
}

Qt::Edges resizedEdges(ResizeEdge edge, bool mirrored) {
    Qt::Edges edges;
    if (movesLeft(edge)) edges |= Qt::LeftEdge;
    if (movesRight(edge)) edges |= Qt::RightEdge;
    if (movesFar(edge)) edges |= mirrored ? Qt::TopEdge : Qt::BottomEdge;
    return edges;
}

QRectF resizedPanelFrame(ResizeEdge edge, const QRectF& start, const QPointF& delta, const QRectF& available,
                         bool mirrored) {
    qreal x = start.x();
    qreal width = start.width();
    if (movesLeft(edge)) {
        // The width is limited first and x follows from it, so the right edge holds at the limits
        // too. From x 100 and width 400, a drag of 100 to the right asks for 300, gets 340 and
        // puts x at 160.
        width = std::min(kPanelMaximumWidth, std::max(kPanelMinimumWidth, start.width() - delta.x()));
        x = start.right() - width;
    } else if (movesRight(edge)) {
        width = std::min(kPanelMaximumWidth, std::max(kPanelMinimumWidth, start.width() + delta.x()));
    }

    qreal y = start.y();
    qreal height = start.height();
    if (movesFar(edge)) {
        // Dragging the far edge away from the near one makes the panel taller.
        const qreal grown = mirrored ? start.height() - delta.y() : start.height() + delta.y();
        const qreal room = mirrored ? start.bottom() - available.top() - kPanelResizeMargin
                                    : available.bottom() - start.top() - kPanelResizeMargin;
        // The minimum is applied to the room as well as to the wanted height. Room 700 and a
        // wanted 900 give 700; room 400 and a wanted 600 give 520, past the margin.
        height = std::min(std::max(kPanelMinimumHeight, room), std::max(kPanelMinimumHeight, grown));
        y = mirrored ? start.bottom() - height : start.top();
    }
    return QRectF(x, y, width, height);
}

}  // namespace quillet
