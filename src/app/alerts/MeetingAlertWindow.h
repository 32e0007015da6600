#pragma once

// The window that holds the meeting pill: a clear, frameless window of
// 480 × 90 that never takes the keyboard focus, stays above other windows
// on every desktop and is left off the taskbar and pager. Its shape follows
// the pill, so that clicks around the pill reach the windows below and no
// black box shows on a desktop without a compositor.
//
// It hangs from the tray item's anchor (see MeetingPillPlacement.h): the
// last point the tray host gave, the XEmbed icon's rectangle, or else the
// top-right corner of the primary screen's free area.

#include <QQuickWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/alerts/MeetingAlertController.h"
#include "app/panel/PanelPlacement.h"

class QQmlEngine;

namespace quillet {

class MeetingAlertWindow final : public QQuickWindow, public MeetingAlertPanel {
    Q_OBJECT
public:
    // The tray item's anchor now; none when the tray tells nothing.
    using AnchorSource = std::function<std::optional<PanelAnchor>()>;

    // Loads the pill (Quillet.App.Alerts's MeetingPill) into the window with
    // `engine`. Watches the screens: a change of their number, of the
    // primary one or of a screen's free area places a shown pill again.
    MeetingAlertWindow(MeetingAlertController& controller, QQmlEngine& engine, AnchorSource anchor);
    ~MeetingAlertWindow() override;

    // A factory for the controller that makes this window on the first alert.
    static MeetingAlertPanelFactory factory(QQmlEngine& engine, AnchorSource anchor);

    // MeetingAlertPanel
    bool isVisible() const override { return QQuickWindow::isVisible(); }
    std::optional<Qt::Alignment> place() override;
    void orderFront() override;
    void orderOut() override;

    QQuickItem* pill() const { return pill_.get(); }
    // The region the window is cut to: the pill's outline and a help tag
    // that shows, in window coordinates (empty while no pill is laid out).
    QRegion pillRegion() const;

private slots:
    void updateShape();

private:
    void followScreen(QScreen* screen);
    void prepareForMapping();

    MeetingAlertController& controller_;
    AnchorSource anchor_;
    std::unique_ptr<QQuickItem> pill_;
    QQuickItem* surfaceFrame_ = nullptr;
};

}  // namespace quillet
