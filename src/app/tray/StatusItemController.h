#pragma once

// The tray item and everything it opens: it keeps the icon, title, tooltip
// and menu in step with the app model and the preferences, turns clicks and
// the global hot keys into panel toggles, menus and joins, and creates the
// panel window when asked to prepare it or on first use. What is typed
// right after an opening waits for the panel (PanelTypeAhead).

#include "app/panel/CalendarPanelPresentation.h"
#include "app/panel/PanelPlacement.h"
#include "app/tray/PanelTypeAhead.h"
#include "app/tray/ReopenGuard.h"
#include "app/tray/StatusClick.h"
#include "app/tray/StatusIcon.h"
#include "app/tray/StatusMenu.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace quillet {

class AppCommands;
class AppModel;
class Appearance;
class CalendarPanel;
class Defaults;
class PanelResizeHandles;
class GlobalShortcuts;
class Scheduler;
class TrayItem;
class TrayMenu;

class StatusItemController : public QObject {
    Q_OBJECT
public:
    struct Services {
        AppModel& model;
        Defaults& defaults;
        Scheduler& scheduler;
        QQmlEngine& engine;
        GlobalShortcuts* shortcuts = nullptr;  // none: no global hot keys
        std::function<void()> openSettings = {};  // none: "Settings…" is disabled
        std::function<void()> openCalendar = {};  // none: "Open Calendar" is disabled
        std::function<void()> quit = {};         // default: QCoreApplication::quit
        std::function<bool()> reduceMotion = {};  // default: the program's reduced-motion setting
        // The desktop's colour scheme, taken as the panel's shade for the
        // icon's ink; none: a light panel.
        Appearance* appearance = nullptr;
        // Handed to the panel's views as their `commands`; may be none.
        AppCommands* commands = nullptr;
        // What the update service offers the menu; none: no update service,
        // so its items are disabled. The menu is built again on
        // `refreshMenu()` when the offer changes.
        std::function<UpdaterMenuState()> updaterState = {};
        // What both update items do: "Check for Updates…" and the waiting
        // update's "Update to Quillet …".
        std::function<void()> checkForUpdates = {};
    };

    explicit StatusItemController(Services services, QObject* parent = nullptr);
    ~StatusItemController() override;

    TrayItem& trayItem() const { return *tray_; }
    TrayMenu& menu() const { return *menu_; }
    CalendarPanel* panel() const { return panel_.get(); }  // none until first shown
    PanelResizeHandles* resizeHandles() const { return resizeHandles_; }  // with the panel
    bool isPanelShown() const;
    const ReopenGuard& reopenGuard() const { return guard_; }
    // None without global hot keys (their X connection holds the keyboard).
    const PanelTypeAhead* typeAhead() const { return typeAhead_.get(); }

    void handleClick(const StatusClick& click);
    // Hides a shown panel; shows a hidden one unless it closed by losing the
    // focus within the last 0.25 s (the click or key that took the focus is
    // this same toggle).
    void togglePanel();
    // Shows the panel whatever closed it last: a second launch, the welcome
    // and "-showPanelOnLaunch" are no clicks on the item.
    void showPanel();
    void hidePanel();
    // Builds the panel window while it stays hidden, at the size it will
    // open at, and has it drawn once off screen (CalendarPanel::prepare), so
    // that the first opening only shows it. Nothing when it is built
    // already.
    void preparePanel();
    // Reads the model and preferences again and updates the tray item.
    void refresh();
    // Builds the menu again, as when the update service's offer changed.
    void refreshMenu();

    QList<StatusMenuEntry> menuEntries() const;
    // Where the tray item is: the last click, the icon's rectangle, or the
    // top corner of the primary screen when the host tells neither.
    PanelAnchor anchor() const;

private:
    // Where the panel goes now, and at what size.
    PanelPlacement placement() const;
    void panelResignedActive();
    void joinMeeting();
    CalendarPanel& ensurePanel();

    Services services_;
    std::unique_ptr<TrayItem> tray_;
    TrayMenu* menu_ = nullptr;  // owned by this
    std::unique_ptr<CalendarPanel> panel_;
    std::unique_ptr<CalendarPanelPresentation> presentation_;
    PanelResizeHandles* resizeHandles_ = nullptr;  // owned by the panel
    ReopenGuard guard_;
    std::unique_ptr<PanelTypeAhead> typeAhead_;
    std::optional<StatusIconSpec> shownIcon_;  // what the tray item shows
};

}  // namespace quillet
