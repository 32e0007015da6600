/*
 * Maps a click to an action by testing the cases in order, the first match winning.
 */
#include "app/tray/StatusClick.h"

namespace quillet {

StatusClickAction dispatchStatusClick(const StatusClick& click) {
    // The hot key toggles whatever modifiers are set, since this test precedes theirs.
    if (click.kind == StatusClick::Kind::none) return StatusClickAction::toggle;
    if (click.kind == StatusClick::Kind::context || click.modifiers.testFlag(Qt::ControlModifier)) {
        return StatusClickAction::showMenu;
    }
    if (click.kind == StatusClick::Kind::middle || click.modifiers.testFlag(Qt::AltModifier)) {
        return StatusClickAction::joinMeeting;
    }
    return StatusClickAction::toggle;
}

}  // namespace quillet
