#pragma once

// The dominant colours of an icon: the image is drawn at 64 × 64 pixels and
// its bright, saturated, opaque pixels are sorted into 24 bins of hue,
// weighted by saturation × brightness. Bins holding more than 4 % of the
// whole weight count, heaviest first (equal weights in hue order).

#include <QImage>
#include <QList>
#include <utility>

namespace quillet::IconColours {

inline constexpr int kSide = 64;
inline constexpr int kBins = 24;

// At most `limit` (hue, saturation) pairs, each 0…1, heaviest first; empty
// when the image has no pixel that counts.
QList<std::pair<double, double>> dominant(const QImage& image, int limit);

}  // namespace quillet::IconColours
