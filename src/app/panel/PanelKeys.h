#pragma once

// The standard editing shortcuts, which the panel's window-level key filter
// handles before the focused item sees them: Ctrl with X, C, V, A and Z, and
// Ctrl+Shift+Z. Any other modifier (Alt, Meta, the keypad's) leaves the
// key to the focused item, and so does Shift with anything but Z.

#include <Qt>
#include <optional>

namespace quillet {

enum class EditAction { cut, copy, paste, selectAll, undo, redo };

// A key press as the filter sees it.
struct PanelKeyPress {
    int key = 0;  // Qt::Key: the key's character without modifiers, as the layout gives it
    Qt::KeyboardModifiers modifiers;

    bool operator==(const PanelKeyPress&) const = default;
};

// The editing action of a key press, or none for keys the panel leaves alone.
std::optional<EditAction> panelEditAction(const PanelKeyPress& press);

// Who gets an editing action.
enum class EditTarget {
    focusedField,  // the focused text field does it itself
    selectedItem,  // the panel copies the highlighted agenda item
    undoManager,   // the app's undo manager
};

// The focused item's state that decides it.
struct EditFocus {
    bool isTextField = false;
    bool hasSelection = false;
    bool canUndo = false;  // the field's own undo history
    bool canRedo = false;

    bool operator==(const EditFocus&) const = default;
};

// Copy goes to a text selection when there is one, else to the highlighted
// agenda item (and to the field when nothing is highlighted: the caller
// tries the item first and falls back). Undo and redo go to the focused
// field while it can undo or redo, otherwise to the app's undo manager. Cut,
// paste and select-all go to the focused field.
EditTarget editTarget(EditAction action, const EditFocus& focus);

}  // namespace quillet
