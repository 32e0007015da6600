#pragma once

// Reduced motion, dark mode and increased contrast for the whole program, as
// observable properties for C++ and QML. They come from the desktop (see
// AppearanceRules.h) unless the user's preferences override them:
//
//   "appearanceReduceMotion"      "system" (default), "on" or "off"; a bool
//                                 is taken as "on" (true) or "off" (false)
//   "appearanceColorScheme"       "system" (default), "light" or "dark"
//   "appearanceIncreaseContrast"  "system" (default), "on" or "off"; a bool
//                                 as for reduced motion
//
// A missing key or any other value follows the desktop. Without a session bus
// or a settings portal the desktop says nothing: motion allowed, light,
// normal contrast. Main thread only. Each NOTIFY signal is emitted only when
// its value changes.

#include <QObject>
#include <QPointer>

#include "platform/appearance/AppearanceRules.h"

namespace quillet {

class Defaults;
class DesktopSettingsSource;

class Appearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY increasedContrastChanged)
public:
    static constexpr const char* kReduceMotionKey = "appearanceReduceMotion";
    static constexpr const char* kColorSchemeKey = "appearanceColorScheme";
    static constexpr const char* kIncreaseContrastKey = "appearanceIncreaseContrast";

    // Reads the desktop through the settings portal on the session bus.
    // `defaults` (may be null: no overrides) must outlive this object or be
    // destroyed before it.
    explicit Appearance(Defaults* defaults, QObject* parent = nullptr);
    // Reads the desktop from `source`, which must outlive this object.
    Appearance(DesktopSettingsSource& source, Defaults* defaults, QObject* parent = nullptr);
    ~Appearance() override;

    bool reducedMotion() const { return values_.reducedMotion; }
    bool darkMode() const { return values_.darkMode; }
    bool increasedContrast() const { return values_.increasedContrast; }
    AppearanceValues values() const { return values_; }

    // What the desktop says, before the user's overrides.
    AppearanceValues desktopValues() const;

signals:
    void reducedMotionChanged();
    void darkModeChanged();
    void increasedContrastChanged();

private:
    void attach();
    void update();
    AppearanceValues effectiveValues() const;

    DesktopSettingsSource* source_;
    QPointer<Defaults> defaults_;
    AppearanceValues values_;
};

}  // namespace quillet
