/*
 * Routes a panel window's key presses and pointer crossings. In a keyboard panel a key press is
 * first offered as an editing action to the focused item and its ancestors; if none takes it, Qt
 * delivers it as usual, and a bare Escape still unaccepted after that cancels the panel. Enter and
 * Leave go through Qt first and then make the owner update its pointer state.
 */
#include "kit/spare/OverlayPanelWindow.h"

#include <QKeyEvent>
#include <QQuickItem>

#include "kit/spare/OverlayPanel.h"

namespace quillet {

std::optional<const char*> overlayEditAction(int key, Qt::KeyboardModifiers modifiers) {
    // Masking drops bits such as the keypad's, which would otherwise defeat the exact comparisons
    // below.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_X: return "cut";
            case Qt::Key_C: return "copy";
            case Qt::Key_V: return "paste";
            case Qt::Key_A: return "selectAll";
            case Qt::Key_Z: return "undo";
            default: return std::nullopt;
        }
    }
    if (held == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z) return "redo";
    return std::nullopt;
}

OverlayPanelWindow::OverlayPanelWindow(OverlayPanel& owner) : owner_(owner) {}

void OverlayPanelWindow::keyPressEvent(QKeyEvent* event) {
    if (owner_.input() == OverlayPanel::Input::keyboard) {
        if (const std::optional<const char*> action = overlayEditAction(event->key(), event->modifiers())) {
            // The focused item, or the nearest ancestor, that has the action.
            for (QQuickItem* item = activeFocusItem(); item; item = item->parentItem()) {
                // The call returns false when the item has no such method to call without
                // arguments, and the walk then goes on to its parent.
                if (QMetaObject::invokeMethod(item, *action)) {
                    event->accept();
                    return;
                }
            }
        }
    }
    QQuickWindow::keyPressEvent(event);
    if (!event->isAccepted() && event->key() == Qt::Key_Escape &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->accept();
        owner_.cancelled();
    }
}

bool OverlayPanelWindow::event(QEvent* event) {
    const bool handled = QQuickWindow::event(event);
    // With the input shape cut to the hit regions, crossing its edge is
    // entering or leaving a region.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) owner_.updatePointer();
    return handled;
}

}  // namespace quillet
