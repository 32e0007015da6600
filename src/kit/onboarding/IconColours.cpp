/*
 * Finds the few colours that stand out in an icon. The image is first brought to a fixed pixel
 * size, then one pass drops the pixels that are translucent, dark or greyish and adds the rest
 * into bins around the hue circle. Bins that are too light against the total are discarded, the
 * others are sorted, and each becomes the hue and saturation of its weighted mean colour.
 */
#include "kit/onboarding/IconColours.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "kit/onboarding/HeroPalette.h"

namespace quillet::IconColours {
namespace {

// The channels hold sums of colour times weight, so dividing by `weight` gives the mean colour.
struct Bin {
    double r = 0;
    double g = 0;
    double b = 0;
    double weight = 0;
};

// The image as 64 × 64 premultiplied RGBA bytes; an image of that size as
// it is, any other stretched to it.
QImage sampled(const QImage& image) {
    if (image.size() == QSize(kSide, kSide)) return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage canvas(kSide, kSide, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kSide, kSide), image);
    return canvas;
}

}  // namespace

QList<std::pair<double, double>> dominant(const QImage& image, int limit) {
    if (image.isNull() || limit <= 0) return {};
    const QImage canvas = sampled(image);
    if (canvas.isNull()) return {};
    std::array<Bin, kBins> bins{};
    for (int y = 0; y < kSide; ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = 0; x < kSide; ++x) {
            const uchar* p = row + 4 * x;
            const double a = p[3] / 255.0;
            if (!(a > 0.6)) continue;
            // The bytes are premultiplied, so dividing by alpha restores the colour: byte 153 at
            // alpha byte 204 is 0.6 / 0.8 = 0.75.
            const double r = p[0] / 255.0 / a;
            const double g = p[1] / 255.0 / a;
            const double b = p[2] / 255.0 / a;
            const double v = std::max({r, g, b});
            if (v == 0 || !(v > 0.6)) continue;
            const double d = v - std::min({r, g, b});
            const double s = d / v;
            if (!(s > 0.15)) continue;
            // The saturation test above leaves `d` greater than zero. Red 1, green 0, blue 0.1
            // gives -0.1 / 6, wrapped to about 0.983, which falls in bin 23.
            double hue = v == r ? (g - b) / d : v == g ? (b - r) / d + 2 : (r - g) / d + 4;
            hue = std::fmod(hue / 6, 1.0);
            if (hue < 0) hue += 1;
            // A tiny negative hue plus 1 can round to exactly 1.0, which would index one past the
            // last bin.
            const int index = std::min(int(hue * kBins), kBins - 1);
            const double w = s * v;
            bins[size_t(index)].r += r * w;
            bins[size_t(index)].g += g * w;
            bins[size_t(index)].b += b * w;
            bins[size_t(index)].weight += w;
        }
    }
    double total = 0;
    for (const Bin& bin : bins) total += bin.weight;
    if (!(total > 0)) return {};
    std::vector<Bin> kept;
    for (const Bin& bin : bins) {
        if (bin.weight > 0.04 * total) kept.push_back(bin);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Bin& a, const Bin& b) { return a.weight > b.weight; });
    QList<std::pair<double, double>> pairs;
    for (size_t i = 0; i < kept.size() && int(i) < limit; ++i) {
        const Bin& bin = kept[i];
        pairs.append(hueSaturation(QColor::fromRgbF(float(bin.r / bin.weight), float(bin.g / bin.weight),
                                                    float(bin.b / bin.weight))));
    }
    return pairs;
}

}  // namespace quillet::IconColours
