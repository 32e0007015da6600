#pragma once

// Where a context menu and its submenus go inside the window that shows
// them. The panel's menus are items of its own window (opening one never
// takes the active state from the panel), so they must fit inside it, and
// inside its rounded outline, whose corners would cut them: a menu opens to
// the right of and below the point it was asked for, flips to the other
// side of the point where it would cross an edge, and is pushed inside
// where neither fits; a submenu opens beside its parent, on whichever side
// has room, rather than over it. A tooltip keeps to the same area: above its
// control, below it where the top edge is in the way, and pushed sideways
// rather than cut at a side. All rectangles are in window coordinates.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quillet::MenuPlacement {

// The narrowest a menu is made to fit; below it, it overlaps instead.
inline constexpr double kMinimumWidth = 140;
// Room kept between a menu and the window's straight edges.
inline constexpr double kEdgeGap = 2;

// The part of a window of `window` size with corners of `cornerRadius`
// where a rectangle lies wholly inside the rounded outline: inset from every
// edge by as much as a corner's curve cuts into its square (the radius
// times 1 - 1/√2), plus `gap`.
QRectF safeArea(const QSizeF& window, double cornerRadius, double gap = kEdgeGap);

// The width of a menu whose entries need `natural`: at least kMinimumWidth,
// at most the area's width.
double width(double natural, const QRectF& area);

// A menu of `size` asked for at `point`, inside `area`, never larger than
// it. `reserve` is the room a submenu needs beside the menu: where neither
// side of the menu has it, the menu moves sideways as little as makes one
// side wide enough.
QRectF menu(const QPointF& point, const QSizeF& size, const QRectF& area, double reserve = 0);

// A submenu of `size` opened from the item whose top is at `itemTop` in the
// menu `parent`, overlapping the parent by `overlap`: on the right when it
// fits there, else on the left, else narrowed to the wider side when that
// leaves kMinimumWidth, and only then over the parent. Its first entry lines
// up with the item (its top `topPadding` above it), moved up to stay inside.
QRectF submenu(const QRectF& parent, double itemTop, const QSizeF& size, double topPadding, double overlap,
               const QRectF& area);

// A tooltip of `size` for the control at `target`, `gap` away from it:
// centred above it, below it where it would cross the area's top, pushed
// sideways to stay inside, and never larger than the area.
QRectF toolTip(const QRectF& target, const QSizeF& size, double gap, const QRectF& area);

}  // namespace quillet::MenuPlacement
