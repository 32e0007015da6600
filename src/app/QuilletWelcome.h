#pragma once

// The program's own colours for the kit's onboarding screens: its accent
// colour, which the icon is drawn in, and the palette of its hero
// wallpaper. Both are made once per process.

#include <QColor>

#include "kit/onboarding/HeroPalette.h"

namespace quillet::QuilletWelcome {

// The accent colour ("AccentColor"): the coral of the icon's band.
const QColor& tint();
// Six warm colours for the light look and six deep ones for the dark.
const HeroPalette& palette();

}  // namespace quillet::QuilletWelcome
