#pragma once

// Where a scene draws something, as a window shape. Without a compositing
// manager a window's transparent pixels show black, so the spare kit's
// see-through windows cut themselves to what they draw: the union of the
// visible items that draw (a rectangle with its rounded corners, or its
// border alone when it is not filled; any other drawing item as its box).
// An antialiased rectangle's outermost pixel, where its edge fades, is left
// out.
// Items hidden, fully transparent, or with nothing to draw (plain items, a
// rectangle with neither fill nor border) leave no mark. Qt does not say
// whether a rectangle's border was set, and one never set reads as 1 wide
// and black: an unfilled rectangle with exactly that border counts as
// having none.

#include <QRegion>

class QQuickItem;
class QQuickWindow;
class QWindow;

namespace quillet {

QRegion visibleItemsRegion(const QQuickItem& root);

// A rounded rectangle as pixels: the corners are quarter ellipses of
// `radius` (at most half the shorter side).
QRegion roundedRegion(const QRect& rect, qreal radius);

// A shape to give a window that shows nothing: Qt reads an empty region as
// "no shape at all" (the whole window), so nothing is a pixel outside it.
QRegion nothingShown();

// Cuts `window` to what `root` draws when there is no compositing manager
// (`composited` false), and takes any cut away when there is one. Sets the
// window's mask only when it changes.
void cutToVisibleItems(QWindow& window, const QQuickItem* root, bool composited);

// A window whose clear parts let the desktop through (where a compositing
// manager runs): a clear colour and an alpha channel.
void makeSeeThrough(QQuickWindow& window);

// Puts `item` in `window` (which then owns it) and keeps it as large as the
// window.
void fillWindow(QQuickWindow& window, QQuickItem& item);

}  // namespace quillet
