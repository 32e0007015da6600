#include "app/tray/StatusItemController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>

#include "app/model/AppCommands.h"
#include "app/model/AppModelFixture.h"
#include "app/panel/CalendarPanel.h"
#include "app/panel/PanelResizeHandles.h"
#include "kit/QuickViewFixture.h"
#include "platform/log/Log.h"
#include "platform/tray/TrayItem.h"
#include "platform/tray/TrayMenu.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)

using namespace std::chrono_literals;

namespace quillet::test {
namespace {

class StatusItemControllerTest : public AppModelTest {
protected:
    StatusItemControllerTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    StatusItemController& makeController(std::function<void()> openSettings = {}, bool reduceMotion = true) {
        // A controller made before goes first: it lets go of the model that
        // makeModel replaces.
        controller.reset();
        makeModel();
        controller = std::make_unique<StatusItemController>(StatusItemController::Services{
            *model, defaults, time, engine, nullptr, std::move(openSettings), {}, [this] { ++quits; },
            [reduceMotion] { return reduceMotion; }});
        return *controller;
    }

    const TrayMenuItem* menuItem(const QString& label) const {
        for (const TrayMenuItem& item : controller->menu().items()) {
            if (item.label == label) return &item;
        }
        return nullptr;
    }

    void TearDown() override { controller.reset(); }

