#pragma once

// What the snap overlay draws (SnapOverlayView.qml): one row per target in
// the order the drag gave them, each with the shape it draws now (a dot, or
// the glass region while it is the nearest), and whether it shows. The
// overlay's own coordinates: from its display's top left corner.

#include <QAbstractListModel>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace quillet {

class SnapOverlayModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int nearest READ nearestIndex NOTIFY nearestChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY cornerRadiusChanged)
    // Without a compositing manager the overlay drops its dimming and draws
    // opaque marks only.
    Q_PROPERTY(bool composited READ isComposited NOTIFY compositedChanged)

public:
    enum Role {
        ShapeRectRole = Qt::UserRole + 1,
        ShapeRadiusRole,
        IsNearestRole,
        ShowsRole,
        MarkerRole,
    };

    explicit SnapOverlayModel(QObject* parent = nullptr);

    const QList<QRectF>& frames() const { return frames_; }
    // Each setter tells observers only of a change.
    void setFrames(const QList<QRectF>& frames);
    std::optional<int> nearest() const { return nearest_; }
    // A position outside the frames highlights nothing.
    void setNearest(std::optional<int> nearest);
    int nearestIndex() const { return nearest_.value_or(-1); }
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    bool isComposited() const { return composited_; }
    void setComposited(bool composited);

    const QList<QPointF>& markers() const { return markers_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void framesChanged();
    void nearestChanged();
    void cornerRadiusChanged();
    void compositedChanged();

private:
    void placeMarkers();
    void allRowsChanged();

    QList<QRectF> frames_;
    QList<QPointF> markers_;
    std::optional<int> nearest_;
    qreal cornerRadius_ = 20;
    bool composited_ = true;
};

}  // namespace quillet
