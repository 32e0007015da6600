/*
 * Copies from each display just the fields that count when two layouts are compared.
 */
#include "kit/spare/ScreenLayout.h"

namespace quillet {

QList<ScreenLayout> screenLayout(const QList<DisplayInfo>& displays) {
    QList<ScreenLayout> layout;
    layout.reserve(displays.size());
    for (const DisplayInfo& d : displays) layout.append(ScreenLayout{d.name, d.frame, d.visible, d.scale, d.safeTop});
    return layout;
}

}  // namespace quillet
