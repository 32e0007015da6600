#pragma once

// The hero's painted wallpaper, in one of three looks: `wave` (a field of
// blurred colour ending in a soft wave with a bright crest), `layers` (three
// such fields stacked, each cut by its own wave, with shadows) and `haze`
// (the field fading out downwards). Painted into an image in C++, light or
// dark, and kept in a cache keyed by everything that goes into it.

#include <QImage>
#include <QSizeF>

#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroPalette.h"

namespace quillet {

struct HeroWallpaperInputs {
    HeroPalette palette;
    HeroWallpaperLook look = HeroWallpaperLook::wave;
    double iconCentre = 84;  // points from the top to the icon's centre
    double width = 460;      // points
    bool dark = false;
    double devicePixelRatio = 1;

    bool operator==(const HeroWallpaperInputs&) const = default;
};

size_t qHash(const HeroWallpaperInputs& inputs, size_t seed = 0) noexcept;

namespace HeroWallpaper {

// Room below the look's height for the layers' shadows, in points.
inline constexpr double kShadowRoom = 24;

// The height of the look's content: the icon centre + 110 (wave), + 76
// (layers) or + 220 (haze).
double contentHeight(HeroWallpaperLook look, double iconCentre);
// The image's size in points: the width, and the height with the shadows'
// room.
QSizeF imageSize(const HeroWallpaperInputs& inputs);

// Paints the wallpaper afresh. The image has the inputs' device pixel ratio.
QImage paint(const HeroWallpaperInputs& inputs);
// The painted wallpaper from the cache, painted and kept when it is not
// there. Main thread only.
QImage image(const HeroWallpaperInputs& inputs);
void clearCache();

}  // namespace HeroWallpaper
}  // namespace quillet
