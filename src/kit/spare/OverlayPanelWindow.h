#pragma once

// The window of an overlay panel (internal to the kit): it passes Escape
// that nothing took, the editing keys of a keyboard panel and the pointer's
// crossings to its panel.

#include <QQuickWindow>
#include <optional>

namespace quillet {

class OverlayPanel;

// The item method that a Ctrl key of a keyboard panel runs, if any:
// Ctrl+X cut, C copy, V paste, A selectAll, Z undo, Ctrl+Shift+Z redo.
// Other modifiers (Alt, Meta, Shift elsewhere) and other keys: none.
std::optional<const char*> overlayEditAction(int key, Qt::KeyboardModifiers modifiers);

class OverlayPanelWindow final : public QQuickWindow {
    Q_OBJECT
public:
    explicit OverlayPanelWindow(OverlayPanel& owner);

    OverlayPanel& owner() const { return owner_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    OverlayPanel& owner_;
};

}  // namespace quillet
