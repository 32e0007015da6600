/*
 * Pins down what the panel's theme and mode settings mean on screen. Stored text is parsed to a
 * theme or mode, with a default for what is missing or unknown. A theme and a colour scheme then
 * give an optional surface, where none means no fill of its own, and a theme and a mode give an
 * optional appearance, where none leaves the choice to the desktop. The early tests use plain
 * values; the last one reads the same settings through a Defaults file.
 */
#include "app/panel/PanelMode.h"
#include "app/panel/PanelTheme.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using CS = ColorScheme;

// Builds an expected surface from channels between 0 and 1. The scheme is the one its content is
// drawn in, which may differ from the scheme asked for: darkList under light has a main surface
// marked dark.
PanelThemeSurface rgb(double r, double g, double b, CS scheme) {
    return {QColor::fromRgbF(float(r), float(g), float(b)), scheme};
}

TEST(PanelTheme, RawValuesAndDefault) {
    QStringList raws;
    for (PanelTheme theme : allPanelThemes) raws.append(rawValue(theme));
    EXPECT_EQ(raws, (QStringList{"glass", "darkList", "midnight", "paper"}));
    // Every raw value must lead back to its own theme, since it is the form kept in the
    // preferences.
    for (PanelTheme theme : allPanelThemes) EXPECT_EQ(panelThemeFromRawValue(rawValue(theme)), theme);
    // Matching is case-sensitive: "darklist" is not "darkList".
    EXPECT_EQ(panelThemeFromRawValue(QStringLiteral("darklist")), std::nullopt);
    EXPECT_EQ(panelThemeOrDefault(std::nullopt), PanelTheme::glass);
    // Unknown text is treated like a missing value, so a bad preference still gives a usable
    // theme.
    EXPECT_EQ(panelThemeOrDefault(QStringLiteral("sepia")), PanelTheme::glass);
    EXPECT_EQ(panelThemeOrDefault(QStringLiteral("paper")), PanelTheme::paper);
}

TEST(PanelTheme, SurfaceTable) {
    struct Case {
        PanelTheme theme;
        CS scheme;
        std::optional<PanelThemeSurface> main;
        std::optional<PanelThemeSurface> header;
    };
    // The third column is surface(), the fourth previewSurface(). They differ only for darkList,
    // which under light pairs a dark main surface with a light header. Midnight ignores the
    // scheme, paper follows it, and glass has neither surface.
    const Case cases[] = {
        {PanelTheme::glass, CS::light, std::nullopt, std::nullopt},
        {PanelTheme::glass, CS::dark, std::nullopt, std::nullopt},
        {PanelTheme::darkList, CS::dark, rgb(0.059, 0.059, 0.067, CS::dark), rgb(0.118, 0.118, 0.125, CS::dark)},
        {PanelTheme::darkList, CS::light, rgb(0.11, 0.11, 0.118, CS::dark), rgb(0.969, 0.969, 0.976, CS::light)},
        {PanelTheme::midnight, CS::light, rgb(0.059, 0.078, 0.125, CS::dark), rgb(0.059, 0.078, 0.125, CS::dark)},
        {PanelTheme::midnight, CS::dark, rgb(0.059, 0.078, 0.125, CS::dark), rgb(0.059, 0.078, 0.125, CS::dark)},
        {PanelTheme::paper, CS::dark, rgb(0.137, 0.122, 0.102, CS::dark), rgb(0.137, 0.122, 0.102, CS::dark)},
        {PanelTheme::paper, CS::light, rgb(0.965, 0.945, 0.906, CS::light), rgb(0.965, 0.945, 0.906, CS::light)},
    };
    for (const Case& c : cases) {
        const auto label = rawValue(c.theme).toStdString() + (c.scheme == CS::dark ? " dark" : " light");
        EXPECT_EQ(surface(c.theme, c.scheme), c.main) << label;
        EXPECT_EQ(previewSurface(c.theme, c.scheme), c.header) << label;
        // The glass rows hold no surface, and reading through an empty optional is undefined.
        if (c.main) {
            EXPECT_EQ(c.main->color.alphaF(), 1.0f);
            // A channel outside 0 to 1 would make fromRgbF() switch to extended RGB, which this
            // check rules out.
            EXPECT_EQ(surface(c.theme, c.scheme)->color.spec(), QColor::Rgb) << "sRGB";
        }
    }
    // 0.11 of 255 is 28.05: the colour is kept at Qt's 16-bit precision.
    EXPECT_NEAR(surface(PanelTheme::darkList, CS::light)->color.redF(), 0.11, 1e-4);
}

TEST(PanelSurface, SchemeAndFill) {
    const auto none = surface(PanelTheme::glass, CS::light);
    // Without a surface the scheme passed in comes back unchanged and the fill is fully
    // transparent.
    EXPECT_EQ(PanelSurface::colorScheme(none, CS::light), CS::light);
    EXPECT_EQ(PanelSurface::colorScheme(none, CS::dark), CS::dark);
    EXPECT_EQ(PanelSurface::fill(none).alpha(), 0);
    const auto list = surface(PanelTheme::darkList, CS::light);
    // A surface's own scheme overrides the one passed in.
    EXPECT_EQ(PanelSurface::colorScheme(list, CS::light), CS::dark) << "dark text on the dark list";
    EXPECT_EQ(PanelSurface::fill(list), list->color);
    // An empty optional equals the glass result and differs from a real surface, so comparing two
    // results tells whether a fill came or went.
    EXPECT_NE(std::optional<PanelThemeSurface>(), list);
    EXPECT_EQ(std::optional<PanelThemeSurface>(), none);
}