    QQmlEngine engine;
    std::unique_ptr<StatusItemController> controller;
    log::LogCapture logs;
    int quits = 0;
};

TEST_F(StatusItemControllerTest, APrimaryClickOrTheHotKeyTogglesThePanel) {
    StatusItemController& c = makeController();
    EXPECT_EQ(c.panel(), nullptr);  // created on first use
    for (const StatusClick click : {StatusClick{StatusClick::Kind::primary, {}}, StatusClick{}}) {
        c.handleClick(click);
        ASSERT_NE(c.panel(), nullptr);
        EXPECT_TRUE(c.isPanelShown());
        EXPECT_TRUE(model->isPanelOpen());
        c.handleClick(click);
        time.advance(200ms);  // past the fade-out
        EXPECT_FALSE(c.isPanelShown());
        EXPECT_FALSE(model->isPanelOpen());
        EXPECT_FALSE(c.panel()->isVisible());
    }
    EXPECT_EQ(logs.messages(QStringLiteral("Panel")),
              (QStringList{"Showing panel", "Hiding panel", "Showing panel", "Hiding panel"}));
}

// Every opening and closing is logged, at the debug level only: they happen
// many times a day and say nothing about a fault.
TEST_F(StatusItemControllerTest, OpeningsAndClosingsAreDebugMessages) {
    StatusItemController& c = makeController();
    c.showPanel();
    emit c.panel()->resignedActive();
    std::vector<std::pair<QString, log::Level>> panelRecords;
    for (const log::Record& record : logs.records())
        if (record.category == QLatin1String("Panel")) panelRecords.emplace_back(record.message, record.level);
    const std::vector<std::pair<QString, log::Level>> expected = {
        {"Showing panel", log::Level::Debug},
        {"Panel resigned key; closing", log::Level::Debug},
        {"Hiding panel", log::Level::Debug},
    };
    EXPECT_EQ(panelRecords, expected);
}

TEST_F(StatusItemControllerTest, AFocusLossDismissalBlocksShowingForAQuarterSecond) {
    StatusItemController& c = makeController();
    c.showPanel();
    emit c.panel()->resignedActive();
    EXPECT_FALSE(c.isPanelShown());
    EXPECT_TRUE(logs.contains(QStringLiteral("Panel resigned key; closing")));

    time.advance(250ms);  // the click that took the focus arrives within the guard
    c.handleClick(StatusClick{StatusClick::Kind::primary, {}});
    EXPECT_FALSE(c.isPanelShown());
    time.advance(1ms);
    c.handleClick(StatusClick{StatusClick::Kind::primary, {}});
    EXPECT_TRUE(c.isPanelShown());
}

// The guard is for the click that took the focus; a second launch of the
// program, the welcome's finish and the launch option show the panel at once.
TEST_F(StatusItemControllerTest, AShowRightAfterAFocusLossDismissalIsNotBlocked) {
    StatusItemController& c = makeController();
    c.showPanel();
    emit c.panel()->resignedActive();
    ASSERT_FALSE(c.isPanelShown());
    time.advance(10ms);
    c.showPanel();
    EXPECT_TRUE(c.isPanelShown());
}

TEST_F(StatusItemControllerTest, EachOpeningAsksForTheFieldAndCtrlZUndoesInThePanel) {
    StatusItemController& c = makeController();
    const int requests = model->focusRequest();
    c.showPanel();
    EXPECT_EQ(model->focusRequest(), requests + 1);
    ASSERT_NE(c.panel(), nullptr);
    EXPECT_EQ(model->undoManager(), &c.panel()->undoManager());

    // Ctrl+Z that no text field takes undoes the panel's last step.
    int undone = 0;
    c.panel()->undoManager().registerUndo(model.get(), [&] {
        ++undone;
        return true;
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendEvent(c.panel(), &press);
    EXPECT_EQ(undone, 1);

    c.hidePanel();
    time.advance(200ms);
    c.showPanel();
    EXPECT_EQ(model->focusRequest(), requests + 2);
}

TEST_F(StatusItemControllerTest, TheModelDismissesThePanelThroughTheController) {
    StatusItemController& c = makeController();
    c.showPanel();
    model->dismissPanel()();
    EXPECT_FALSE(c.isPanelShown());
}

TEST_F(StatusItemControllerTest, TheMenuQuitsAndOffersSettingsOnlyWithAnOpener) {
    makeController();
    const TrayMenuItem* quit = menuItem(QStringLiteral("Quit Quillet"));
    ASSERT_NE(quit, nullptr);
    quit->onTriggered();
    EXPECT_EQ(quits, 1);
    ASSERT_NE(menuItem(QStringLiteral("Settings…")), nullptr);
    EXPECT_FALSE(menuItem(QStringLiteral("Settings…"))->enabled);

    int settings = 0;
    makeController([&] { ++settings; });
    const TrayMenuItem* item = menuItem(QStringLiteral("Settings…"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->enabled);
    item->onTriggered();
    EXPECT_EQ(settings, 1);
}

TEST_F(StatusItemControllerTest, TheUpdateItemsFollowTheUpdateServiceWhenTheMenuIsRefreshed) {
    makeModel();
    UpdaterMenuState state{true, false, std::nullopt};
    int checks = 0;
    StatusItemController::Services services{*model, defaults, time, engine};
    services.updaterState = [&] { return state; };
    services.checkForUpdates = [&] { ++checks; };
    controller = std::make_unique<StatusItemController>(std::move(services));
    const auto updateOffer = [this] { return menuItem(QStringLiteral("Update to Quillet 1.4…")); };
    ASSERT_NE(menuItem(QStringLiteral("Check for Updates…")), nullptr);
    EXPECT_FALSE(menuItem(QStringLiteral("Check for Updates…"))->enabled);
    EXPECT_EQ(updateOffer(), nullptr);

    state = {true, true, QStringLiteral("1.4")};
    EXPECT_EQ(updateOffer(), nullptr);  // not before the menu is built again
    controller->refreshMenu();
    ASSERT_NE(updateOffer(), nullptr);
    EXPECT_TRUE(updateOffer()->enabled);
    EXPECT_TRUE(menuItem(QStringLiteral("Check for Updates…"))->enabled);
    updateOffer()->onTriggered();
    menuItem(QStringLiteral("Check for Updates…"))->onTriggered();
    EXPECT_EQ(checks, 2);

    // Without a way to check, both stay disabled whatever the service says.
    makeController();
    EXPECT_FALSE(menuItem(QStringLiteral("Check for Updates…"))->enabled);
}

TEST_F(StatusItemControllerTest, TheTitleAndTooltipFollowTheMenuBarStyle) {
    folder.writeEvent(work, {"a", "Standup", berlin(2026, 3, 10, 10, 30), berlin(2026, 3, 10, 11)});
    StatusItemController& c = makeController();
    EXPECT_TRUE(c.trayItem().title().isEmpty());
    EXPECT_FALSE(c.trayItem().toolTip().isEmpty());  // the date

    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("nextEvent"));
    EXPECT_TRUE(c.trayItem().title().contains(QStringLiteral("Standup"))) << c.trayItem().title().toStdString();
    EXPECT_EQ(c.trayItem().toolTip(), c.trayItem().title());
}

// The title follows what it reads at once, not at the next minute.
TEST_F(StatusItemControllerTest, TheTitleGivesUpAMeetingThatIsHandledOrWhoseAlertsAreOff) {
    folder.writeEvent(work, {"m", "Sync", berlin(2026, 3, 10, 10, 3), berlin(2026, 3, 10, 10, 30), false,
                             "URL:https://zoom.us/j/123456789\r\n"});
    StatusItemController& c = makeController();
    ASSERT_TRUE(c.trayItem().title().contains(QStringLiteral("Sync"))) << c.trayItem().title().toStdString();

    defaults.setValue(QStringLiteral("showsMeetingAlerts"), false);
    EXPECT_FALSE(c.trayItem().title().contains(QStringLiteral("Sync"))) << c.trayItem().title().toStdString();
    defaults.setValue(QStringLiteral("showsMeetingAlerts"), true);
    ASSERT_TRUE(c.trayItem().title().contains(QStringLiteral("Sync")));

    const std::optional<AgendaEvent> meeting = model->meetingToJoin();
    ASSERT_TRUE(meeting);
    model->markMeetingHandled(*meeting);
    EXPECT_FALSE(c.trayItem().title().contains(QStringLiteral("Sync"))) << c.trayItem().title().toStdString();
}

// A start or an end with seconds: the countdown turns at the event's own
// moments, not at the next whole minute.
TEST_F(StatusItemControllerTest, TheCountdownFollowsAStartAndAnEndWithSeconds) {
    folder.writeEvent(work, {"s", "Review", berlin(2026, 3, 10, 10, 9, 7), berlin(2026, 3, 10, 10, 30, 30)});
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("nextEvent"));
    StatusItemController& c = makeController();
    const auto title = [&] { return c.trayItem().title().trimmed(); };
    EXPECT_EQ(title(), QStringLiteral("Review in 10 min"));

    time.advance(5min + 7s - 1ms);  // 10:05:06.999
    EXPECT_EQ(title(), QStringLiteral("Review in 5 min"));
    time.advance(1ms);  // 10:05:07
    EXPECT_EQ(title(), QStringLiteral("Review in 4 min"));

    time.advance(4min - 1ms);  // 10:09:06.999
    EXPECT_EQ(title(), QStringLiteral("Review in 1 min"));
    time.advance(1ms);  // 10:09:07, the start
    EXPECT_EQ(model->now(), berlin(2026, 3, 10, 10, 9, 7));
    EXPECT_EQ(title(), QStringLiteral("Review \u00B7 21 min left"));

    // The minutes left are truncated: five from 10:25:00 up to 10:25:30,
    // four right after it.
    time.advance(16min + 23s);  // 10:25:30
    EXPECT_EQ(title(), QStringLiteral("Review \u00B7 5 min left"));
    time.advance(1ms);
    EXPECT_EQ(title(), QStringLiteral("Review \u00B7 4 min left"));

    time.advance(5min - 2ms);  // 10:30:29.999
    EXPECT_EQ(title(), QStringLiteral("Review \u00B7 1 min left"));
    time.advance(1ms);  // the end: nothing comes after it
    EXPECT_EQ(title(), QString());
}

TEST_F(StatusItemControllerTest, ThePanelListsTheEventsStillToComeToday) {
    folder.writeEvent(work, {"a", "Over", berlin(2026, 3, 10, 8), berlin(2026, 3, 10, 9)});
    folder.writeEvent(work, {"b", "Later", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16)});
    makeModel();
    EXPECT_EQ(panelEventLines(*model, 5), QStringList{QStringLiteral("3:00\u202FPM  Later")});
    EXPECT_EQ(panelDateTitle(model->now()), QStringLiteral("Tuesday, March 10"));
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

class StatusItemControllerPanelTest : public StatusItemControllerTest {};

// The panel's edges resize it, and the size a drag ends with is what the
// next opening uses.
TEST_F(StatusItemControllerPanelTest, AResizeDragStoresThePanelSize) {
    StatusItemController& c = makeController();
    c.showPanel();
    ASSERT_NE(c.resizeHandles(), nullptr);
    CalendarPanel& panel = *c.panel();
    time.advance(300ms);  // past the slide
    const QRect start = panel.geometry();
    const QPointF handle(start.width() / 2.0, start.height() - 2);  // the far edge
    const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        const QPointF local = global - QPointF(panel.geometry().topLeft());
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &event);
    };
    const QPointF pressAt = handle + QPointF(start.topLeft());
    send(QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    send(QEvent::MouseMove, pressAt + QPointF(0, 40), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pressAt + QPointF(0, 40), Qt::NoButton);
    EXPECT_EQ(panel.geometry().height(), start.height() + 40);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelSize")),
              QStringLiteral("{%1, %2}").arg(start.width()).arg(start.height() + 40));

