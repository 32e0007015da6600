/*
 * Answers layout questions from one stored measurement and tells current phases from stale ones by
 * a counter. `visibleMeasurement` decides whether the measurement applies to the identifier asked
 * about; when it does not, sizes, radii and glass identity fall back to the seed. `sequence` and
 * `disappear` raise `change_`, which leaves earlier phases with a token that `complete` rejects.
 */
#include "kit/MorphSurfaceLogic.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

}  // namespace

bool MorphSurfaceLogic::isPresented(const QVariant& id) { return id.isValid() && !id.isNull(); }

std::optional<MorphMeasurement> MorphSurfaceLogic::visibleMeasurement(const QVariant& id) const {
    if (!isPresented(id) || !measured_) return std::nullopt;
    if (measured_->id == id || !measured_->isFromBeforeHide) return measured_;
    return std::nullopt;
}

QSizeF MorphSurfaceLogic::currentSize(const QVariant& id, QSizeF seed) const {
    const auto visible = visibleMeasurement(id);
    return visible ? visible->size : seed;
}

double MorphSurfaceLogic::shapeCornerRadius(const QVariant& id, std::optional<double> cornerRadius,
                                            QSizeF seed) const {
    const auto visible = visibleMeasurement(id);
    double limit = kNoLimit;
    if (visible && visible->cornerRadius) {
        limit = *visible->cornerRadius;
    } else if (cornerRadius) {
        limit = *cornerRadius;
    }
    // A measured height of 80 with radius 18 gives min(40, 18) = 18; with no radius the limit is
    // infinite and the result is 40, a round end.
    return std::min(currentSize(id, seed).height() * 0.5, limit);
}

QSizeF MorphSurfaceLogic::glassSize(const QVariant& id, QSizeF seed) const { return currentSize(id, seed); }

// The surface's present radius plays no part here: a 56 by 28 seed gives 14 even where that radius
// limits the outline to 10.
double MorphSurfaceLogic::glassCornerRadius(const QVariant& id, QSizeF seed) const {
    const auto visible = visibleMeasurement(id);
    if (!visible) return seed.height() * 0.5;
    return std::min(visible->size.height() * 0.5, visible->cornerRadius.value_or(kNoLimit));
}

qint64 MorphSurfaceLogic::glassIdentity(const QVariant& id) const {
    const auto visible = visibleMeasurement(id);
    return visible ? visible->glassID : 0;
}

void MorphSurfaceLogic::measure(QSizeF size, const QVariant& id, std::optional<double> cornerRadius) {
    // Measuring A, A again, B and then A gives 1, 1, 2, 3, since only the last content is
    // remembered. Counting from 1 leaves 0 to the seed.
    if (!measured_ || measured_->id != id) ++glassCount_;
    measured_ = MorphMeasurement{id, glassCount_, size, cornerRadius, false};
}

void MorphSurfaceLogic::cornerRadiusChanged(const QVariant& id, std::optional<double> cornerRadius) {
    if (isPresented(id) && measured_ && measured_->id == id) measured_->cornerRadius = cornerRadius;
}

void MorphSurfaceLogic::presentedChanged(bool presented, const QVariant& id, std::optional<double> cornerRadius) {
    if (!measured_) return;
    if (!presented) {
        // Marked, not dropped: the same content shown again has its size at once, while other
        // content starts from the seed until it is measured.
        measured_->isFromBeforeHide = true;
    } else if (isPresented(id) && measured_->id == id) {
        measured_->isFromBeforeHide = false;
        // Catches up with a radius set while hidden, which `cornerRadiusChanged` ignores.
        measured_->cornerRadius = cornerRadius;
    }
}

std::optional<MorphSurfaceLogic::Phase> MorphSurfaceLogic::sequence(const QVariant& from, const QVariant& to) {
    if (!isPresented(to) && !isPresented(from)) return std::nullopt;
    ++change_;
    const bool showing = isPresented(to);
    return Phase{change_, showing, showing ? to : QVariant()};
}

MorphSurfaceLogic::Completion MorphSurfaceLogic::complete(const Phase& phase) const {
    if (phase.token != change_) return {};
    if (phase.showing) return {Completion::Kind::Shown, phase.id};
    return {Completion::Kind::Hidden, {}};
}

void MorphSurfaceLogic::disappear() { ++change_; }

}  // namespace quillet
