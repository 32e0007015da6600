#pragma once

// The choices of a hero, the band of soft colour at the top of the kit's
// welcome, what's-new and update screens: the icon standing in it and the
// backdrop behind it.

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

#include "kit/onboarding/HeroPalette.h"

namespace quillet {

enum class HeroWallpaperLook { wave, layers, haze };

QString rawValue(HeroWallpaperLook look);  // "wave", "layers", "haze"
std::optional<HeroWallpaperLook> heroWallpaperLookFromRawValue(const QString& raw);

// The icon: an image of the caller's, a named symbol, or the program's icon.
struct HeroIcon {
    enum class Kind { image, symbol, appIcon };
    Kind kind = Kind::appIcon;
    QImage image;    // image
    QString symbol;  // symbol

    static HeroIcon fromImage(const QImage& image) { return {Kind::image, image, {}}; }
    static HeroIcon fromSymbol(const QString& name) { return {Kind::symbol, {}, name}; }
    static HeroIcon appIcon() { return {}; }
};

// The backdrop: a painted wallpaper (with a palette, or none to choose one)
// or the caller's own view, which the screen places itself.
struct HeroBackdrop {
    enum class Kind { wallpaper, custom };
    Kind kind = Kind::wallpaper;
    std::optional<HeroPalette> palette;
    HeroWallpaperLook look = HeroWallpaperLook::wave;

    static HeroBackdrop wallpaper(std::optional<HeroPalette> palette, HeroWallpaperLook look) {
        return {Kind::wallpaper, std::move(palette), look};
    }
    static HeroBackdrop custom() { return {Kind::custom, std::nullopt, HeroWallpaperLook::wave}; }
};

// The palette a wallpaper backdrop is painted with: its own, else the
// program icon's when the icon is the program's and gives one (`appIcon`),
// else the tint's.
HeroPalette wallpaperPalette(const HeroBackdrop& backdrop, const HeroIcon& icon, const QColor& tint,
                             const std::optional<HeroPalette>& appIcon);

}  // namespace quillet
