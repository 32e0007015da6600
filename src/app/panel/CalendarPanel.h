#pragma once

// The panel window that drops down from the tray item: a frameless tool
// window above the others, on every desktop, that closes when it stops being
// the active window. Its frame and opacity are driven by
// CalendarPanelPresentation; its keys go through a window-level filter.

#include "app/panel/CalendarPanelPresentation.h"
#include "kit/UndoManager.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickView>
#include <QRegion>
#include <QStringList>
#include <chrono>
#include <optional>

class QVariantAnimation;

namespace quillet {

class AppModel;

class CalendarPanel : public QQuickView, public PanelPresentationHost {
    Q_OBJECT
    // The rounding of the window's corners, which its menus keep clear of.
    Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
public:
    CalendarPanel(AppModel& model, QQmlEngine* engine, QWindow* parent = nullptr);
    ~CalendarPanel() override;

    // Hands the app model to the content (the root view reads everything
    // else from it).
    void refreshContent();
    // The app's commands (AppCommands) for the content's Settings shortcut;
    // none until set.
    void setCommands(QObject* commands);
    // The desktop's colour scheme, which the panel follows unless its theme
    // or mode fixes one; none: a light desktop.
    void setAppearance(QObject* appearance);
    // Readies the window for its first showing at `size`: it is mapped
    // where no screen shows it and out of the window manager's hands, draws
    // its content fully and half faded in, and goes again. A showing before
    // that is over ends it first. Nothing once done or while shown.
    void prepare(const QSize& size);
    bool isPreparing() const { return preparing_; }

    // PanelPresentationHost
    void setPanelFrame(const QRectF& frame) override;
    void setPanelOpacity(qreal opacity) override;
    void activatePanel() override;
    void animatePanel(const PanelAnimation& animation) override;
    void orderOutPanel() override;

    // The panel's undo history: what is done in the panel is undone with
    // Ctrl+Z while no text field takes the key.
    UndoManager& undoManager() { return undoManager_; }

    // The panel is the active window and an item in it has the keyboard
    // focus (the quick-entry field, on the agenda screen): typed keys reach
    // that item.
    bool takesTyping() const;

    // How many upcoming events the content lists.
    static constexpr int kListedEvents = 5;
    // The radius of the panel's corners (the content draws the same).
    static constexpr int kCornerRadius = 22;
    // The longest a preparation keeps the window mapped.
    static constexpr std::chrono::milliseconds kPreparationLimit{2000};
    int cornerRadius() const { return kCornerRadius; }

signals:
    // The window was active and stopped being so while shown.
    void resignedActive();
    // `takesTyping` may have changed.
    void typingTargetChanged();

protected:
    bool event(QEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);
    // The item that has the focus inside the window, active or not.
    QQuickItem* focusedItem() const;
    // Without a compositing manager the window's clear pixels show black
    // and its opacity is ignored: the window is cut to the panel's outline
    // and fades move the content's opacity instead.
    void updateShape();
    void applyOpacity(qreal opacity);
    qreal currentOpacity() const;
    void preparedFrame();
    void endPreparation();

    AppModel& model_;
    UndoManager undoManager_;
    QPointer<QVariantAnimation> animation_;
    QPointer<QVariantAnimation> opening_;  // the last one made before the window was mapped
    QElapsedTimer openingSince_;           // when it was made
    bool slideHeld_ = false;               // until the opening window is mapped
    std::optional<QRect> heldFrame_;       // where the held slide stands
    bool ordered_ = false;  // between activatePanel and orderOutPanel
    bool composited_ = true;  // looked up at each opening
    bool prepared_ = false;
    bool preparing_ = false;
    int preparedFrames_ = 0;
    Qt::WindowFlags shownFlags_;
};

// The content's texts: the date title and the lines under it.
QString panelDateTitle(const QDateTime& now);
QStringList panelEventLines(const AppModel& model, int limit);
// The panel's outline as a window shape: `size` with corners of `radius`.
QRegion panelShape(const QSize& size, int radius);

}  // namespace quillet
