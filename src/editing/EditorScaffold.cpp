/*
 * Derives the header from the editor's state and decides whether a Return press saves or stays
 * with the text field. Nothing is stored; the two-argument key filter looks up the focused item's
 * composing state and hands over to the three-argument one, which runs the action.
 */
#include "editing/EditorScaffold.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace quillet {

EditorScaffold::Header EditorScaffold::header(bool hasChanges, bool canSave, bool isSaving, const QString& backTitle,
                                              const QString& showInAppTitle) {
    Header header;
    header.showsChevron = !hasChanges;
    header.backLabel = hasChanges ? QCoreApplication::translate("EditorScaffold", "Cancel") : backTitle;
    header.backHelpText = hasChanges ? QCoreApplication::translate("EditorScaffold", "Cancel (Esc)")
                                     : QCoreApplication::translate("EditorScaffold", "Back (Esc)");
    header.showsDone = hasChanges;
    // Done can be shown yet disabled, for instance with changes that cannot be saved or while a
    // save runs.
    header.isDoneEnabled = canSave && !isSaving;
    header.doneHelpText = QCoreApplication::translate("EditorScaffold", "Save (Ctrl+Return)");
    header.showInAppHelpText = QCoreApplication::translate("EditorScaffold", "%1 (Ctrl+O)").arg(showInAppTitle);
    header.isShowInAppEnabled = !isSaving;
    return header;
}

EditorScaffold::KeyPress EditorScaffold::ignoresKeyPress(Qt::KeyboardModifiers modifiers, bool isComposing,
                                                        const std::function<void()>& action) {
    // Ctrl stands for Command here, which saves; Meta for Control.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) return KeyPress::ignored;
    // During composition Return belongs to the input method, so saving here would cut off
    // unfinished text.
    if (isComposing) return KeyPress::ignored;
    if (action) action();
    return KeyPress::handled;
}

EditorScaffold::KeyPress EditorScaffold::ignoresKeyPress(Qt::KeyboardModifiers modifiers,
                                                        const std::function<void()>& action) {
    // Checking the modifiers first spares the focus lookup when the key is ignored anyway.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) return KeyPress::ignored;
    return ignoresKeyPress(modifiers, focusedItemIsComposing(), action);
}

bool EditorScaffold::focusedItemIsComposing() {
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    const QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    // An item without this property yields an invalid variant, which converts to false and so
    // counts as not composing.
    return focus && focus->property("inputMethodComposing").toBool();
}

}  // namespace quillet
