/*
 * Maps the stored theme and the panel's scheme to the colours of its areas. A surface pairs a fill
 * with the scheme for the content on it; having none means the glass shows through, so fill()
 * turns transparent and colorScheme() keeps the surrounding scheme. The header's divider and
 * corners follow from whether the theme gives header and list different surfaces.
 */
#include "app/panel/PanelTheme.h"

#include "app/model/PreferenceEnum.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

namespace {

PanelThemeSurface paint(double red, double green, double blue, ColorScheme scheme) {
    return PanelThemeSurface{QColor::fromRgbF(float(red), float(green), float(blue), 1.0f), scheme};
}

}  // namespace

QString rawValue(PanelTheme theme) {
    switch (theme) {
        case PanelTheme::glass: return QStringLiteral("glass");
        case PanelTheme::darkList: return QStringLiteral("darkList");
        case PanelTheme::midnight: return QStringLiteral("midnight");
        case PanelTheme::paper: return QStringLiteral("paper");
    }
    // Reached only by a value outside the enumeration; it matches the default for a stored theme
    // that is missing or unknown.
    return QStringLiteral("glass");
}

std::optional<PanelTheme> panelThemeFromRawValue(const QString& raw) {
    return enumFromRawValue<PanelTheme>(allPanelThemes, raw);
}

PanelTheme panelThemeOrDefault(const std::optional<QString>& stored) {
    return enumOrDefault(allPanelThemes, stored, PanelTheme::glass);
}

PanelTheme storedPanelTheme(const Defaults& defaults) {
    return panelThemeOrDefault(defaults.stringValue(prefs::panelTheme));
}

std::optional<PanelThemeSurface> surface(PanelTheme theme, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    switch (theme) {
        case PanelTheme::glass: return std::nullopt;
        case PanelTheme::darkList:
            // The list is dark in both schemes and only the shade changes, so its content scheme
            // is dark even in a light panel.
            return dark ? paint(0.059, 0.059, 0.067, ColorScheme::dark) : paint(0.11, 0.11, 0.118, ColorScheme::dark);
        case PanelTheme::midnight: return paint(0.059, 0.078, 0.125, ColorScheme::dark);
        case PanelTheme::paper:
            return dark ? paint(0.137, 0.122, 0.102, ColorScheme::dark)
                        : paint(0.965, 0.945, 0.906, ColorScheme::light);
    }
    return std::nullopt;
}

std::optional<PanelThemeSurface> previewSurface(PanelTheme theme, ColorScheme scheme) {
    // Only darkList has a header of its own, and that one follows the scheme: a light panel gets a
    // light header above the dark list.
    if (theme != PanelTheme::darkList) return surface(theme, scheme);
    return scheme == ColorScheme::dark ? paint(0.118, 0.118, 0.125, ColorScheme::dark)
                                       : paint(0.969, 0.969, 0.976, ColorScheme::light);
}

ColorScheme PanelSurface::colorScheme(const std::optional<PanelThemeSurface>& surface, ColorScheme environment) {
    return surface ? surface->colorScheme : environment;
}

QColor PanelSurface::fill(const std::optional<PanelThemeSurface>& surface) {
    return surface ? surface->color : QColor(Qt::transparent);
}

QColor PanelSurface::glass(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QColor::fromRgbF(0.12f, 0.12f, 0.13f, 0.97f)
                                       : QColor::fromRgbF(0.96f, 0.96f, 0.965f, 0.97f);
}

double AgendaScreen::headerDividerOpacity(PanelTheme theme, ColorScheme scheme) {
    // The divider is drawn only where both areas look the same. For glass both are empty, which
    // compares equal and gives 1; for darkList in light, 0.969 against 0.11 differs and gives 0.
    return previewSurface(theme, scheme) == surface(theme, scheme) ? 1.0 : 0.0;
}

double AgendaScreen::headerBottomCornerRadius(PanelTheme theme) { return theme == PanelTheme::darkList ? 16 : 0; }

QColor AgendaScreen::backdropColor(PanelTheme theme, ColorScheme scheme) {
    return PanelSurface::fill(surface(theme, scheme));
}

}  // namespace quillet
