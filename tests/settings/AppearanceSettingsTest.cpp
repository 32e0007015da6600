// The Appearance tab's settings over real preferences: the scheme each
// theme's miniature is drawn in (theme × mode × the window's scheme), what
// the miniatures are painted with, the theme and the mode as stored, read
// and written, Midnight's hold on the mode, foreign stored values, and the
// miniatures following the desktop while the mode is Match System.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/panel/PanelMode.h"
#include "app/panel/PanelTheme.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "settings/AppearanceSettings.h"
#include "settings/SettingsModel.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

using CS = ColorScheme;
using T = PanelTheme;
using M = PanelMode;

// Midnight and Paper list all six pairs of mode and window. Glass and Dark List list four each,
// leaving out the pairs where a fixed Light or Dark already equals the window and so could not
// tell the two sources apart.
TEST(PreviewColorScheme, ByThemeModeAndTheWindowsScheme) {
    const struct {
        T theme;
        M mode;
        CS window;
        // The expected scheme. For Glass under Light in a dark window it is light, so the mode
        // wins; under Match System in the same window it is dark.
        CS preview;
    } cases[] = {
        // Midnight is dark whatever the mode and the window.
        {T::midnight, M::system, CS::light, CS::dark},
        {T::midnight, M::system, CS::dark, CS::dark},
        {T::midnight, M::light, CS::light, CS::dark},
        {T::midnight, M::light, CS::dark, CS::dark},
        {T::midnight, M::dark, CS::light, CS::dark},
        {T::midnight, M::dark, CS::dark, CS::dark},
        // Match System follows the window.
        {T::glass, M::system, CS::light, CS::light},
        {T::glass, M::system, CS::dark, CS::dark},
        {T::darkList, M::system, CS::light, CS::light},
        {T::darkList, M::system, CS::dark, CS::dark},
        {T::paper, M::system, CS::light, CS::light},
        {T::paper, M::system, CS::dark, CS::dark},
        // Light and Dark hold against the window.
        {T::glass, M::light, CS::dark, CS::light},
        {T::glass, M::dark, CS::light, CS::dark},
        {T::darkList, M::light, CS::dark, CS::light},
        {T::darkList, M::dark, CS::light, CS::dark},
        {T::paper, M::light, CS::dark, CS::light},
        {T::paper, M::light, CS::light, CS::light},
        {T::paper, M::dark, CS::light, CS::dark},
        {T::paper, M::dark, CS::dark, CS::dark},
    };
    // The rows share one expectation, so the message spells out theme, mode and window to tell
    // which row failed. EXPECT lets the remaining rows run after a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(previewColorScheme(c.theme, c.mode, c.window), c.preview)
            << rawValue(c.theme).toStdString() << " " << rawValue(c.mode).toStdString() << " in a "
            << (c.window == CS::dark ? "dark" : "light") << " window";
    }
}

// The loop compares each look with the surface functions themselves, so it holds whatever colours
// they return. The checks after the loop pin a few results on their own, which a mistake shared by
// both sides could not satisfy.
TEST(PanelThemePreviewLook, TheThemesSurfacesAtTheMiniaturesScale) {
    for (const CS scheme : {CS::light, CS::dark}) {
        for (const T theme : allPanelThemes) {
            const PanelThemePreviewLook look = panelThemePreviewLook(theme, scheme);
            const auto label = rawValue(theme).toStdString() + (scheme == CS::dark ? " dark" : " light");
            EXPECT_EQ(look.scheme, scheme) << label;
            // The glass is set for every theme, including those that paint a month or agenda
            // surface.
            EXPECT_EQ(look.glass, PanelSurface::glass(scheme)) << label;
            // The month part takes previewSurface and the agenda part takes surface. They are not
            // interchangeable: for Dark List in light, the first gives a light surface and the
            // second a dark one.
            EXPECT_EQ(look.month, previewSurface(theme, scheme)) << label;
            EXPECT_EQ(look.agenda, surface(theme, scheme)) << label;
            // Only Dark List rounds the month part's lower corners: 16/3.
            EXPECT_DOUBLE_EQ(look.monthBottomCornerRadius, theme == T::darkList ? 16.0 / 3.0 : 0.0) << label;
        }
    }
    // Dark List's light header over its dark list; glass paints neither.
    const PanelThemePreviewLook darkList = panelThemePreviewLook(T::darkList, CS::light);
    // Both surfaces can be empty, as they are for Glass, so this stops the test before the
    // dereferences below.
    ASSERT_TRUE(darkList.month && darkList.agenda);
    EXPECT_EQ(darkList.month->colorScheme, CS::light);
    EXPECT_EQ(darkList.agenda->colorScheme, CS::dark);
    const PanelThemePreviewLook glass = panelThemePreviewLook(T::glass, CS::dark);
    EXPECT_FALSE(glass.month || glass.agenda);
    // Nearly opaque and dark: alpha above 0.9 of 1, and below a lightness of 60 on QColor's scale
    // of 0 to 255.
    EXPECT_GT(glass.glass.alphaF(), 0.9) << "the washed glass is what shows";
    EXPECT_LT(glass.glass.lightness(), 60);
}

