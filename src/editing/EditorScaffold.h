#pragma once

// The rules of the frame that both editors draw their forms in: what its
// header shows and allows in each state, and the filter in front of the
// editors' own Return key. The frame itself (EditorScaffold.qml) only lays
// these out; it reads them from its editor (EditorModel).

#include <QString>
#include <Qt>
#include <functional>

namespace quillet {

class EditorScaffold {
public:
    // The header and the keys of the frame for the editor's state.
    struct Header {
        bool showsChevron = true;  // the back chevron and title, else "Cancel"
        QString backLabel;         // the title next to the chevron, or "Cancel"
        QString backHelpText;      // "Back (Esc)" or "Cancel (Esc)"
        bool showsDone = false;    // only with changes
        bool isDoneEnabled = false;
        QString doneHelpText;      // "Save (Ctrl+Return)"
        QString showInAppHelpText; // "Show in Reminders (Ctrl+O)"
        bool isShowInAppEnabled = true;
        bool operator==(const Header&) const = default;
    };
    static Header header(bool hasChanges, bool canSave, bool isSaving, const QString& backTitle,
                         const QString& showInAppTitle);

    // The form and the delete button take input only while no question is
    // pending and nothing is being saved.
    static bool isFormEnabled(bool hasPendingQuestion, bool isSaving) { return !hasPendingQuestion && !isSaving; }
    // Ctrl+Return and Ctrl+O are refused only while saving.
    static bool acceptsCommands(bool isSaving) { return !isSaving; }

    enum class KeyPress { handled, ignored };

    // Return in one of the editors' single-line fields: with Alt, Meta or
    // Shift held, or while an input method composes text in the focused
    // field, the key stays with the field (ignored) and `action` does not
    // run. Otherwise, Ctrl included, `action` runs once (handled).
    static KeyPress ignoresKeyPress(Qt::KeyboardModifiers modifiers, bool isComposing,
                                    const std::function<void()>& action);
    // The same, asking the application's focus window whether its focused
    // item is composing; no window or no focused item counts as not.
    static KeyPress ignoresKeyPress(Qt::KeyboardModifiers modifiers, const std::function<void()>& action);
    static bool focusedItemIsComposing();
};

}  // namespace quillet
