#pragma once

// Keeps the kit's reduced-motion setting (`Motion.reducedMotion`, which the
// kit's transitions, effects and surfaces read) in line with the appearance
// layer: the desktop's animation setting, overridden by the preference.
//
//   followReducedMotion(appearance);   // once, at start-up

#include <QMetaObject>

namespace quillet {

class Appearance;
class MotionSingleton;

// Sets `motion`'s reduced-motion flag from `appearance` now and whenever it
// changes; returns the connection (it ends when either object goes).
QMetaObject::Connection followReducedMotion(Appearance& appearance, MotionSingleton& motion);
QMetaObject::Connection followReducedMotion(Appearance& appearance);

}  // namespace quillet
