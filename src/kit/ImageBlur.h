#pragma once

// A Gaussian blur of an image in memory, for the kit's items that draw
// blurred pieces themselves (any scene-graph backend, software included).

#include <QImage>
#include <vector>

namespace quillet {

// The kit's blur radii are in points; a radius is drawn as a Gaussian whose
// standard deviation is this fraction of it.
inline constexpr double kBlurDeviationPerRadius = 0.5;

// The normalised weights of a Gaussian of `sigma` pixels sampled at whole
// pixels from −3·sigma to 3·sigma (rounded up): odd in count, symmetric,
// summing to 1. A single weight of 1 for no blur.
std::vector<double> gaussianKernel(double sigma);

// Blurs `image` in place with a Gaussian of `sigma` pixels, one pass each
// way. Pixels outside the image count as transparent, so give the image a
// transparent margin of about 3·sigma for the blur to spread into. The
// image is converted to premultiplied ARGB32 first.
void gaussianBlur(QImage& image, double sigma);

}  // namespace quillet
