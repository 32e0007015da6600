import QtQuick
import Quillet.Kit
import Quillet.Onboarding

// A burst of confetti or stars each time `trigger` changes (see BurstCanvas):
// one painted item, redrawn every frame only while a burst lives.
//
//   CelebrationBurst { trigger: model.celebration; count: 60; origin: Qt.point(0.5, 0.25) }
BurstCanvas {
    id: canvas

    reduceMotion: Motion.reducedMotion
    Accessible.ignored: true
    enabled: false
}
