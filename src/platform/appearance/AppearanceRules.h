#pragma once

// How the desktop's settings and the user's preferences become the three
// appearance values. Pure functions, so that every rule is tested directly.
//
// From the desktop (each rule in order; the first that says something wins):
// - dark mode: "org.freedesktop.appearance" "color-scheme" (1 dark, 2 light,
//   0 or unknown: no preference); "org.gnome.desktop.interface"
//   "color-scheme" ("prefer-dark", "prefer-light"); a "gtk-theme" whose name
//   contains "dark" (any case, "-", "_" and blanks ignored); else light.
// - increased contrast: "org.freedesktop.appearance" "contrast" (1 higher);
//   "org.gnome.desktop.a11y.interface" "high-contrast" (true); a "gtk-theme"
//   whose name contains "highcontrast" (as "HighContrast"); else
//   normal.
// - reduced motion: "org.freedesktop.appearance" "reduced-motion" (1
//   reduced); "org.gnome.desktop.interface" "enable-animations" (false
//   reduces); else motion is allowed.
// Values of an unexpected type count as not given.

#include <QString>
#include <QVariant>
#include <optional>

namespace quillet {

class Defaults;
class DesktopSettingsSource;

struct AppearanceValues {
    bool reducedMotion = false;
    bool darkMode = false;
    bool increasedContrast = false;
    bool operator==(const AppearanceValues&) const = default;
};

// The user's choices; nullopt follows the desktop.
struct AppearanceOverrides {
    std::optional<bool> reducedMotion;
    std::optional<bool> darkMode;
    std::optional<bool> increasedContrast;
    bool operator==(const AppearanceOverrides&) const = default;

    // From the keys of Appearance.h.
    static AppearanceOverrides fromDefaults(const Defaults& defaults);
};

// "light" → false, "dark" → true; "system" and anything else → nullopt.
std::optional<bool> parseColorSchemeOverride(const QVariant& value);
// "on"/true → true, "off"/false → false; "system" and anything else → nullopt.
std::optional<bool> parseSwitchOverride(const QVariant& value);

AppearanceValues desktopAppearance(const DesktopSettingsSource& source);
AppearanceValues applyOverrides(AppearanceValues desktop, const AppearanceOverrides& overrides);

}  // namespace quillet