// Gives each test its own preferences, appearance and settings objects, chained so that a write to
// the preferences reaches the other two.
class AppearanceSettingsTest : public testing::Test {
protected:
    // The body runs after all three members are built, so the appearance and the settings exist
    // before the defaults are registered and the scheme is stored. They have to pick up both
    // afterwards.
    AppearanceSettingsTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
        // Stores a light scheme so that the tests start from a known window scheme, not the one of
        // the machine they run on.
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
    }
    // The key is a theme's raw value, matched exactly. A name that is not in the map gives an
    // empty map, whose flags read as false and whose numbers read as 0.
    QVariantMap preview(const char* theme) const { return settings.previews().value(QLatin1String(theme)).toMap(); }

    // Declared first because the two members below take it in their initialisers. They are also
    // destroyed before it, so neither outlives the preferences it uses.
    Defaults defaults;
    Appearance appearance{&defaults};
    AppearanceSettings settings{defaults, &appearance};
};

// The getters answer from the registered defaults, while hasStoredValue tells a registered default
// from a stored value. Reading must not turn the one into the other.
TEST_F(AppearanceSettingsTest, AFirstLaunchReadsGlassAndMatchSystemAndWritesNothing) {
    EXPECT_EQ(settings.theme(), QStringLiteral("glass"));
    EXPECT_EQ(settings.mode(), QStringLiteral("system"));
    EXPECT_TRUE(settings.modeEnabled());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelTheme")));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelMode")));

    // Flattens each choice to "value=title", so that one list comparison covers the raw values,
    // the titles and their order.
    const auto pairs = [](const QVariantList& choices) {
        QStringList out;
        for (const QVariant& choice : choices)
            out << choice.toMap().value("value").toString() + "=" + choice.toMap().value("title").toString();
        return out;
    };
    EXPECT_EQ(pairs(AppearanceSettings::themes()),
              (QStringList{"glass=Glass", "darkList=Dark List", "midnight=Midnight", "paper=Paper"}));
    EXPECT_EQ(pairs(AppearanceSettings::modes()), (QStringList{"system=Match System", "light=Light", "dark=Dark"}));
}