TEST(AgendaScreenTheme, DividerCornersAndBackdrop) {
    for (CS scheme : {CS::light, CS::dark}) {
        EXPECT_EQ(AgendaScreen::headerDividerOpacity(PanelTheme::glass, scheme), 1.0);
        EXPECT_EQ(AgendaScreen::headerDividerOpacity(PanelTheme::midnight, scheme), 1.0);
        EXPECT_EQ(AgendaScreen::headerDividerOpacity(PanelTheme::paper, scheme), 1.0);
        // darkList has no divider in either scheme; its header is set off by rounded lower corners
        // instead, as the radius of 16 below shows.
        EXPECT_EQ(AgendaScreen::headerDividerOpacity(PanelTheme::darkList, scheme), 0.0);
    }
    EXPECT_EQ(AgendaScreen::headerBottomCornerRadius(PanelTheme::darkList), 16);
    EXPECT_EQ(AgendaScreen::headerBottomCornerRadius(PanelTheme::glass), 0);
    EXPECT_EQ(AgendaScreen::headerBottomCornerRadius(PanelTheme::paper), 0);
    // The backdrop takes the main surface's colour, 0.11, and not the 0.969 of the light header.
    EXPECT_EQ(AgendaScreen::backdropColor(PanelTheme::darkList, CS::light), QColor::fromRgbF(0.11f, 0.11f, 0.118f));
    EXPECT_EQ(AgendaScreen::backdropColor(PanelTheme::glass, CS::dark).alpha(), 0);
}

TEST(PanelMode, RawValuesDefaultAndAppearance) {
    QStringList raws;
    for (PanelMode mode : allPanelModes) raws.append(rawValue(mode));
    EXPECT_EQ(raws, (QStringList{"system", "light", "dark"}));
    // A missing or unknown mode means system, which forces no appearance by itself.
    EXPECT_EQ(panelModeOrDefault(std::nullopt), PanelMode::system);
    EXPECT_EQ(panelModeOrDefault(QStringLiteral("sepia")), PanelMode::system);
    EXPECT_EQ(panelModeOrDefault(QStringLiteral("dark")), PanelMode::dark);

    struct Case {
        PanelTheme theme;
        PanelMode mode;
        std::optional<CS> appearance;
    };
    // Midnight is dark in any mode, even light. The other themes take the mode as it is, so
    // darkList under light stays light although its main surface is dark; its header needs the
    // light scheme.
    const Case cases[] = {
        {PanelTheme::glass, PanelMode::system, std::nullopt},
        {PanelTheme::glass, PanelMode::light, CS::light},
        {PanelTheme::paper, PanelMode::dark, CS::dark},
        {PanelTheme::darkList, PanelMode::light, CS::light},
        {PanelTheme::midnight, PanelMode::light, CS::dark},
        {PanelTheme::midnight, PanelMode::system, CS::dark},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panelAppearance(c.theme, c.mode), c.appearance) << rawValue(c.theme).toStdString();
    }
    // The views see the window's scheme, else the desktop's.
    EXPECT_EQ(panelColorScheme(panelAppearance(PanelTheme::paper, PanelMode::dark), false), CS::dark);
    // The second argument says whether the desktop is dark, and counts only when no appearance is
    // forced.
    EXPECT_EQ(panelColorScheme(std::nullopt, true), CS::dark);
    EXPECT_EQ(panelColorScheme(std::nullopt, false), CS::light);
}

TEST(PanelMode, ReadsTheStoredPreferences) {
    Defaults defaults(test::configHome() + QStringLiteral("/prefs.json"));
    // Registered before the first read, so the checks below start from the app's defaults with
    // nothing stored yet.
    registerDefaults(defaults);
    EXPECT_EQ(storedPanelTheme(defaults), PanelTheme::glass);
    // This overload takes the mode from the preferences, but the theme is still passed in.
    EXPECT_EQ(panelAppearance(PanelTheme::glass, defaults), std::nullopt);

    defaults.setValue(prefs::panelMode, QStringLiteral("sepia"));
    // An unknown mode acts as system, so paper is left to the desktop.
    EXPECT_EQ(panelAppearance(PanelTheme::paper, defaults), std::nullopt);
    defaults.setValue(prefs::panelMode, QStringLiteral("light"));
    EXPECT_EQ(panelAppearance(PanelTheme::paper, defaults), CS::light);
    // The stored mode is light here, yet midnight stays dark.
    EXPECT_EQ(panelAppearance(PanelTheme::midnight, defaults), CS::dark);
    defaults.setValue(prefs::panelMode, 3);  // not a text
    // A value of the wrong type also falls back to system; the "light" stored before it does not
    // linger.
    EXPECT_EQ(panelAppearance(PanelTheme::paper, defaults), std::nullopt);

    defaults.setValue(prefs::panelTheme, QStringLiteral("midnight"));
    EXPECT_EQ(storedPanelTheme(defaults), PanelTheme::midnight);
    defaults.setValue(prefs::panelTheme, QStringLiteral("Midnight"));
    // The wrong capital makes the name unknown, so the result is the default and not the midnight
    // read just before.
    EXPECT_EQ(storedPanelTheme(defaults), PanelTheme::glass);
}

}  // namespace
}  // namespace quillet
