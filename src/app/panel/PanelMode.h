#pragma once

// Whether the panel window is drawn light, dark or like the rest of the
// desktop, stored as text under "panelMode".

#include "app/panel/PanelTheme.h"

#include <QString>
#include <array>
#include <optional>

namespace quillet {

class Defaults;

enum class PanelMode {
    system,  // "system": follow the desktop
    light,   // "light"
    dark,    // "dark"
};

inline constexpr std::array<PanelMode, 3> allPanelModes{PanelMode::system, PanelMode::light, PanelMode::dark};

QString rawValue(PanelMode mode);
std::optional<PanelMode> panelModeFromRawValue(const QString& raw);
// `system` for a missing value or a text that names no mode.
PanelMode panelModeOrDefault(const std::optional<QString>& stored);

// The scheme the panel window is drawn in, or none to follow the desktop.
// `midnight` is always dark; otherwise the mode decides.
std::optional<ColorScheme> panelAppearance(PanelTheme theme, PanelMode mode);
// The same with the mode the preferences hold ("panelMode"), read now.
std::optional<ColorScheme> panelAppearance(PanelTheme theme, const Defaults& defaults);

// The scheme the panel's views see: the window's, else the desktop's.
ColorScheme panelColorScheme(const std::optional<ColorScheme>& appearance, bool desktopIsDark);

}  // namespace quillet
