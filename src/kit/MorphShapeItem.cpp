/*
 * Paints a morphing surface with its border and takes hits on the same outline. The setters store
 * a value, ask for a repaint and then signal, and do nothing when the value is unchanged. Painting
 * and hit testing both work from shapeRect(), and a surface that would show nothing gives up its
 * paint node.
 */
#include "kit/MorphShapeItem.h"

#include <QPainter>
#include <QSGNode>
#include <algorithm>

namespace quillet {

namespace {

// A band along `edge` of `rect`, as wide as the item, as deep as a border.
QPainterPath joinedEdgeBand(const QRectF& rect, Edge edge, double depth = 1.5) {
    // Far enough to take in the flares, which run past the ends of the joined edge. For a top edge
    // at y = 10 the band covers y from -9990 to 11.5.
    constexpr double far = 1e4;
    QRectF band;
    switch (edge) {
    case Edge::None:
        return {};
    case Edge::Top:
        band = QRectF(rect.left() - far, rect.top() - far, rect.width() + 2 * far, far + depth);
        break;
    case Edge::Bottom:
        band = QRectF(rect.left() - far, rect.bottom() - depth, rect.width() + 2 * far, far + depth);
        break;
    case Edge::Leading:
        band = QRectF(rect.left() - far, rect.top() - far, far + depth, rect.height() + 2 * far);
        break;
    case Edge::Trailing:
        band = QRectF(rect.right() - depth, rect.top() - far, far + depth, rect.height() + 2 * far);
        break;
    }
    QPainterPath path;
    path.addRect(band);
    return path;
}

}  // namespace

MorphShapeItem::MorphShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    QQuickPaintedItem::setFillColor(Qt::transparent);
}

void MorphShapeItem::setCornerRadius(double radius) {
    // Clamping comes before the comparison, so setting -5 on a radius of 0 signals nothing. NaN
    // also ends up as 0, because std::max keeps its first argument when the comparison is false.
    radius = std::max(0.0, radius);
    if (shape_.cornerRadius == radius) return;
    shape_.cornerRadius = radius;
    update();
    emit cornerRadiusChanged();
}

void MorphShapeItem::setJoinedEdge(Edge edge) {
    if (shape_.joinedEdge == edge) return;
    shape_.joinedEdge = edge;
    update();
    emit joinedEdgeChanged();
}

void MorphShapeItem::setInset(double inset) {
    inset = std::max(0.0, inset);
    if (inset_ == inset) return;
    inset_ = inset;
    update();
    emit insetChanged();
    // The rectangle is derived from the inset, so bindings to it need their own signal.
    emit shapeRectChanged();
}

void MorphShapeItem::setColor(const QColor& color) {
    if (fill_ == color) return;
    fill_ = color;
    update();
    emit colorChanged();
}

void MorphShapeItem::setBorderColor(const QColor& color) {
    if (stroke_ == color) return;
    stroke_ = color;
    update();
    emit borderColorChanged();
}

void MorphShapeItem::setBorderWidth(double width) {
    width = std::max(0.0, width);
    if (strokeWidth_ == width) return;
    strokeWidth_ = width;
    update();
    emit borderWidthChanged();
}

QRectF MorphShapeItem::shapeRect() const {
    // A 100 by 40 item with an inset of 8 gives 84 by 24 at (8, 8). The flares reach half the
    // corner radius beyond this rectangle, so a radius of 16 needs that inset of 8 to keep them
    // within the item. An inset of 20 leaves no height, and paint() then draws nothing.
    return QRectF(0, 0, width(), height()).adjusted(inset_, inset_, -inset_, -inset_);
}

// Flares count as hits; the cut corners and the inset margin do not.
bool MorphShapeItem::contains(const QPointF& point) const { return shape_.path(shapeRect()).contains(point); }

void MorphShapeItem::paint(QPainter* painter) {
    const QRectF rect = shapeRect();
    if (!rect.isValid()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath area = shape_.path(rect);
    painter->fillPath(area, fill_);
    if (stroke_.alpha() > 0 && strokeWidth_ > 0) {
        // A border inside the outline: twice the width, half of it clipped.
        // A joined edge continues into the container, so it has none.
        QPainterPath clip = area;
        if (shape_.joinedEdge != Edge::None) clip = clip.subtracted(joinedEdgeBand(rect, shape_.joinedEdge));
        painter->setClipPath(clip);
        // The single contour matters here: stroking the filled path would also draw the seams
        // between the flares and the rectangle.
        painter->strokePath(shape_.outline(rect), QPen(stroke_, 2 * strokeWidth_));
    }
}

bool MorphShapeItem::drawsNothing() const {
    const bool fills = fill_.alpha() > 0;
    const bool strokes = stroke_.alpha() > 0 && strokeWidth_ > 0;
    return opacity() <= 0 || (!fills && !strokes);
}

QSGNode* MorphShapeItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) {
    if (drawsNothing()) {
        // The old node belongs to this function once passed in, so it must be deleted before null
        // is returned in its place.
        delete node;
        return nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(node, data);
}

void MorphShapeItem::itemChange(ItemChange change, const ItemChangeData& value) {
    // An opacity change alone asks for no new paint node: coming in from 0
    // (or going out to it) makes or drops the image. Fades in between only
    // change the opacity of the image drawn.
    if (change == ItemOpacityHasChanged && (value.realValue > 0) != hasOpacity_) {
        // Opacity going from 0 to 0.1 gets here, from 0.1 to 0.9 does not.
        hasOpacity_ = value.realValue > 0;
        update();
    }
    QQuickPaintedItem::itemChange(change, value);
}

void MorphShapeItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The rectangle is in the item's own coordinates, so a move alone leaves it as it was.
    if (newGeometry.size() != oldGeometry.size()) emit shapeRectChanged();
}

}  // namespace quillet
