#include "kit/ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet {

namespace {

// Convolves a line of `count` pixels, `step` apart, with `kernel`; pixels
// beyond both ends are transparent. `line` is scratch space.
void blurLine(QRgb* first, int count, int step, const std::vector<double>& kernel, std::vector<QRgb>& line) {
    line.resize(size_t(count));
    for (int i = 0; i < count; ++i) line[size_t(i)] = first[i * step];
    const int radius = int(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        std::array<double, 4> sum{};
        const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
        for (int j = from; j <= to; ++j) {
            const QRgb p = line[size_t(j)];
            const double w = kernel[size_t(j - i + radius)];
            sum[0] += w * qAlpha(p);
            sum[1] += w * qRed(p);
            sum[2] += w * qGreen(p);
            sum[3] += w * qBlue(p);
        }
        const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
        const int alpha = channel(sum[0]);
        // Premultiplied: no colour channel may exceed the alpha.
        const auto colour = [&](double v) { return std::min(channel(v), alpha); };
        first[i * step] = qRgba(colour(sum[1]), colour(sum[2]), colour(sum[3]), alpha);
    }
}

}  // namespace

std::vector<double> gaussianKernel(double sigma) {
    if (!(sigma > 0) || !std::isfinite(sigma)) return {1.0};
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[size_t(i + radius)] = w;
        total += w;
    }
    for (double& w : kernel) w /= total;
    return kernel;
}

void gaussianBlur(QImage& image, double sigma) {
    if (!(sigma > 0) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const std::vector<double> kernel = gaussianKernel(sigma);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line;
    for (int y = 0; y < h; ++y) blurLine(bits + y * stride, w, 1, kernel, line);
    for (int x = 0; x < w; ++x) blurLine(bits + x, h, stride, kernel, line);
}

}  // namespace quillet