TEST_F(AppearanceSettingsTest, ChoosingWritesTheRawValueOnceAndLeavesOtherTextsAlone) {
    // Created after the fixture has stored its colour scheme, so the count starts at zero and
    // holds only the writes made below.
    QSignalSpy writes(&defaults, &Defaults::changed);
    QSignalSpy themeChanged(&settings, &AppearanceSettings::themeChanged);
    QSignalSpy modeChanged(&settings, &AppearanceSettings::modeChanged);
    settings.setTheme(QStringLiteral("paper"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("paper"));
    EXPECT_EQ(settings.theme(), QStringLiteral("paper"));
    settings.setMode(QStringLiteral("dark"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelMode")), QStringLiteral("dark"));
    EXPECT_EQ(settings.mode(), QStringLiteral("dark"));
    // One write for the theme and one for the mode. Each setter also announced its own property
    // once.
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(themeChanged.count(), 1);
    EXPECT_EQ(modeChanged.count(), 1);

    // The same value again, or a text that names nothing, writes nothing.
    for (const char* text : {"paper", "Paper", "sepia", ""}) settings.setTheme(QString::fromLatin1(text));
    // "dark" is already stored, "Dark" differs in case, and "auto" and the empty text name no
    // mode. Together with the theme texts that makes eight calls, and the count of writes stays at
    // 2.
    for (const char* text : {"dark", "Dark", "auto", ""}) settings.setMode(QString::fromLatin1(text));
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("paper"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelMode")), QStringLiteral("dark"));

    // The registered default is a choice too: choosing it stores it.
    defaults.remove(QStringLiteral("panelTheme"));
    // With the stored value removed, theme() already reads as "glass" from the registered default.
    // A setter that compared with the shown value would skip this write, so the comparison has to
    // be with what is stored.
    settings.setTheme(QStringLiteral("glass"));
    EXPECT_TRUE(defaults.hasStoredValue(QStringLiteral("panelTheme")));
}

TEST_F(AppearanceSettingsTest, MidnightTurnsTheModeOffAndKeepsItStored) {
    settings.setMode(QStringLiteral("light"));
    // Whether the mode can be chosen depends on the theme, so themeChanged is the signal that
    // announces modeEnabled too.
    QSignalSpy enabled(&settings, &AppearanceSettings::themeChanged);
    settings.setTheme(QStringLiteral("midnight"));
    EXPECT_FALSE(settings.modeEnabled());
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(settings.mode(), QStringLiteral("light")) << "the mode shows as stored";
    // setMode itself ignores the call under Midnight, so the stored mode is kept even if a caller
    // does not look at modeEnabled first.
    settings.setMode(QStringLiteral("dark"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelMode")), QStringLiteral("light")) << "no mode under Midnight";

    settings.setTheme(QStringLiteral("darkList"));
    EXPECT_TRUE(settings.modeEnabled());
    EXPECT_EQ(settings.mode(), QStringLiteral("light")) << "the old mode is back";
    settings.setMode(QStringLiteral("dark"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelMode")), QStringLiteral("dark"));
}

// The rows hold texts that name nothing, texts in the wrong case, and values that are not texts at
// all, such as 3, true and a list. Each must read as the default without being replaced.
TEST_F(AppearanceSettingsTest, ForeignStoredValuesReadAsTheDefaultsUntilTheUserChooses) {
    const struct {
        QVariant theme;
        QVariant mode;
    } cases[] = {
        {QStringLiteral("sepia"), QStringLiteral("auto")},
        {QStringLiteral("Midnight"), QStringLiteral("Dark")},
        {3, true},
        {QStringList{QStringLiteral("paper")}, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.toString().toStdString());
        defaults.setValue(QStringLiteral("panelTheme"), c.theme);
        defaults.setValue(QStringLiteral("panelMode"), c.mode);
        // Created after the two foreign values are stored, so a count above zero would mean that a
        // getter had written.
        QSignalSpy writes(&defaults, &Defaults::changed);
        EXPECT_EQ(settings.theme(), QStringLiteral("glass"));
        EXPECT_EQ(settings.mode(), QStringLiteral("system"));
        EXPECT_TRUE(settings.modeEnabled());
        EXPECT_EQ(preview("glass").value("dark").toBool(), false) << "Match System in the light window";
        EXPECT_EQ(writes.count(), 0);
        // Compared as QVariants, so the number and the list must come back as they were stored and
        // not as the text the getter shows.
        EXPECT_EQ(defaults.value(QStringLiteral("panelTheme")), c.theme);
        EXPECT_EQ(defaults.value(QStringLiteral("panelMode")), c.mode);
    }
    // Choosing the values that show writes them over the foreign ones.
    settings.setTheme(QStringLiteral("glass"));
    // The last row left a list and 1.5 in the preferences, while the getters show "glass" and
    // "system". Choosing what is shown must still write.
    settings.setMode(QStringLiteral("system"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("glass"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelMode")), QStringLiteral("system"));
}

// One settings object goes through the changes in sequence, so each step depends on the mode and
// the desktop scheme left by the one before.
TEST_F(AppearanceSettingsTest, TheMiniaturesFollowTheModeAndTheDesktopWhileMatchingIt) {
    QSignalSpy changed(&settings, &AppearanceSettings::previewsChanged);
    // Reads the dark flag of the four miniatures in the order of the names below. Midnight is
    // third, and stays dark in each list that follows.
    const auto schemes = [&] {
        QStringList out;
        for (const char* theme : {"glass", "darkList", "midnight", "paper"})
            out << (preview(theme).value("dark").toBool() ? "dark" : "light");
        return out;
    };
    EXPECT_EQ(schemes(), (QStringList{"light", "light", "dark", "light"}));
    // Writing this key stands in for the desktop changing its scheme: the appearance reads it, and
    // the settings announce new previews.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(schemes(), (QStringList{"dark", "dark", "dark", "dark"}));

    // Light holds in the dark window, and the desktop no longer moves them.
    settings.setMode(QStringLiteral("light"));
    // One signal for the desktop's change and one for the mode's. The mode change recolours three
    // miniatures but is announced once.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(schemes(), (QStringList{"light", "light", "dark", "light"}));
    // Puts the window back to light, so that the Dark mode chosen next has to hold against it.
    // Only the schemes are checked here, not whether the signal fires.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
    EXPECT_EQ(schemes(), (QStringList{"light", "light", "dark", "light"}));
    settings.setMode(QStringLiteral("dark"));
    EXPECT_EQ(schemes(), (QStringList{"dark", "dark", "dark", "dark"}));

    // What each part of the miniature is painted with, in its scheme.
    settings.setMode(QStringLiteral("light"));
    const QVariantMap darkList = preview("darkList");
    EXPECT_TRUE(darkList.value("monthPainted").toBool());
    EXPECT_EQ(darkList.value("monthColor").value<QColor>(), previewSurface(T::darkList, CS::light)->color);
    EXPECT_FALSE(darkList.value("monthDark").toBool());
    EXPECT_DOUBLE_EQ(darkList.value("monthBottomCornerRadius").toDouble(), 16.0 / 3.0);
    // The light mode is passed in, yet the surface that comes back is the dark list, as the flag
    // below confirms.
    EXPECT_EQ(darkList.value("agendaColor").value<QColor>(), surface(T::darkList, CS::light)->color);
    EXPECT_TRUE(darkList.value("agendaDark").toBool()) << "the list is dark in the light mode too";
    const QVariantMap glass = preview("glass");
    EXPECT_FALSE(glass.value("monthPainted").toBool());
    EXPECT_FALSE(glass.value("agendaPainted").toBool());
    // An invalid QColor has an alpha of 255, so the 0 shows that an unpainted part carries an
    // explicit transparent colour.
    EXPECT_EQ(glass.value("agendaColor").value<QColor>().alpha(), 0);
    EXPECT_EQ(glass.value("glass").value<QColor>(), PanelSurface::glass(CS::light));
    // With no surface of its own, the agenda part takes the miniature's scheme, which is light
    // here.
    EXPECT_FALSE(glass.value("agendaDark").toBool());
    EXPECT_DOUBLE_EQ(glass.value("monthBottomCornerRadius").toDouble(), 0);
}

// A null appearance is allowed. Paper, under the default Match System, then falls back to light,
// while Midnight stays dark without asking for a window scheme.
TEST(AppearanceSettingsWithoutADesktop, TheWindowIsLight) {
    Defaults defaults(test::configHome() + QStringLiteral("/quillet/bare.json"));
    registerDefaults(defaults);
    AppearanceSettings settings(defaults, nullptr);
    EXPECT_FALSE(settings.previews().value("paper").toMap().value("dark").toBool());
    EXPECT_TRUE(settings.previews().value("midnight").toMap().value("dark").toBool());
}

TEST(SettingsModelAppearance, TheModelOffersTheTabsSettingsOverItsPreferences) {
    Defaults defaults(test::configHome() + QStringLiteral("/quillet/model.json"));
    registerDefaults(defaults);
    // Only the preferences are given; the other services keep their defaults, and the appearance
    // settings must still exist.
    SettingsModel model(SettingsModel::Services{defaults});
    ASSERT_NE(model.appearanceSettings(), nullptr);
    // The write goes through the model's settings and is read from the same preferences object, so
    // the two cannot be working on separate copies.
    model.appearanceSettings()->setTheme(QStringLiteral("midnight"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("midnight"));
}

}  // namespace
}  // namespace quillet
