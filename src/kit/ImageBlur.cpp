#include "kit/ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet {

namespace {

// The kernel in 16-bit fixed point, summing to exactly 1 << 16 (the centre
// takes what rounding leaves over), so that sums of 8-bit channels fit 32
// bits and a uniform area keeps its value.
std::vector<quint32> fixedKernel(const std::vector<double>& kernel) {
    std::vector<quint32> fixed(kernel.size());
    qint64 total = 0;
    for (size_t i = 0; i < kernel.size(); ++i) {
        fixed[i] = quint32(std::lround(kernel[i] * 65536));
        total += fixed[i];
    }
    fixed[kernel.size() / 2] = quint32(qint64(fixed[kernel.size() / 2]) + (65536 - total));
    return fixed;
}

// Convolves a line of `count` pixels, `step` apart, with `kernel`; pixels
// beyond both ends are transparent. Stretches with no visible pixel within
// the kernel's reach stay transparent without being summed. `line` and
// `visible` are scratch space.
void blurLine(QRgb* first, int count, int step, const std::vector<quint32>& kernel, std::vector<QRgb>& line,
              std::vector<int>& visible) {
    line.resize(size_t(count));
    visible.resize(size_t(count) + 1);
    visible[0] = 0;
    for (int i = 0; i < count; ++i) {
        line[size_t(i)] = first[i * step];
        visible[size_t(i) + 1] = visible[size_t(i)] + (line[size_t(i)] != 0 ? 1 : 0);
    }
    if (visible[size_t(count)] == 0) return;
    const int radius = int(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
        if (visible[size_t(to) + 1] == visible[size_t(from)]) {
            first[i * step] = 0;
            continue;
        }
        quint32 a = 0, r = 0, g = 0, b = 0;
        for (int j = from; j <= to; ++j) {
            const QRgb p = line[size_t(j)];
            if (p == 0) continue;
            const quint32 w = kernel[size_t(j - i + radius)];
            a += w * (p >> 24);
            r += w * ((p >> 16) & 0xff);
            g += w * ((p >> 8) & 0xff);
            b += w * (p & 0xff);
        }
        const auto channel = [](quint32 v) { return int((v + 32768) >> 16); };
        // Premultiplied: no colour channel exceeds the alpha, as in every
        // pixel summed.
        first[i * step] = qRgba(channel(r), channel(g), channel(b), channel(a));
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
    const std::vector<quint32> kernel = fixedKernel(gaussianKernel(sigma));
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line;
    std::vector<int> visible;
    for (int y = 0; y < h; ++y) blurLine(bits + y * stride, w, 1, kernel, line, visible);
    for (int x = 0; x < w; ++x) blurLine(bits + x, h, stride, kernel, line, visible);
}

}  // namespace quillet
