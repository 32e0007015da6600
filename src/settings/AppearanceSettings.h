#pragma once

// What the Appearance tab shows and changes: the panel's theme ("panelTheme")
// and its mode ("panelMode"), and how each theme's tile draws its miniature
// of the panel.
//
// A stored value that names no theme or mode reads as the default (Glass,
// Match System) and stays stored until the user chooses; choosing the value
// that shows writes it over the foreign one. Choosing a value that is stored
// already writes nothing.
//
// Midnight is always dark, so the mode means nothing under it: the mode's
// control is off while the theme is Midnight, and the mode stays as stored,
// ready for the next theme.
//
// The miniatures are drawn in the scheme the panel would show that theme in
// (previewColorScheme): they follow the mode, and the desktop's scheme
// while the mode is Match System.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "app/panel/PanelMode.h"
#include "app/panel/PanelTheme.h"

namespace quillet {

class Appearance;
class Defaults;

// The scheme the panel shows `theme` in under `mode` while the window it is
// previewed in is drawn in `window`: dark for Midnight whatever the mode;
// otherwise the window's scheme for Match System, else the mode's.
ColorScheme previewColorScheme(PanelTheme theme, PanelMode mode, ColorScheme window);

// How a theme's miniature is painted in `scheme`, piece by piece.
struct PanelThemePreviewLook {
    ColorScheme scheme = ColorScheme::light;  // of the whole miniature
    QColor glass;                             // the window's washed glass under everything
    std::optional<PanelThemeSurface> month;   // the month part (the agenda's header block)
    double monthBottomCornerRadius = 0;       // the header block's corners, at the miniature's scale
    std::optional<PanelThemeSurface> agenda;  // the agenda part (the list), also filled behind both parts
};
PanelThemePreviewLook panelThemePreviewLook(PanelTheme theme, ColorScheme scheme);

class AppearanceSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings model makes the Appearance tab's settings.")
    // "glass", "darkList", "midnight" or "paper".
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    // The tiles: {value, title}, "Glass", "Dark List", "Midnight", "Paper".
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    // "system", "light" or "dark".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // The segments: {value, title}, "Match System", "Light", "Dark".
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    // Off while the theme is Midnight.
    Q_PROPERTY(bool modeEnabled READ modeEnabled NOTIFY themeChanged)
    // Each theme's miniature by the theme's raw value: {dark, glass,
    // monthPainted, monthColor, monthDark, monthBottomCornerRadius,
    // agendaPainted, agendaColor, agendaDark}: the surfaces as colours
    // (transparent where the theme paints none) and the schemes drawn on them.
    Q_PROPERTY(QVariantMap previews READ previews NOTIFY previewsChanged)
public:
    // `appearance` (may be null: the window is drawn light) says in which
    // scheme the settings window is drawn.
    AppearanceSettings(Defaults& defaults, Appearance* appearance, QObject* parent = nullptr);

    QString theme() const;
    // Stores a theme; any other text is left alone.
    void setTheme(const QString& theme);
    static QVariantList themes();

    QString mode() const;
    // Stores a mode while the theme is not Midnight; anything else is left alone.
    void setMode(const QString& mode);
    static QVariantList modes();
    bool modeEnabled() const;

    QVariantMap previews() const;

signals:
    void themeChanged();
    void modeChanged();
    void previewsChanged();

private:
    void preferenceChanged(const QString& key);
    ColorScheme windowScheme() const;

    Defaults& defaults_;
    QPointer<Appearance> appearance_;
};

}  // namespace quillet
