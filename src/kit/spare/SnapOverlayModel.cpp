/*
 * Offers the snap targets as list rows, one per frame, and derives what each draws when data() is
 * read. Only the markers are stored results: they depend on the frames and the corner radius, so
 * both setters place them again before views are told. The highlight and the compositing flag
 * leave them alone.
 */
#include "kit/spare/SnapOverlayModel.h"

#include "kit/spare/SnapGeometry.h"

namespace quillet {

SnapOverlayModel::SnapOverlayModel(QObject* parent) : QAbstractListModel(parent) {}

// The highlight is not touched: an index beyond the new list simply highlights nothing. Equal
// frames keep the rows and their delegates.
void SnapOverlayModel::setFrames(const QList<QRectF>& frames) {
    if (frames_ == frames) return;
    beginResetModel();
    frames_ = frames;
    // Inside the reset, so that views never read a row whose marker is not placed yet.
    placeMarkers();
    endResetModel();
    emit framesChanged();
}

void SnapOverlayModel::setNearest(std::optional<int> nearest) {
    if (nearest_ == nearest) return;
    nearest_ = nearest;
    // Not just the old and the new nearest row change: dots close to either frame may appear or
    // hide as well.
    allRowsChanged();
    emit nearestChanged();
}

void SnapOverlayModel::setCornerRadius(qreal radius) {
    if (cornerRadius_ == radius) return;
    cornerRadius_ = radius;
    placeMarkers();
    allRowsChanged();
    emit cornerRadiusChanged();
}

void SnapOverlayModel::setComposited(bool composited) {
    if (composited_ == composited) return;
    composited_ = composited;
    emit compositedChanged();
}

// Each marker depends on the bounds of the whole group, so one changed frame can move them all.
void SnapOverlayModel::placeMarkers() {
    const QRectF bounds = snap::boundsOf(frames_);
    markers_.clear();
    for (const QRectF& frame : std::as_const(frames_)) markers_.append(snap::markerPoint(frame, bounds, cornerRadius_));
}

void SnapOverlayModel::allRowsChanged() {
    // With no frames the last row would be -1, which has no valid index.
    if (!frames_.isEmpty()) emit dataChanged(index(0), index(int(frames_.size()) - 1));
}

int SnapOverlayModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(frames_.size()); }

QVariant SnapOverlayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= frames_.size()) return {};
    const int row = index.row();
    // An empty optional equals no row, so without a highlight every row draws its dot.
    const bool isNearest = nearest_ == row;
    const snap::TargetShape shape = snap::targetShape(frames_[row], markers_[row], cornerRadius_, isNearest);
    switch (role) {
        case ShapeRectRole: return shape.rect;
        case ShapeRadiusRole: return shape.radius;
        case IsNearestRole: return isNearest;
        case ShowsRole: return snap::targetShows(row, frames_, markers_, nearest_);
        case MarkerRole: return markers_[row];
        default: return {};
    }
}

QHash<int, QByteArray> SnapOverlayModel::roleNames() const {
    return {{ShapeRectRole, "shapeRect"},
            {ShapeRadiusRole, "shapeRadius"},
            {IsNearestRole, "isNearest"},
            {ShowsRole, "shows"},
            {MarkerRole, "marker"}};
}

}  // namespace quillet
