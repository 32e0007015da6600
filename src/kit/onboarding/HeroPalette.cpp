/*
 * Builds the light and dark colour lists of a wallpaper from a tint, from hue and saturation
 * pairs, or from an image. An image and the program's icon both pass through IconColours::dominant
 * to fromHueSaturations, so they share its saturation limits. Hues may run past either end of the
 * circle, since hsb wraps them.
 */
#include "kit/onboarding/HeroPalette.h"

#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <array>
#include <cmath>

#include "kit/onboarding/IconColours.h"

namespace quillet {
namespace {

// Keeps the fraction above the floor, so -0.05 becomes 0.95 and 1.06 becomes 0.06.
double wrap(double x) { return x - std::floor(x); }

QColor hsb(double hue, double saturation, double brightness) {
    return QColor::fromHsvF(float(wrap(hue)), float(std::clamp(saturation, 0.0, 1.0)),
                            float(std::clamp(brightness, 0.0, 1.0)));
}

}  // namespace

std::pair<double, double> hueSaturation(const QColor& colour) {
    // From the stored 16-bit components, so that ratios such as 20/250 come
    // out as the nearest double, as the thresholds are written.
    const QRgba64 rgb = colour.toRgb().rgba64();
    const double r = rgb.red();
    const double g = rgb.green();
    const double b = rgb.blue();
    const double v = std::max({r, g, b});
    const double d = v - std::min({r, g, b});
    if (v <= 0 || d <= 0) return {0.0, 0.0};
    // When red is largest and blue exceeds green the first quotient is negative, and wrap brings
    // it round: components 2, 0, 1 give -0.5, then -0.083, then 0.917.
    double hue = v == r ? (g - b) / d : v == g ? (b - r) / d + 2 : (r - g) / d + 4;
    hue = wrap(hue / 6);
    return {hue, d / v};
}

HeroPalette HeroPalette::fromTint(const QColor& tint) {
    // A colour that is not valid counts as a grey.
    const auto [h, s] = tint.isValid() ? hueSaturation(tint) : std::pair<double, double>{0, 0};
    HeroPalette palette;
    if (s > 0.08) {
        constexpr std::array<double, 6> offsets{0, -0.05, 0.06, 0.11, -0.09, 0.03};
        for (double offset : offsets) {
            // The clamps keep a pale tint visible and a strong one soft: saturation 0.2 gives 0.25
            // light and 0.45 dark, 1 gives 0.55 and 0.8.
            palette.light.append(hsb(h + offset, std::clamp(0.6 * s, 0.25, 0.55), 0.95));
            palette.dark.append(hsb(h + offset, std::clamp(0.9 * s, 0.45, 0.8), 0.55));
        }
        return palette;
    }
    constexpr std::array<double, 6> light{0.9, 0.86, 0.93, 0.88, 0.95, 0.84};
    constexpr std::array<double, 6> dark{0.32, 0.26, 0.36, 0.22, 0.3, 0.4};
    for (double white : light) palette.light.append(QColor::fromRgbF(float(white), float(white), float(white)));
    for (double white : dark) palette.dark.append(QColor::fromRgbF(float(white), float(white), float(white)));
    return palette;
}

std::optional<HeroPalette> HeroPalette::fromHueSaturations(const QList<std::pair<double, double>>& pairs) {
    if (pairs.isEmpty()) return std::nullopt;
    HeroPalette palette;
    for (const auto& [h, s] : pairs) {
        palette.light.append(hsb(h, std::min(1.25 * s, 0.7), 0.92));
        palette.dark.append(hsb(h, std::min(1.4 * s, 0.8), 0.55));
    }
    return palette;
}

std::optional<HeroPalette> HeroPalette::fromImage(const QImage& image) {
    return fromHueSaturations(IconColours::dominant(image, 6));
}

const std::optional<HeroPalette>& HeroPalette::appIcon() {
    // The first result is final, none included, so the window icon must be set before anything
    // asks for this palette.
    static const std::optional<HeroPalette> palette = [] {
        const QIcon icon = QGuiApplication::windowIcon();
        if (icon.isNull()) return std::optional<HeroPalette>();
        return fromImage(icon.pixmap(QSize(IconColours::kSide, IconColours::kSide)).toImage());
    }();
    return palette;
}

}  // namespace quillet
