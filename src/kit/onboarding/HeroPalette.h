#pragma once

// The colours a hero wallpaper is painted with: one list for the light look
// and one for the dark, most important first. A palette comes from the
// program (its own), from the colours of its icon, or from a tint.

#include <QColor>
#include <QImage>
#include <QList>
#include <optional>
#include <utility>

namespace quillet {

struct HeroPalette {
    QList<QColor> light;
    QList<QColor> dark;

    bool operator==(const HeroPalette&) const = default;

    // Six colours each way around the tint's hue, or six greys when the tint
    // has little colour (saturation 0.08 or less).
    static HeroPalette fromTint(const QColor& tint);
    // One light and one dark colour per (hue, saturation) pair; none for an
    // empty list.
    static std::optional<HeroPalette> fromHueSaturations(const QList<std::pair<double, double>>& pairs);
    // The palette of an image's six dominant colours; none when it has none.
    static std::optional<HeroPalette> fromImage(const QImage& image);
    // The palette of the program's icon (the application's window icon),
    // read once on first use and kept for the life of the process.
    static const std::optional<HeroPalette>& appIcon();
};

// Hue and saturation (hue–saturation–brightness, each 0…1) of a colour's
// sRGB components, computed exactly; a grey has hue 0 and saturation 0.
std::pair<double, double> hueSaturation(const QColor& colour);

}  // namespace quillet
