/*
 * Checks the rules that turn desktop settings and stored preferences into three flags: reduced
 * motion, dark mode and increased contrast. Two tables of settings go through an in-memory source
 * into desktopAppearance, where the portal's namespace is asked before GNOME's. A third table
 * parses single preference values, and the last test reads them from a preferences file and lays
 * them over desktop values with applyOverrides. An empty optional means "no override" throughout,
 * which is not the same as false.
 */
#include <gtest/gtest.h>

#include "platform/appearance/Appearance.h"
#include "platform/appearance/AppearanceRules.h"
#include "platform/appearance/DesktopSettingsSource.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

const QString kFdo = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

// The value stays a QVariant because its type is part of what is tested: 1u and the text "1" under
// the same key give different answers.
struct Setting {
    QString ns;
    const char* key;
    QVariant value;
};

// Builds a new source for each call, so no row of a table sees the settings of the row before.
AppearanceValues fromDesktop(const std::vector<Setting>& settings) {
    MemorySettingsSource source;
    for (const Setting& s : settings) source.set(s.ns, QString::fromUtf8(s.key), s.value);
    return desktopAppearance(source);
}

}  // namespace

TEST(AppearanceRules, DarkModeFollowsThePortalThenGnome) {
    struct Case {
        std::vector<Setting> settings;
        bool dark;
    };
    // GNOME's "default" leaves the question open, so the theme name Adwaita-dark decides and the
    // row is dark. "prefer-light" is an answer, so the same theme no longer counts. Yaru-Dark
    // shows that the theme's ending is matched whatever its case.
    const std::vector<Case> cases = {
        {{}, false},
        {{{kFdo, "color-scheme", 1u}}, true},
        {{{kFdo, "color-scheme", 2u}}, false},
        {{{kFdo, "color-scheme", 0u}}, false},
        {{{kFdo, "color-scheme", 7u}}, false},
        {{{kFdo, "color-scheme", 1}}, true},  // signed from a lax backend
        {{{kFdo, "color-scheme", QStringLiteral("1")}}, false},
        {{{kFdo, "color-scheme", -1}}, false},
        // No preference from the portal: GNOME's own setting, then the theme.
        {{{kFdo, "color-scheme", 0u}, {kGnome, "color-scheme", QStringLiteral("prefer-dark")}}, true},
        {{{kGnome, "color-scheme", QStringLiteral("default")}, {kGnome, "gtk-theme", QStringLiteral("Adwaita-dark")}}, true},
        {{{kGnome, "gtk-theme", QStringLiteral("Yaru-Dark")}}, true},
        {{{kGnome, "gtk-theme", QStringLiteral("Adwaita")}}, false},
        {{{kGnome, "color-scheme", QStringLiteral("prefer-light")}, {kGnome, "gtk-theme", QStringLiteral("Adwaita-dark")}}, false},
        // An explicit answer of the portal wins over the rest.
        {{{kFdo, "color-scheme", 2u}, {kGnome, "color-scheme", QStringLiteral("prefer-dark")}, {kGnome, "gtk-theme", QStringLiteral("Adwaita-dark")}}, false},
        {{{kFdo, "color-scheme", 1u}, {kGnome, "color-scheme", QStringLiteral("prefer-light")}}, true},
    };
    // The rows have no names, so a failure reports the row's index, counted from zero.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fromDesktop(cases[i].settings).darkMode, cases[i].dark) << "case " << i;
}

