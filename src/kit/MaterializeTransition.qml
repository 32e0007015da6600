import QtQuick
import Quillet.Kit

// Content that materializes from 96 % of its size, blurred and clear, and
// dematerializes the same way back.
PresenceTransition {
    kind: ViewEffects.Materialize
}
