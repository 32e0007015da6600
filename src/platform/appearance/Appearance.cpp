/*
 * Keeps the appearance values in effect cached in values_ and announces what changes in them. A
 * change in the desktop source or in one of the three preference keys leads to update(), which
 * works out all values afresh and compares them with the cached ones.
 */
#include "platform/appearance/Appearance.h"

#include "platform/appearance/PortalSettingsSource.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

Appearance::Appearance(Defaults* defaults, QObject* parent)
    : QObject(parent), source_(new PortalSettingsSource(this)), defaults_(defaults) {
    attach();
}

Appearance::Appearance(DesktopSettingsSource& source, Defaults* defaults, QObject* parent)
    : QObject(parent), source_(&source), defaults_(defaults) {
    attach();
}

Appearance::~Appearance() = default;

void Appearance::attach() {
    connect(source_, &DesktopSettingsSource::changed, this, &Appearance::update);
    if (defaults_) {
        connect(defaults_, &Defaults::changed, this, [this](const QString& key) {
            if (key == QLatin1String(kReduceMotionKey) || key == QLatin1String(kColorSchemeKey) ||
                key == QLatin1String(kIncreaseContrastKey)) {
                update();
            }
        });
    }
    // Set directly instead of through update(), so construction emits no signal.
    values_ = effectiveValues();
}

AppearanceValues Appearance::desktopValues() const { return desktopAppearance(*source_); }

AppearanceValues Appearance::effectiveValues() const {
    // The QPointer also turns null once the preferences object is destroyed; from then on the
    // desktop alone decides.
    if (!defaults_) return desktopValues();
    return applyOverrides(desktopValues(), AppearanceOverrides::fromDefaults(*defaults_));
}

void Appearance::update() {
    const AppearanceValues old = values_;
    // All three values are stored before the first signal, so a slot that reads any of them sees
    // the new state.
    values_ = effectiveValues();
    if (values_.reducedMotion != old.reducedMotion) emit reducedMotionChanged();
    if (values_.darkMode != old.darkMode) emit darkModeChanged();
    if (values_.increasedContrast != old.increasedContrast) emit increasedContrastChanged();
}

}  // namespace quillet
