import QtQuick
import Quillet.Kit

// Content that comes in blurred, clear and 6 points low and rises into
// place while it sharpens and fades in; it leaves with a plain fade.
//
//   BlurRiseTransition { shown: step === 2; Label { text: qsTr("Ready") } }
PresenceTransition {
    kind: ViewEffects.BlurRise
}
