/*
 * Settles in two steps what an editing shortcut does: a key press becomes an action or none, then
 * the action and the focused item's state pick who carries it out. Neither step keeps any state.
 */
#include "app/panel/PanelKeys.h"

namespace quillet {

// Adding Shift to both sides of the comparison makes Ctrl and Ctrl+Shift equal, while Shift alone
// or Ctrl+Alt still differs.
std::optional<EditAction> panelEditAction(const PanelKeyPress& press) {
    // Exactly Ctrl or Ctrl+Shift.
    if ((press.modifiers | Qt::ShiftModifier) != (Qt::ControlModifier | Qt::ShiftModifier)) return std::nullopt;
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
    switch (press.key) {
        case Qt::Key_Z: return shift ? EditAction::redo : EditAction::undo;
        case Qt::Key_X: return shift ? std::nullopt : std::optional(EditAction::cut);
        case Qt::Key_C: return shift ? std::nullopt : std::optional(EditAction::copy);
        case Qt::Key_V: return shift ? std::nullopt : std::optional(EditAction::paste);
        case Qt::Key_A: return shift ? std::nullopt : std::optional(EditAction::selectAll);
        default: return std::nullopt;
    }
}

EditTarget editTarget(EditAction action, const EditFocus& focus) {
    switch (action) {
        case EditAction::copy:
            return focus.isTextField && focus.hasSelection ? EditTarget::focusedField : EditTarget::selectedItem;
        case EditAction::undo:
            return focus.isTextField && focus.canUndo ? EditTarget::focusedField : EditTarget::undoManager;
        case EditAction::redo:
            return focus.isTextField && focus.canRedo ? EditTarget::focusedField : EditTarget::undoManager;
        case EditAction::cut:
        case EditAction::paste:
        case EditAction::selectAll: return EditTarget::focusedField;
    }
    // Reached only by a value outside the enumeration, as each named action returns above.
    return EditTarget::focusedField;
}

}  // namespace quillet