    c.hidePanel();
    time.advance(300ms);
    c.showPanel();
    time.advance(300ms);
    EXPECT_EQ(panel.geometry().size(), QSize(start.width(), start.height() + 40));
}

// Prepared at idle, the panel is built and drawn once where no screen shows
// it, out of the window manager's hands, and goes again: the first opening
// only shows it, at its place and as an ordinary panel window.
TEST_F(StatusItemControllerPanelTest, APreparedPanelIsDrawnOffScreenAndHiddenUntilItOpens) {
    StatusItemController& c = makeController();
    c.preparePanel();
    ASSERT_NE(c.panel(), nullptr);
    CalendarPanel& panel = *c.panel();
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    EXPECT_TRUE(panel.isPreparing());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.flags().testFlag(Qt::BypassWindowManagerHint));
    for (const QScreen* screen : QGuiApplication::screens())
        EXPECT_FALSE(screen->geometry().intersects(panel.geometry())) << "off every screen";
    EXPECT_FALSE(model->isPanelOpen());

    ASSERT_TRUE(waitFor([&] { return !panel.isPreparing(); }));
    EXPECT_TRUE(panel.isSceneGraphInitialized()) << "it has drawn";
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.flags(), flags);
    EXPECT_FALSE(c.isPanelShown());
    EXPECT_FALSE(model->isPanelOpen());

    c.preparePanel();  // once only
    EXPECT_FALSE(panel.isVisible());
    c.showPanel();
    EXPECT_EQ(c.panel(), &panel);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(model->isPanelOpen());
    time.advance(300ms);  // past the slide
    EXPECT_EQ(panel.flags(), flags);
    for (const QScreen* screen : QGuiApplication::screens())
        EXPECT_TRUE(screen->availableGeometry().contains(panel.geometry())) << "on its screen";
}

