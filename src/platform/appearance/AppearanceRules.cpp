/*
 * Turns loosely typed desktop settings and preferences into three plain booleans. Each setting
 * passes through a strict type reader that gives nullopt for a missing or unexpected value, so the
 * rule moves on to its next source. Overrides are parsed separately into optionals and laid over
 * the desktop's result last. No state is kept between calls.
 */
#include "platform/appearance/AppearanceRules.h"

#include "platform/appearance/Appearance.h"
#include "platform/appearance/DesktopSettingsSource.h"
#include "platform/defaults/Defaults.h"

namespace quillet {
namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

// Accepts integers of any width or sign, so a rule doesn't depend on the exact type the source
// delivers. A bool, a string or a floating-point number gives nullopt.
std::optional<quint64> asUnsigned(const std::optional<QVariant>& v) {
    if (!v) return std::nullopt;
    switch (v->metaType().id()) {
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong: return v->toULongLong();
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong: {
            const qint64 n = v->toLongLong();
            // Without this check the cast below would wrap a negative number to a huge positive
            // one.
            if (n < 0) return std::nullopt;
            return quint64(n);
        }
        default: return std::nullopt;
    }
}

std::optional<bool> asBool(const std::optional<QVariant>& v) {
    if (!v || v->metaType().id() != QMetaType::Bool) return std::nullopt;
    return v->toBool();
}

std::optional<QString> asString(const std::optional<QVariant>& v) {
    if (!v || v->metaType().id() != QMetaType::QString) return std::nullopt;
    return v->toString();
}

// The theme name is folded before the search, so `word` must be lower case and free of "-", "_"
// and blanks, or it can't match. "Adwaita-dark" becomes "adwaitadark" and contains "dark".
bool gtkThemeContains(const DesktopSettingsSource& source, QLatin1String word) {
    const auto theme = asString(source.value(kInterface, QStringLiteral("gtk-theme")));
    if (!theme) return false;
    QString folded = theme->toLower();
    folded.remove(QLatin1Char('-')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    return folded.contains(word);
}

bool darkMode(const DesktopSettingsSource& source) {
    const auto scheme = asUnsigned(source.value(kAppearance, QStringLiteral("color-scheme")));
    // Comparing an optional with a value is false when it is empty, so a missing setting, like 0,
    // passes both tests and reaches the next source.
    if (scheme == 1u) return true;
    if (scheme == 2u) return false;
    const auto gnome = asString(source.value(kInterface, QStringLiteral("color-scheme")));
    if (gnome == QStringLiteral("prefer-dark")) return true;
    if (gnome == QStringLiteral("prefer-light")) return false;
    return gtkThemeContains(source, QLatin1String("dark"));
}

bool increasedContrast(const DesktopSettingsSource& source) {
    // Only 1 settles the matter here. Any other number, 0 included, leaves the decision to the
    // later sources, which can still turn the contrast up.
    if (asUnsigned(source.value(kAppearance, QStringLiteral("contrast"))) == 1u) return true;
    if (asBool(source.value(kA11y, QStringLiteral("high-contrast"))) == true) return true;
    return gtkThemeContains(source, QLatin1String("highcontrast"));
}

bool reducedMotion(const DesktopSettingsSource& source) {
    if (asUnsigned(source.value(kAppearance, QStringLiteral("reduced-motion"))) == 1u) return true;
    // An empty optional doesn't equal false, so only an explicit false reduces motion. Testing
    // with "!" or value_or(false) instead would reduce it on desktops that lack the setting.
    return asBool(source.value(kInterface, QStringLiteral("enable-animations"))) == false;
}

}  // namespace

std::optional<bool> parseColorSchemeOverride(const QVariant& value) {
    if (value.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    // The match is exact and case-sensitive: "Dark" gives nullopt and so follows the desktop.
    if (text == QStringLiteral("dark")) return true;
    if (text == QStringLiteral("light")) return false;
    return std::nullopt;
}

std::optional<bool> parseSwitchOverride(const QVariant& value) {
    // The type is checked first because QVariant would readily convert other types; a stored
    // number 1 is thus no override.
    if (value.metaType().id() == QMetaType::Bool) return value.toBool();
    if (value.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text == QStringLiteral("on")) return true;
    if (text == QStringLiteral("off")) return false;
    return std::nullopt;
}

AppearanceOverrides AppearanceOverrides::fromDefaults(const Defaults& defaults) {
    AppearanceOverrides o;
    o.reducedMotion = parseSwitchOverride(defaults.value(QString::fromLatin1(Appearance::kReduceMotionKey)));
    o.darkMode = parseColorSchemeOverride(defaults.value(QString::fromLatin1(Appearance::kColorSchemeKey)));
    o.increasedContrast = parseSwitchOverride(defaults.value(QString::fromLatin1(Appearance::kIncreaseContrastKey)));
    return o;
}

AppearanceValues desktopAppearance(const DesktopSettingsSource& source) {
    // The order must match the fields of AppearanceValues. All three are bools, so a swap would
    // compile without complaint.
    return AppearanceValues{reducedMotion(source), darkMode(source), increasedContrast(source)};
}

AppearanceValues applyOverrides(AppearanceValues desktop, const AppearanceOverrides& overrides) {
    // Tests whether an override is present, not its value: an override of false must still replace
    // a true from the desktop. `desktop` is a copy, so the caller's values stay as they were.
    if (overrides.reducedMotion) desktop.reducedMotion = *overrides.reducedMotion;
    if (overrides.darkMode) desktop.darkMode = *overrides.darkMode;
    if (overrides.increasedContrast) desktop.increasedContrast = *overrides.increasedContrast;
    return desktop;
}

}  // namespace quillet
