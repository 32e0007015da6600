#pragma once

// The panel's theme: the colours painted behind its content, stored as text
// under "panelTheme". A theme gives one surface for the main area (the agenda
// list, the detail and editor screens, the access prompt) and one for the
// agenda's header block (quick entry and month grid); each surface says in
// which colour scheme the content on it is drawn. `glass` paints nothing and
// lets the window's translucent material show.

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace quillet {

class Defaults;

enum class ColorScheme { light, dark };

enum class PanelTheme {
    glass,     // "glass": no painted surface
    darkList,  // "darkList": the list always dark, the header following the scheme
    midnight,  // "midnight": deep blue-black everywhere, always dark
    paper,     // "paper": warm off-white when light, warm dark brown when dark
};

// Every theme, in the order the settings list them.
inline constexpr std::array<PanelTheme, 4> allPanelThemes{PanelTheme::glass, PanelTheme::darkList,
                                                          PanelTheme::midnight, PanelTheme::paper};

QString rawValue(PanelTheme theme);
// The theme stored as `raw`; none for any other text.
std::optional<PanelTheme> panelThemeFromRawValue(const QString& raw);
// `glass` for a missing value or a text that names no theme.
PanelTheme panelThemeOrDefault(const std::optional<QString>& stored);
// The theme the preferences hold ("panelTheme").
PanelTheme storedPanelTheme(const Defaults& defaults);

// One painted surface: an opaque sRGB colour and the scheme its content is
// drawn in.
struct PanelThemeSurface {
    QColor color;
    ColorScheme colorScheme = ColorScheme::light;

    bool operator==(const PanelThemeSurface&) const = default;
};

// The main area's surface of `theme` when the panel is drawn in `scheme`;
// none for `glass`.
std::optional<PanelThemeSurface> surface(PanelTheme theme, ColorScheme scheme);
// The agenda header's surface; it differs from `surface` only for `darkList`.
std::optional<PanelThemeSurface> previewSurface(PanelTheme theme, ColorScheme scheme);

namespace PanelSurface {
// The scheme content on a surface is drawn in: the surface's own, or
// `environment` without a surface.
ColorScheme colorScheme(const std::optional<PanelThemeSurface>& surface, ColorScheme environment);
// The fill: the surface's colour, transparent without a surface.
QColor fill(const std::optional<PanelThemeSurface>& surface);
// The window's washed glass in `scheme`: what lies under every surface, and
// all that shows where the theme paints none.
QColor glass(ColorScheme scheme);
}  // namespace PanelSurface

namespace AgendaScreen {
// The divider under the month grid shows (opacity 1, else 0) when the header
// and list surfaces are equal: both absent, or the same colour and scheme.
double headerDividerOpacity(PanelTheme theme, ColorScheme scheme);
// The header block's bottom corners: 16 points with `darkList`, else square.
double headerBottomCornerRadius(PanelTheme theme);
// What lies behind the screen's blocks (and shows in the header's rounded
// corners): the list surface's colour, transparent without one.
QColor backdropColor(PanelTheme theme, ColorScheme scheme);
}  // namespace AgendaScreen

}  // namespace quillet