// An opening while the panel is being prepared ends the preparation first:
// the panel shows at its place and stays.
TEST_F(StatusItemControllerPanelTest, AnOpeningDuringThePreparationShowsThePanel) {
    StatusItemController& c = makeController();
    c.preparePanel();
    ASSERT_NE(c.panel(), nullptr);
    CalendarPanel& panel = *c.panel();
    ASSERT_TRUE(panel.isPreparing());
    c.showPanel();
    EXPECT_FALSE(panel.isPreparing());
    EXPECT_FALSE(panel.flags().testFlag(Qt::BypassWindowManagerHint));
    settle(CalendarPanel::kPreparationLimit.count() + 200);  // every frame drawn and the limit passed
    time.advance(300ms);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(c.isPanelShown());
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen |= screen->availableGeometry().contains(panel.geometry());
    EXPECT_TRUE(onScreen) << panel.geometry().x() << "," << panel.geometry().y();
}

// The fade-in counts from the showing: the window's first frame, however
// late the window comes on screen, shows the panel as far faded in as the
// time since the key says, not transparent.
TEST_F(StatusItemControllerPanelTest, TheFadeInCountsFromTheShowing) {
    ManualAnimationDriver driver;  // animations move only as the test says
    driver.install();
    StatusItemController& c = makeController();
    c.showPanel();
    CalendarPanel& panel = *c.panel();
    ASSERT_FALSE(panel.isExposed()) << "the window comes on screen later";
    QThread::msleep(80);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const qreal shown = panel.rootObject()->opacity() * panel.opacity();
    const qreal atEighty = CalendarPanelPresentation::fadeInEasing().valueForProgress(80.0 / 200);
    EXPECT_GE(shown, atEighty - 0.01);
    EXPECT_LT(shown, 1.0);
    driver.uninstall();
}

