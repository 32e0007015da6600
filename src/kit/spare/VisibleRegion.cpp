/*
 * Works out which pixels a Qt Quick scene draws and gives them to a window as its mask. collect
 * walks down the item tree, multiplying opacities, and joins the shapes that itemRegion finds;
 * cutToVisibleItems compares the union with the mask in place. The mask shows the scene as it was
 * at the call: nothing here watches the items, so a change in the scene needs another call. Two
 * further helpers prepare the window and fit an item to it.
 */
#include "kit/spare/VisibleRegion.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// An opacity this low is not seen.
constexpr qreal kUnseen = 0.01;

QRegion itemRegion(const QQuickItem& item) {
    // The box is in scene coordinates and rounded outwards, so partly covered pixels count: an
    // edge from 0.5 to 10.5 gives pixels 0 to 10. A rotated item counts as its upright bounding
    // box.
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const QRect box = scene.toAlignedRect();
    if (box.isEmpty()) return {};
    // The rectangle's class is private to Qt, so it is known by its class name and read through
    // its properties.
    if (!item.inherits("QQuickRectangle")) return QRegion(box);
    // A rectangle: its scale on the screen applies to its corners too.
    const qreal scale = item.width() > 0 ? scene.width() / item.width() : 1;
    const qreal radius = item.property("radius").toReal() * scale;
    // An antialiased edge fades over its outermost pixel, which would show
    // dark: the cut leaves it out.
    const int soft = item.property("antialiasing").toBool() ? 1 : 0;
    const QRect outer = box.adjusted(soft, soft, -soft, -soft);
    if (item.property("color").value<QColor>().alpha() > 0) return roundedRegion(outer, radius - soft);
    const QObject* border = item.property("border").value<QObject*>();
    if (!border) return {};
    const qreal penWidth = border->property("width").toReal();
    const QColor penColor = border->property("color").value<QColor>();
    // A border never set reads as 1 wide and opaque black but is not drawn;
    // a border drawn so is left out with it.
    const bool untouched = penWidth == 1 && penColor == QColor(Qt::black);
    if (penWidth <= 0 || penColor.alpha() == 0 || untouched) return {};
    // The outline has already lost the soft pixel, so the inset is shorter by it: an antialiased
    // border 3 wide at scale 1 gives 3 - 1 = 2, a ring two pixels wide.
    const int inset = int(std::ceil(penWidth * scale)) - soft;
    const QRect inner = outer.adjusted(inset, inset, -inset, -inset);
    return roundedRegion(outer, radius - soft) - roundedRegion(inner, std::max<qreal>(0, radius - soft - inset));
}

void collect(const QQuickItem& item, qreal opacity, QRegion& into) {
    if (!item.isVisible()) return;
    // Opacity multiplies down the tree, so 0.05 inside 0.1 gives 0.005, which is unseen, and the
    // children are skipped with the item.
    opacity *= item.opacity();
    if (opacity <= kUnseen) return;
    if (item.flags() & QQuickItem::ItemHasContents) into += itemRegion(item);
    for (const QQuickItem* child : item.childItems()) collect(*child, opacity, into);
}

}  // namespace

QRegion roundedRegion(const QRect& rect, qreal radius) {
    if (rect.isEmpty()) return {};
    // Half the shorter side is a whole-number division: in a 30 by 11 box a radius of 8 becomes 5.
    // A radius that is 0 or negative after the soft pixel is taken off gives the plain box.
    const int r = int(std::min<qreal>(std::round(radius), std::min(rect.width(), rect.height()) / 2));
    if (r <= 0) return QRegion(rect);
    const int d = 2 * r;
    // Two crossing bars cover all but the four corner squares, and a circle of diameter d in each
    // corner rounds those off.
    QRegion region(rect.adjusted(r, 0, -r, 0));
    region += rect.adjusted(0, r, 0, -r);
    region += QRegion(QRect(rect.left(), rect.top(), d, d), QRegion::Ellipse);
    // QRect's right() is the last pixel inside, hence the + 1: with left 0, width 20 and d 10 the
    // circle starts at 10 and ends at 19.
    region += QRegion(QRect(rect.right() + 1 - d, rect.top(), d, d), QRegion::Ellipse);
    region += QRegion(QRect(rect.left(), rect.bottom() + 1 - d, d, d), QRegion::Ellipse);
    region += QRegion(QRect(rect.right() + 1 - d, rect.bottom() + 1 - d, d, d), QRegion::Ellipse);
    return region;
}

QRegion visibleItemsRegion(const QQuickItem& root) {
    QRegion region;
    collect(root, 1.0, region);
    return region;
}

QRegion nothingShown() { return QRegion(-1, -1, 1, 1); }

void cutToVisibleItems(QWindow& window, const QQuickItem* root, bool composited) {
    if (composited || !root) {
        if (!window.mask().isEmpty()) window.setMask(QRegion());
        return;
    }
    QRegion shown = visibleItemsRegion(*root);
    if (shown.isEmpty()) shown = nothingShown();
    if (shown != window.mask()) window.setMask(shown);
}

}  // namespace quillet

namespace quillet {

void makeSeeThrough(QQuickWindow& window) {
    window.setColor(Qt::transparent);
    // Qt settles the format when it creates the native window, so this has to run before the
    // window is first shown.
    QSurfaceFormat surface = window.format();
    surface.setAlphaBufferSize(8);
    window.setFormat(surface);
}

void fillWindow(QQuickWindow& window, QQuickItem& item) {
    // The QObject parent owns the item, while the parent item places it in the scene; setting one
    // does not set the other.
    item.setParent(window.contentItem());
    item.setParentItem(window.contentItem());
    item.setSize(window.size());
    QPointer<QQuickItem> held(&item);
    const auto fill = [&window, held] {
        if (held) held->setSize(window.size());
    };
    // With the item as context, the connections end when it is destroyed. The window can be held
    // by reference because it is the sender itself.
    QObject::connect(&window, &QWindow::widthChanged, &item, fill);
    QObject::connect(&window, &QWindow::heightChanged, &item, fill);
}

}  // namespace quillet
