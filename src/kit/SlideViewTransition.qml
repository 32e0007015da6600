import QtQuick
import Quillet.Kit

// Items of an item view that move in from `edge` (by their own size) on
// `add`, or out to it on `remove` (`removal: true`), fading as they go; any
// delegate will do. Under reduced motion they only fade.
Transition {
    id: root

    property int edge: Edge.Leading
    property bool removal: false
    property motionAnimation motion: Motion.standard

    readonly property bool horizontal: edge === Edge.Leading || edge === Edge.Trailing
    readonly property Item item: ViewTransition.item
    // Where the item rests: its destination when it comes in, where it is
    // when it goes.
    readonly property real rest: !item ? 0
        : horizontal ? (removal ? item.x : ViewTransition.destination.x)
                     : (removal ? item.y : ViewTransition.destination.y)
    readonly property real away: {
        if (!item || Motion.reducedMotion || edge === Edge.None) return rest
        const extent = horizontal ? item.width : item.height
        return rest + (edge === Edge.Leading || edge === Edge.Top ? -extent : extent)
    }

    ParallelAnimation {
        PresetAnimation {
            motion: root.motion
            property: "opacity"
            from: root.removal ? 1 : 0
            to: root.removal ? 0 : 1
        }
        PresetAnimation {
            motion: root.motion
            property: root.horizontal ? "x" : "y"
            from: root.removal ? root.rest : root.away
            to: root.removal ? root.away : root.rest
        }
    }
}
