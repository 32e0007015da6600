/*
 * Turns two stored preferences, the theme and the mode, into properties a settings view can bind
 * to, and works out how each theme's preview is painted. The getters read Defaults on every call
 * and the setters only write there. The property signals are raised by what Defaults and
 * Appearance report, so a change made elsewhere reaches the view in the same way as one made here.
 */
#include "settings/AppearanceSettings.h"

#include "calendar/PreferenceDefaults.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"

namespace quillet {
namespace {

const QString kThemeKey = QString(prefs::panelTheme);
const QString kModeKey = QString(prefs::panelMode);

// The miniature is a panel drawn at a third of the header block's rounding.
constexpr double kPreviewCornerScale = 1.0 / 3.0;

QVariantMap choice(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

}  // namespace

ColorScheme previewColorScheme(PanelTheme theme, PanelMode mode, ColorScheme window) {
    return panelColorScheme(panelAppearance(theme, mode), window == ColorScheme::dark);
}

PanelThemePreviewLook panelThemePreviewLook(PanelTheme theme, ColorScheme scheme) {
    // The values follow the order of the struct's fields. The month and agenda surfaces have the
    // same type, so swapping them would still compile. The corner shrinks with the miniature: a
    // header radius of 12 would become 4.
    return PanelThemePreviewLook{
        scheme,
        PanelSurface::glass(scheme),
        previewSurface(theme, scheme),
        AgendaScreen::headerBottomCornerRadius(theme) * kPreviewCornerScale,
        surface(theme, scheme),
    };
}

AppearanceSettings::AppearanceSettings(Defaults& defaults, Appearance* appearance, QObject* parent)
    : QObject(parent), defaults_(defaults), appearance_(appearance) {
    connect(&defaults_, &Defaults::changed, this, &AppearanceSettings::preferenceChanged);
    // Without an Appearance there is no scheme to follow, and the previews change with the mode
    // alone.
    if (appearance_) connect(appearance_, &Appearance::darkModeChanged, this, &AppearanceSettings::previewsChanged);
}

QString AppearanceSettings::theme() const { return rawValue(storedPanelTheme(defaults_)); }

void AppearanceSettings::setTheme(const QString& theme) {
    // Parsing serves only as the check; the text itself is what gets stored. No signal is emitted
    // here, as `preferenceChanged` does that.
    if (panelThemeFromRawValue(theme)) defaults_.setValueUnlessStored(kThemeKey, theme);
}

QVariantList AppearanceSettings::themes() {
    // The values come from `rawValue`, so they match what `theme` returns and `setTheme` accepts;
    // only the titles are translated.
    return {choice(rawValue(PanelTheme::glass), tr("Glass")), choice(rawValue(PanelTheme::darkList), tr("Dark List")),
            choice(rawValue(PanelTheme::midnight), tr("Midnight")), choice(rawValue(PanelTheme::paper), tr("Paper"))};
}

QString AppearanceSettings::mode() const { return rawValue(panelModeOrDefault(defaults_.stringValue(kModeKey))); }

void AppearanceSettings::setMode(const QString& mode) {
    // Under Midnight even a valid mode is refused, so the stored one survives until another theme
    // is chosen.
    if (modeEnabled() && panelModeFromRawValue(mode)) defaults_.setValueUnlessStored(kModeKey, mode);
}

QVariantList AppearanceSettings::modes() {
    return {choice(rawValue(PanelMode::system), tr("Match System")), choice(rawValue(PanelMode::light), tr("Light")),
            choice(rawValue(PanelMode::dark), tr("Dark"))};
}

bool AppearanceSettings::modeEnabled() const { return storedPanelTheme(defaults_) != PanelTheme::midnight; }

ColorScheme AppearanceSettings::windowScheme() const {
    // The pointer is a QPointer and reads as null once the Appearance is destroyed; the scheme is
    // then light.
    return appearance_ && appearance_->darkMode() ? ColorScheme::dark : ColorScheme::light;
}

QVariantMap AppearanceSettings::previews() const {
    const PanelMode mode = panelModeOrDefault(defaults_.stringValue(kModeKey));
    const auto isDark = [](ColorScheme scheme) { return scheme == ColorScheme::dark; };
    QVariantMap looks;
    for (const PanelTheme theme : allPanelThemes) {
        // The scheme is found for each theme in turn, because one mode can give different results:
        // under Light, Midnight is still drawn dark.
        const PanelThemePreviewLook look = panelThemePreviewLook(theme, previewColorScheme(theme, mode, windowScheme()));
        looks.insert(rawValue(theme),
                     QVariantMap{
                         {QStringLiteral("dark"), isDark(look.scheme)},
                         {QStringLiteral("glass"), look.glass},
                         {QStringLiteral("monthPainted"), look.month.has_value()},
                         {QStringLiteral("monthColor"), PanelSurface::fill(look.month)},
                         {QStringLiteral("monthDark"), isDark(PanelSurface::colorScheme(look.month, look.scheme))},
                         {QStringLiteral("monthBottomCornerRadius"), look.monthBottomCornerRadius},
                         {QStringLiteral("agendaPainted"), look.agenda.has_value()},
                         {QStringLiteral("agendaColor"), PanelSurface::fill(look.agenda)},
                         {QStringLiteral("agendaDark"), isDark(PanelSurface::colorScheme(look.agenda, look.scheme))},
                     });
    }
    return looks;
}

void AppearanceSettings::preferenceChanged(const QString& key) {
    if (key == kThemeKey) {
        // This signal also serves `modeEnabled`, which depends on the theme. The previews need
        // none, since they cover every theme whichever is chosen.
        emit themeChanged();
    } else if (key == kModeKey) {
        emit modeChanged();
        emit previewsChanged();
    }
}

}  // namespace quillet
