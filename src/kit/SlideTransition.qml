import QtQuick
import Quillet.Kit

// Content that moves in from `edge` (by its own size) and out to it again,
// fading as it goes.
PresenceTransition {
    kind: ViewEffects.Slide
    edge: Edge.Leading
}
