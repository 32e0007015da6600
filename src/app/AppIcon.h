#pragma once

// The program's icon, drawn rather than shipped: a calendar page with a
// coral band and binding rings over a grid of days, one of them marked. It
// is the window icon of every window and the image the hero palettes of the
// onboarding screens are sampled from.

#include <QIcon>
#include <QImage>

namespace quillet::AppIcon {

// The icon drawn into a square of `side` pixels (transparent around the page).
QImage image(int side);
// The icon at the sizes desktops ask for.
QIcon icon();

}  // namespace quillet::AppIcon