// Frames drawn for an exposure take no step of the animation clock, and the
// window manager may expose the window more than once as it maps it: each
// of those frames, too, shows the panel as far faded in as the time since
// the showing says.
TEST_F(StatusItemControllerPanelTest, EveryExposureOfTheOpeningShowsTheFadeAsFarAsTheTimeSays) {
    ManualAnimationDriver driver;  // the animation clock stands still
    driver.install();
    StatusItemController& c = makeController();
    c.showPanel();
    QElapsedTimer since;  // started after the panel's own count
    since.start();
    CalendarPanel& panel = *c.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto shown = [&] { return panel.rootObject()->opacity() * panel.opacity(); };
    const qreal first = shown();
    QThread::msleep(60);
    const double progress =
        std::min(1.0, double(since.elapsed()) / double(CalendarPanelPresentation::kFadeInDuration.count()));
    QExposeEvent again{QRegion(QRect(QPoint(), panel.size()))};
    QCoreApplication::sendEvent(&panel, &again);
    EXPECT_GE(shown(), CalendarPanelPresentation::fadeInEasing().valueForProgress(progress) - 0.01);
    if (first < 1) {
        EXPECT_GT(shown(), first);
    }
    driver.uninstall();
}

// A window that comes on screen only after its slide is over still stands
// where the slide ends, fully shown.
TEST_F(StatusItemControllerPanelTest, AWindowMappedAfterItsSlideStandsWhereTheSlideEnds) {
    ManualAnimationDriver driver;
    driver.install();
    StatusItemController& c = makeController({}, /*reduceMotion=*/false);
    c.showPanel();
    CalendarPanel& panel = *c.panel();
    ASSERT_FALSE(panel.isExposed());
    const QRect start = panel.geometry();
    // The animation reaches the clock in a few queued steps; the window
    // system's events wait.
    for (int i = 0; i < 5; ++i) QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 40; ++i) driver.step(10);  // the whole slide, before the mapping
    ASSERT_FALSE(panel.isExposed());
    EXPECT_EQ(panel.geometry(), start) << "held until the window is mapped";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    driver.uninstall();
    EXPECT_EQ(panel.geometry().topLeft(), start.topLeft() + QPoint(0, int(CalendarPanelPresentation::kSlideDistance)));
    EXPECT_EQ(panel.geometry().size(), start.size());
    EXPECT_DOUBLE_EQ(panel.rootObject()->opacity() * panel.opacity(), 1.0);
}

// The opening's slide moves the window and leaves its size alone: between
// whole pixels no frame of it is a pixel taller, to be laid out and drawn
// at a second size.
TEST_F(StatusItemControllerPanelTest, TheSlideMovesThePanelWithoutResizingIt) {
    ManualAnimationDriver driver;
    driver.install();
    StatusItemController& c = makeController({}, /*reduceMotion=*/false);
    c.showPanel();
    CalendarPanel& panel = *c.panel();
    // Where the slide starts: the window waits there until it is mapped.
    // Once it is, the slide catches up with the time since the showing,
    // which on a loaded machine may already be most of it.
    QList<QRect> frames{panel.geometry()};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int i = 0; i < 30; ++i) {
        driver.step(8);
        QCoreApplication::processEvents();
        if (panel.geometry() != frames.last()) frames << panel.geometry();
    }
    driver.uninstall();
    ASSERT_GE(frames.size(), 2) << "it slides";
    EXPECT_EQ(qAbs(frames.last().y() - frames.first().y()), int(CalendarPanelPresentation::kSlideDistance));
    for (const QRect& frame : frames) {
        EXPECT_EQ(frame.width(), frames.last().width()) << "at " << frame.y();
        EXPECT_EQ(frame.height(), frames.last().height()) << "at " << frame.y();
        EXPECT_EQ(frame.x(), frames.last().x());
    }
}

// The panel's views get the program's commands as `commands`.
TEST_F(StatusItemControllerPanelTest, ThePanelsRootGetsTheCommands) {
    makeModel();
    AppCommands commands;
    StatusItemController::Services services{*model, defaults, time, engine};
    services.reduceMotion = [] { return true; };
    services.commands = &commands;
    controller = std::make_unique<StatusItemController>(std::move(services));
    controller->showPanel();
    ASSERT_NE(controller->panel()->rootObject(), nullptr);
    EXPECT_EQ(controller->panel()->rootObject()->property("commands").value<QObject*>(), &commands);
}

}  // namespace
}  // namespace quillet::test
