#pragma once

// The panel's five resize handles and what dragging them does. The panel
// hangs from the tray item by its near edge, which never moves: the handles
// sit on the left and right edges, the far edge and its two corners. On a
// top panel the far edge is the bottom; when the panel opens upwards
// (`mirrored`) it is the top, and the handles and rules swap top and bottom.
//
// Coordinates are the desktop's: y grows downwards.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>
#include <array>

namespace quillet {

inline constexpr qreal kPanelMinimumWidth = 340;
inline constexpr qreal kPanelMaximumWidth = 560;
inline constexpr qreal kPanelMinimumHeight = 520;
// How near the available area's far edge a drag may take the panel.
inline constexpr qreal kPanelResizeMargin = 8;

// Thickness of an edge handle and side of a corner handle.
inline constexpr qreal kResizeEdgeThickness = 5;
inline constexpr qreal kResizeCornerSize = 14;

// Named for a top panel: `bottom` is the far edge.
enum class ResizeEdge { left, right, bottom, bottomLeft, bottomRight };

inline constexpr std::array<ResizeEdge, 5> allResizeEdges{ResizeEdge::left, ResizeEdge::right, ResizeEdge::bottom,
                                                          ResizeEdge::bottomLeft, ResizeEdge::bottomRight};

// A handle's rectangle in a panel of `size` (panel coordinates, origin top
// left): the side handles run along the whole near part of their edge and
// stop 14 before the far edge, where the corners are.
QRectF resizeHandleFrame(ResizeEdge edge, const QSizeF& size, bool mirrored);

// The cursor over a handle.
Qt::CursorShape resizeCursor(ResizeEdge edge, bool mirrored);

// The edges of the window that a handle moves, for the window system.
Qt::Edges resizedEdges(ResizeEdge edge, bool mirrored);

// The frame after dragging `edge` by `delta` from `start`:
// - left edges: width = clamp(start width − dx, 340, 560), the right edge stays;
// - right edges: width = clamp(start width + dx, 340, 560), the left edge stays;
// - the far edge and its corners: height = max(520, start height ± dy), but
//   no further than 8 before `available`'s far edge unless that is less than
//   520; the near edge stays;
// - the side edges keep the height, the far edge keeps the width.
QRectF resizedPanelFrame(ResizeEdge edge, const QRectF& start, const QPointF& delta, const QRectF& available,
                         bool mirrored);

}  // namespace quillet
