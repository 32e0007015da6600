import QtQuick
import Quillet.Kit

// Content that comes in growing from 90 % while it sharpens and fades in,
// and leaves the reverse way. Unlike the other transitions it keeps this
// look and its timing under reduced motion.
//
//   BlurReplaceTransition { shown: hasNotes; NotesList { … } }
PresenceTransition {
    kind: ViewEffects.BlurReplace
    reducible: false
}