TEST(AppearanceRules, ContrastAndMotionFollowThePortalThenGnome) {
    struct Case {
        std::vector<Setting> settings;
        bool contrast;
        bool reduced;
    };
    // A 0 from the portal does not end the search: contrast 0u with GNOME's high-contrast true
    // still gives contrast. GNOME's switches must be real booleans here, so the text "true" and
    // the integer 0 are passed over and the flag keeps its default of false.
    const std::vector<Case> cases = {
        {{}, false, false},
        {{{kFdo, "contrast", 1u}}, true, false},
        {{{kFdo, "contrast", 0u}}, false, false},
        {{{kFdo, "contrast", 0u}, {kA11y, "high-contrast", true}}, true, false},
        {{{kA11y, "high-contrast", false}}, false, false},
        {{{kA11y, "high-contrast", QStringLiteral("true")}}, false, false},
        {{{kGnome, "gtk-theme", QStringLiteral("HighContrast")}}, true, false},
        {{{kGnome, "gtk-theme", QStringLiteral("HighContrastInverse")}}, true, false},
        {{{kGnome, "gtk-theme", QStringLiteral("high-contrast")}}, true, false},
        {{{kFdo, "reduced-motion", 1u}}, false, true},
        {{{kFdo, "reduced-motion", 0u}, {kGnome, "enable-animations", true}}, false, false},
        {{{kGnome, "enable-animations", false}}, false, true},
        {{{kGnome, "enable-animations", 0}}, false, false},
        {{{kFdo, "reduced-motion", 0u}, {kGnome, "enable-animations", false}}, false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const AppearanceValues values = fromDesktop(cases[i].settings);
        EXPECT_EQ(values.increasedContrast, cases[i].contrast) << "case " << i;
        EXPECT_EQ(values.reducedMotion, cases[i].reduced) << "case " << i;
        // None of these rows asks for dark mode; this catches a contrast theme such as
        // HighContrastInverse being taken for a dark one.
        EXPECT_FALSE(values.darkMode) << "case " << i;
    }
}

TEST(AppearanceRules, ParsesTheOverridePreferences) {
    // Each value goes through both parsers, which shows that the words of one mean nothing to the
    // other: "dark" is no switch and "on" is no colour scheme.
    struct Case {
        QVariant value;
        std::optional<bool> scheme;
        std::optional<bool> toggle;
    };
    // Matching is exact: "Dark" with a capital is no override. A boolean works as a switch, but
    // the integer 1 does not.
    const std::vector<Case> cases = {
        {QVariant(), std::nullopt, std::nullopt},
        {QStringLiteral("system"), std::nullopt, std::nullopt},
        {QStringLiteral("dark"), true, std::nullopt},
        {QStringLiteral("light"), false, std::nullopt},
        {QStringLiteral("Dark"), std::nullopt, std::nullopt},
        {QStringLiteral("on"), std::nullopt, true},
        {QStringLiteral("off"), std::nullopt, false},
        {true, std::nullopt, true},
        {false, std::nullopt, false},
        {1, std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(parseColorSchemeOverride(cases[i].value), cases[i].scheme) << "case " << i;
        EXPECT_EQ(parseSwitchOverride(cases[i].value), cases[i].toggle) << "case " << i;
    }
}

TEST(AppearanceRules, OverridesComeFromThePreferenceKeys) {
    Defaults defaults(test::privateRoot() + QStringLiteral("/preferences.json"));
    // Nothing is stored yet, so the three overrides must be empty.
    EXPECT_EQ(AppearanceOverrides::fromDefaults(defaults), AppearanceOverrides{});

    defaults.setValue(QStringLiteral("appearanceReduceMotion"), QStringLiteral("on"));
    defaults.setValue(QStringLiteral("appearanceColorScheme"), QStringLiteral("dark"));
    defaults.setValue(QStringLiteral("appearanceIncreaseContrast"), QStringLiteral("off"));
    const AppearanceOverrides overrides = AppearanceOverrides::fromDefaults(defaults);
    // The fields run reduced motion, dark mode, contrast, so "on", "dark" and "off" give true,
    // true, false, whatever the order in which the keys were set.
    EXPECT_EQ(overrides, (AppearanceOverrides{true, true, false}));

    // Each desktop value is the opposite of its override, so a field that applyOverrides failed to
    // replace would show up.
    const AppearanceValues desktop{false, false, true};
    EXPECT_EQ(applyOverrides(desktop, overrides), (AppearanceValues{true, true, false}));
    EXPECT_EQ(applyOverrides(desktop, AppearanceOverrides{}), desktop);
    EXPECT_EQ(applyOverrides(desktop, AppearanceOverrides{std::nullopt, std::nullopt, std::nullopt}), desktop);
}
