#include "app/tray/StatusItemController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

#include "app/model/AppCommands.h"
#include "app/model/AppModel.h"
#include "app/panel/CalendarPanel.h"
#include "app/panel/PanelResizeHandles.h"
#include "app/panel/PanelSize.h"
#include "app/tray/MenuBarStyle.h"
#include "app/tray/StatusIcon.h"
#include "app/tray/StatusTitle.h"
#include "calendar/CalendarStore.h"
#include "kit/DevelopmentBuild.h"
#include "kit/MotionSingleton.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/log/Log.h"
#include "platform/tray/TrayItem.h"
#include "platform/tray/TrayMenu.h"

namespace quillet {
namespace {

const log::Logger& panelLog() {
    static const log::Logger logger(log::kAppSubsystem, "Panel");
    return logger;
}

const QString kMenuBarStyleKey = QStringLiteral("menuBarStyle");

ScreenArea areaOf(const QScreen& screen) {
    return ScreenArea{screen.geometry(), screen.availableGeometry()};
}

QList<ScreenArea> screenAreas() {
    QList<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << areaOf(*screen);
    return areas;
}

TrayIcon iconFor(StatusIconSpec spec) {
    return TrayIcon::fromPainter([spec](QPainter& painter, const QSize& size) { paintStatusIcon(painter, size, spec); });
}

}  // namespace

StatusItemController::StatusItemController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    tray_ = std::make_unique<TrayItem>(QStringLiteral("quillet"));
    menu_ = new TrayMenu(this);
    tray_->setName(DevelopmentBuild::accessibilityLabel(QStringLiteral("Quillet")));
    tray_->setMenu(menu_);

    connect(tray_.get(), &TrayItem::activated, this, [this](QPoint, Qt::KeyboardModifiers modifiers) {
        handleClick(StatusClick{StatusClick::Kind::primary, modifiers});
    });
    connect(tray_.get(), &TrayItem::secondaryActivated, this,
            [this](QPoint) { handleClick(StatusClick{StatusClick::Kind::middle, {}}); });
    connect(tray_.get(), &TrayItem::contextMenuRequested, this,
            [this](QPoint) { handleClick(StatusClick{StatusClick::Kind::context, {}}); });
    // The host draws the menu itself: close the panel under it and keep the
    // join hot key from acting while it is open.
    connect(tray_.get(), &TrayItem::menuAboutToShow, this, [this] {
        hidePanel();
        refreshMenu();
        if (services_.shortcuts) services_.shortcuts->disable({ShortcutName::joinMeeting().name});
    });
    connect(tray_.get(), &TrayItem::menuClosed, this, [this] {
        if (services_.shortcuts) services_.shortcuts->enable({ShortcutName::joinMeeting().name});
    });

    if (GlobalShortcuts* keys = services_.shortcuts) {
        PanelTypeAhead::Keyboard keyboard;
        keyboard.hold = [keys](std::chrono::milliseconds limit) { return keys->holdKeys(limit); };
        keyboard.replay = [this, keys] {
            return panel_ ? keys->replayHeldKeys(quint32(panel_->winId())) : keys->dropHeldKeys();
        };
        keyboard.drop = [keys] { return keys->dropHeldKeys(); };
        typeAhead_ = std::make_unique<PanelTypeAhead>(std::move(keyboard), services_.scheduler);
        keys->declare(ShortcutName::togglePanel());
        keys->declare(ShortcutName::joinMeeting());
        // The hot key opens the panel when it comes up, but the keys typed
        // after it are the panel's from the moment it goes down: the
        // keyboard is held from then (the server keeps what is typed until
        // the press is read, however long the program takes to read it).
        // Should that opening not come about, the hold ends with it.
        keys->setKeyDownHandler(ShortcutName::togglePanel().name, [this] {
            if (typeAhead_ && !isPanelShown()) typeAhead_->panelShown(panel_ && panel_->takesTyping());
        });
        keys->setKeyUpHandler(ShortcutName::togglePanel().name, [this] {
            handleClick(StatusClick{});
            if (typeAhead_ && !isPanelShown()) typeAhead_->panelHidden();
        });
        keys->setKeyUpHandler(ShortcutName::joinMeeting().name, [this] { joinMeeting(); });
        connect(keys, &GlobalShortcuts::shortcutChanged, this, &StatusItemController::refreshMenu);
    }

    if (Appearance* appearance = services_.appearance) {
        tray_->setDarkPanel(appearance->darkMode());
        connect(appearance, &Appearance::darkModeChanged, this,
                [this, appearance] { tray_->setDarkPanel(appearance->darkMode()); });
    }

