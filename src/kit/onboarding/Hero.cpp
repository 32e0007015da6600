/*
 * Maps each wallpaper look to its text form and back, and settles which palette a wallpaper is
 * painted with.
 */
#include "kit/onboarding/Hero.h"

namespace quillet {

QString rawValue(HeroWallpaperLook look) {
    switch (look) {
    case HeroWallpaperLook::wave:
        return QStringLiteral("wave");
    case HeroWallpaperLook::layers:
        return QStringLiteral("layers");
    case HeroWallpaperLook::haze:
        return QStringLiteral("haze");
    }
    return {};
}

std::optional<HeroWallpaperLook> heroWallpaperLookFromRawValue(const QString& raw) {
    // Compares with rawValue's own output, so both directions share one set of names; a look left
    // out of this list would not be recognised. The match is case-sensitive.
    for (HeroWallpaperLook look : {HeroWallpaperLook::wave, HeroWallpaperLook::layers, HeroWallpaperLook::haze}) {
        if (rawValue(look) == raw) return look;
    }
    return std::nullopt;
}

HeroPalette wallpaperPalette(const HeroBackdrop& backdrop, const HeroIcon& icon, const QColor& tint,
                             const std::optional<HeroPalette>& appIcon) {
    if (backdrop.palette) return *backdrop.palette;
    if (icon.kind == HeroIcon::Kind::appIcon && appIcon) return *appIcon;
    return HeroPalette::fromTint(tint);
}

}  // namespace quillet
