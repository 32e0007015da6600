#include "app/QuilletWelcome.h"

namespace quillet::QuilletWelcome {

const QColor& tint() {
    static const QColor accent(0xe8, 0x59, 0x4f);
    return accent;
}

const HeroPalette& palette() {
    static const HeroPalette colours{
        {QColor(255, 150, 135), QColor(255, 190, 140), QColor(250, 135, 150), QColor(255, 205, 165),
         QColor(245, 160, 160), QColor(255, 175, 125)},
        {QColor(160, 45, 45), QColor(170, 85, 35), QColor(140, 35, 70), QColor(120, 50, 30), QColor(165, 60, 55),
         QColor(150, 75, 30)}};
    return colours;
}

}  // namespace quillet::QuilletWelcome