    AppModel& model = services_.model;
    model.setDismissPanel([this] { hidePanel(); });
    // The agenda's change signal comes with every tick of the minute clock
    // too.
    connect(&model, &AppModel::agendaChanged, this, &StatusItemController::refresh);
    // A handled meeting gives up the title; so does the alert switch, one of
    // the preferences the title and icon read.
    connect(&model, &AppModel::handledMeetingIDsChanged, this, &StatusItemController::refresh);
    connect(&services_.defaults, &Defaults::changed, this, &StatusItemController::refresh);
    refresh();
}

StatusItemController::~StatusItemController() {
    typeAhead_.reset();
    services_.model.setDismissPanel([] {});
}

bool StatusItemController::isPanelShown() const {
    return presentation_ && presentation_->isOpen();
}

void StatusItemController::handleClick(const StatusClick& click) {
    switch (dispatchStatusClick(click)) {
    case StatusClickAction::toggle:
        togglePanel();
        break;
    case StatusClickAction::showMenu:
        hidePanel();
        refreshMenu();
        tray_->popUpMenu(tray_->anchor() ? tray_->anchor()->point : QPoint());
        break;
    case StatusClickAction::joinMeeting:
        joinMeeting();
        break;
    }
}

void StatusItemController::togglePanel() {
    if (isPanelShown()) {
        hidePanel();
        return;
    }
    // A click on the item takes the focus from the panel before it arrives
    // here; without the guard that click would close and re-open the panel.
    if (!guard_.allowsShow(services_.scheduler.clock().monotonicNow())) return;
    showPanel();
}

PanelPlacement StatusItemController::placement() const {
    const PanelAnchor anchor = this->anchor();
    const ScreenArea screen = screenForAnchor(anchor, screenAreas());
    return placePanel(anchor, screen, storedPanelSize(services_.defaults));
}

void StatusItemController::showPanel() {
    if (isPanelShown()) return;
    // First of all, before the window is even made: nothing typed from here
    // on may reach another window.
    if (typeAhead_) typeAhead_->panelShown(panel_ && panel_->takesTyping());
    CalendarPanel& panel = ensurePanel();
    const PanelPlacement placement = this->placement();
    const bool reduceMotion = services_.reduceMotion ? services_.reduceMotion()
                                                     : MotionSingleton::instance()->reducedMotion();
    panelLog().debug("Showing panel");
    panel.refreshContent();
    resizeHandles_->setMirrored(placement.opensUpwards);
    presentation_->show(placement.frame, reduceMotion, placement.opensUpwards);
    services_.model.panelDidOpen();
    // Every opening gives the keyboard to the screen on show: the
    // quick-entry field, or a kept editor.
    services_.model.focusShownScreen();
}

void StatusItemController::hidePanel() {
    if (!isPanelShown()) return;
    panelLog().debug("Hiding panel");
    presentation_->hide();
    if (typeAhead_) typeAhead_->panelHidden();
    services_.model.panelDidClose();
}

void StatusItemController::preparePanel() {
    if (panel_) return;
    CalendarPanel& panel = ensurePanel();
    panel.prepare(placement().frame.toAlignedRect().size());
}

void StatusItemController::panelResignedActive() {
    if (!isPanelShown()) return;
    panelLog().debug("Panel resigned key; closing");
    guard_.noteFocusLossDismissal(services_.scheduler.clock().monotonicNow());
    hidePanel();
}

void StatusItemController::joinMeeting() {
    hidePanel();
    services_.model.joinCurrentMeeting();
}

CalendarPanel& StatusItemController::ensurePanel() {
    if (!panel_) {
        panel_ = std::make_unique<CalendarPanel>(services_.model, &services_.engine);
        // What the panel and the quick entry do is undone in the panel.
        services_.model.setUndoManager(&panel_->undoManager());
        presentation_ = std::make_unique<CalendarPanelPresentation>(*panel_, services_.scheduler);
        connect(panel_.get(), &CalendarPanel::resignedActive, this, &StatusItemController::panelResignedActive);
        connect(panel_.get(), &CalendarPanel::typingTargetChanged, this, [this] {
            if (typeAhead_ && isPanelShown() && panel_->takesTyping()) typeAhead_->panelTakesTyping();
        });
        // A drag on the panel's edges ends with its size stored for the
        // next opening.
        resizeHandles_ = new PanelResizeHandles(*panel_);
        resizeHandles_->setResizeEnded([this](const QSizeF& size) { storePanelSize(services_.defaults, size); });
        if (QQuickItem* root = panel_->rootObject(); root && services_.commands)
            root->setProperty("commands", QVariant::fromValue<QObject*>(services_.commands));
        panel_->setAppearance(services_.appearance);
    }
    return *panel_;
}

