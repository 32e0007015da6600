#pragma once

// `MorphShape` in QML: fills (and optionally borders) the outline of a
// morphing surface. The shape's rectangle is the item's rectangle shrunk by
// `inset` on every side, so that the flares of a joined edge, which reach
// past the rectangle, have room to be drawn. Hit tests follow the outline,
// so the item serves as another item's containment mask.
//
//   MorphShape {
//       x: -inset; y: -inset; width: surface.width + 2 * inset; height: ...
//       inset: 12
//       cornerRadius: 18; joinedEdge: Edge.Top
//       color: "black"
//   }

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "kit/MorphShape.h"

namespace quillet {

class MorphShapeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(MorphShape)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(quillet::Edges::Edge joinedEdge READ joinedEdge WRITE setJoinedEdge NOTIFY joinedEdgeChanged)
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QRectF shapeRect READ shapeRect NOTIFY shapeRectChanged)

public:
    explicit MorphShapeItem(QQuickItem* parent = nullptr);

    double cornerRadius() const { return shape_.cornerRadius; }
    void setCornerRadius(double radius);
    Edge joinedEdge() const { return shape_.joinedEdge; }
    void setJoinedEdge(Edge edge);
    double inset() const { return inset_; }
    void setInset(double inset);
    QColor color() const { return fill_; }
    void setColor(const QColor& color);
    QColor borderColor() const { return stroke_; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return strokeWidth_; }
    void setBorderWidth(double width);

    // The rectangle the outline is built in, in item coordinates.
    QRectF shapeRect() const;
    MorphShape shape() const { return shape_; }

    // Inside the outline (flares included).
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter) override;

signals:
    void cornerRadiusChanged();
    void joinedEdgeChanged();
    void insetChanged();
    void colorChanged();
    void borderColorChanged();
    void borderWidthChanged();
    void shapeRectChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    // A shape that draws nothing (no opacity, or neither a fill nor a
    // border to see) keeps no image: fills that wait at opacity 0 for a
    // hover and outlines kept for hit tests cost nothing until drawn.
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    bool drawsNothing() const;

    MorphShape shape_;
    double inset_ = 0;
    QColor fill_ = Qt::black;
    QColor stroke_ = Qt::transparent;
    double strokeWidth_ = 1;
    bool hasOpacity_ = true;  // the opacity last seen is above 0
};

}  // namespace quillet
