/*
 * Turns the stored mode into the scheme the panel is drawn in. The text is read as a mode, theme
 * and mode together give a fixed scheme or none, and the desktop's own scheme fills in for none.
 */
#include "app/panel/PanelMode.h"

#include "app/model/PreferenceEnum.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

QString rawValue(PanelMode mode) {
    switch (mode) {
        case PanelMode::system: return QStringLiteral("system");
        case PanelMode::light: return QStringLiteral("light");
        case PanelMode::dark: return QStringLiteral("dark");
    }
    // For a value outside the enumeration: the same mode that unreadable stored text falls back
    // to.
    return QStringLiteral("system");
}

std::optional<PanelMode> panelModeFromRawValue(const QString& raw) {
    return enumFromRawValue<PanelMode>(allPanelModes, raw);
}

PanelMode panelModeOrDefault(const std::optional<QString>& stored) {
    return enumOrDefault(allPanelModes, stored, PanelMode::system);
}

std::optional<ColorScheme> panelAppearance(PanelTheme theme, PanelMode mode) {
    // Tested before the mode, so that midnight with a stored "light" still gives dark.
    if (theme == PanelTheme::midnight) return ColorScheme::dark;
    switch (mode) {
        case PanelMode::system: return std::nullopt;
        case PanelMode::light: return ColorScheme::light;
        case PanelMode::dark: return ColorScheme::dark;
    }
    return std::nullopt;
}

std::optional<ColorScheme> panelAppearance(PanelTheme theme, const Defaults& defaults) {
    return panelAppearance(theme, panelModeOrDefault(defaults.stringValue(prefs::panelMode)));
}

ColorScheme panelColorScheme(const std::optional<ColorScheme>& appearance, bool desktopIsDark) {
    // A fixed light scheme stays light on a dark desktop; only none lets `desktopIsDark` decide.
    if (appearance) return *appearance;
    return desktopIsDark ? ColorScheme::dark : ColorScheme::light;
}

}  // namespace quillet