PanelAnchor StatusItemController::anchor() const {
    if (const std::optional<TrayAnchor> anchor = tray_->anchor()) {
        if (anchor->source == TrayAnchor::Source::IconGeometry) return PanelAnchor::around(QRectF(anchor->geometry));
        return PanelAnchor::at(QPointF(anchor->point));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    return fallbackPanelAnchor(primary ? areaOf(*primary) : ScreenArea{});
}

void StatusItemController::refresh() {
    AppModel& model = services_.model;
    const QDateTime now = model.now();
    StatusItemInputs inputs;
    inputs.now = now;
    inputs.style = menuBarStyleOrDefault(services_.defaults.stringValue(kMenuBarStyleKey));
    if (const std::optional<MeetingAlertChoice> alert = model.currentMeetingAlert();
        alert && alert->alert.kind == MeetingAlert::Kind::approaching) {
        inputs.approachingMeeting = alert->event;
    }
    inputs.nextEvent = model.store().nextEvent(now);
    inputs.joinableMeetings = model.store().joinableMeetings(now);
    const StatusItemContent content = statusItemContent(inputs);

    StatusIconSpec spec{statusIconDay(now, model.calendar()), content.showsVideo, false, DevelopmentBuild::badge()};
    // The bar's shade is a guess (the desktop's scheme): the halo keeps the
    // ink readable when the guess is wrong.
    spec.halo = true;
    StatusIconSpec dark = spec;
    dark.darkPanel = true;
    // The clock and the agenda change far more often than the icon: it is
    // painted again only when it changes.
    if (spec != shownIcon_) {
        tray_->setIcons(iconFor(spec), iconFor(dark));
        shownIcon_ = spec;
    }
    const QString description = statusIconDescription(now, model.calendar());
    tray_->setTitle(content.title.value_or(QString()));
    tray_->setToolTip(content.title ? *content.title : description);
    if (panel_ && isPanelShown()) panel_->refreshContent();
    refreshMenu();
}

QList<StatusMenuEntry> StatusItemController::menuEntries() const {
    const AppModel& model = services_.model;
    StatusMenuInputs inputs;
    inputs.now = model.now();
    inputs.joinableMeetings = model.store().joinableMeetings(inputs.now);
    inputs.meetingToJoin = model.meetingToJoin();
    if (services_.shortcuts) {
        inputs.joinMeetingShortcut =
            services_.shortcuts->shortcut(ShortcutName::joinMeeting().name).value_or(QKeySequence());
    }
    if (services_.updaterState) inputs.updater = services_.updaterState();
    return statusMenuEntries(inputs);
}

void StatusItemController::refreshMenu() {
    std::vector<TrayMenuItem> items;
    for (const StatusMenuEntry& entry : menuEntries()) {
        if (entry.kind == StatusMenuEntry::Kind::separator) {
            items.push_back(TrayMenuItem::separatorItem());
            continue;
        }
        TrayMenuItem item = TrayMenuItem::action(entry.label);
        item.subtitle = entry.subtitle;
        item.shortcut = entry.shortcut;
        item.enabled = entry.enabled;
        switch (entry.kind) {
        case StatusMenuEntry::Kind::join:
            item.onTriggered = [this, event = entry.event] {
                hidePanel();
                if (event && event->meetingLink()) {
                    services_.model.markMeetingHandled(*event);
                    services_.model.openMeetingLink(*event->meetingLink());
                }
            };
            break;
        case StatusMenuEntry::Kind::settings:
            item.enabled = entry.enabled && bool(services_.openSettings);
            item.onTriggered = services_.openSettings;
            break;
        case StatusMenuEntry::Kind::openCalendar:
            item.enabled = entry.enabled && bool(services_.openCalendar);
            item.onTriggered = services_.openCalendar;
            break;
        case StatusMenuEntry::Kind::quit:
            item.onTriggered = services_.quit ? services_.quit : [] { QCoreApplication::quit(); };
            break;
        case StatusMenuEntry::Kind::installUpdate:
        case StatusMenuEntry::Kind::checkForUpdates:
            item.enabled = entry.enabled && bool(services_.checkForUpdates);
            item.onTriggered = services_.checkForUpdates;
            break;
        case StatusMenuEntry::Kind::separator:
            break;
        }
        items.push_back(std::move(item));
    }
    menu_->setItems(std::move(items));
}

}  // namespace quillet
