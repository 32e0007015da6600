// The panel at rest: once the toggle has hidden it and its fade-out is over,
// nothing in it animates or draws — no animation, animator or frame
// animation runs, the animation clock is stopped and no frame is swapped —
// whatever was going on when it closed, and what ran before runs again once
// it is back.

#include "app/tray/StatusItemController.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>

#include "app/model/AppModelFixture.h"
#include "app/model/RealQuickEntry.h"
#include "app/panel/CalendarPanel.h"
#include "kit/MotionSingleton.h"
#include "quickentry/QuickEntryModel.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)

using namespace std::chrono_literals;

namespace quillet::test {
namespace {

// Every animation object of the scene under `item` (delegates included,
// which have no QObject parent) that runs, by its type and the objectName
// of the nearest named item around it.
void collectRunning(QObject* object, const QString& where, QStringList& running) {
    for (QObject* child : object->children()) {
        if (qobject_cast<QQuickItem*>(child)) continue;  // walked as an item
        const bool animation = child->inherits("QQuickAbstractAnimation") || child->inherits("QQuickFrameAnimation");
        if (animation && child->property("running").toBool())
            running << QStringLiteral("%1 in %2").arg(QString::fromLatin1(child->metaObject()->className()), where);
        collectRunning(child, where, running);
    }
}
void collectRunning(QQuickItem* item, QString where, QStringList& running) {
    if (!item->objectName().isEmpty()) where = item->objectName();
    collectRunning(static_cast<QObject*>(item), where, running);
    for (QQuickItem* child : item->childItems()) collectRunning(child, where, running);
}

// Counts the timer events that reach objects of the main thread, by the
// receiver's type: the animation clock (QDefaultAnimationDriver) ticks by
// such events while any animation of the thread runs.
// The item named `name` under `item`, through the item tree (delegates have
// no QObject parent).
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

class TimerEvents : public QObject {
public:
    TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

    void clear() { counts_.clear(); }
    int animationTicks() const { return counts_.value(QStringLiteral("QDefaultAnimationDriver")); }
    // What received timer events, with how many, but for the text cursor's
    // blink: the offscreen platform leaves a hidden window active, where
    // X11 takes the keyboard focus away with the window.
    QStringList receiversButTheCursor() const {
        QStringList out;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) {
            if (!cursors_.contains(it.key())) out << QStringLiteral("%1 × %2").arg(it.key()).arg(it.value());
        }
        return out;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            const QString type = QString::fromLatin1(receiver->metaObject()->className());
            ++counts_[type];
            if (receiver->inherits("QQuickTextInput")) cursors_.insert(type);
        }
        return false;
    }

private:
    QMap<QString, int> counts_;
    QSet<QString> cursors_;
};

class PanelAtRestTest : public AppModelTest {
protected:
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    PanelAtRestTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    void SetUp() override {
        AppModelTest::SetUp();
        defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("light"));
        MotionSingleton::instance()->setReducedMotion(false);
    }
    void TearDown() override {
        controller.reset();
        AppModelTest::TearDown();
    }

    StatusItemController& makeController(std::function<std::unique_ptr<QuickEntryPort>(CalendarStore&)> entry = {}) {
        makeModel(std::move(entry));
        controller = std::make_unique<StatusItemController>(StatusItemController::Services{
            *model, defaults, time, engine, nullptr, {}, {}, [] {}, [] { return false; }});
        return *controller;
    }

    CalendarPanel& panel() const { return *controller->panel(); }

    // Lets `ms` pass: the animations run on the real clock, the program's
    // scheduler on the fake one, in steps of 16 ms; a shown panel draws.
    void frames(int ms) {
        while (ms > 0) {
            const int frame = std::min(ms, 16);
            time.advance(std::chrono::milliseconds(frame));
            QTest::qWait(frame);
            if (controller->panel() && panel().isVisible()) panel().grabWindow();
            ms -= frame;
        }
    }

    void open() {
        controller->togglePanel();
        ASSERT_TRUE(controller->isPanelShown());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
        settleStore();
        frames(600);  // past the fade-in and the first scrolls
    }
    void close() {
        controller->togglePanel();
        ASSERT_FALSE(controller->isPanelShown());
        frames(int(CalendarPanelPresentation::kFadeOutDuration.count()) + 16);
        ASSERT_FALSE(panel().isVisible());
    }

    QStringList runningAnimations() const {
        QStringList running;
        collectRunning(panel().contentItem(), QStringLiteral("the panel"), running);
        return running;
    }

    // Nothing of the hidden panel runs: no animation object, and over two
    // seconds no tick of the animation clock or other timer and no frame.
    void expectAtRest() {
        EXPECT_EQ(runningAnimations(), QStringList());
        int swapped = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&panel(), &QQuickWindow::frameSwapped, [&] { ++swapped; });
        // What the closing itself set going ends within a frame or two.
        frames(100);
        timers.clear();
        frames(2000);
        QObject::disconnect(counting);
        EXPECT_EQ(timers.receiversButTheCursor(), QStringList());
        EXPECT_EQ(swapped, 0);
        EXPECT_EQ(runningAnimations(), QStringList());
    }
    // Something animates: the animation clock ticks.
    bool animates() {
        timers.clear();
        frames(200);
        return timers.animationTicks() > 0;
    }

    // Several rows of different kinds on each of the loaded range's days: a
    // list many screens long with today deep inside it, whose rows far from
    // the ones shown the view can only place by estimate.
    void writeLongAgenda() {
        folder.writeEvent(work, {"off", "Office closed", berlin(2026, 1, 6), berlin(2026, 1, 7), true,
                                 "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n"});
        folder.writeEvent(work, {"lunch", "Lunch with the team", berlin(2026, 1, 5, 12), berlin(2026, 1, 5, 13), false,
                                 "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\nLOCATION:Canteen\r\n"});
        folder.writeEvent(work, {"call", "Call", berlin(2026, 1, 1, 16), berlin(2026, 1, 1, 16, 30), false,
                                 "RRULE:FREQ=DAILY;INTERVAL=3\r\nURL:https://meet.example.com/abc\r\n"});
        for (int i = 0; i < 16; ++i) {
            folder.writeEvent(work, {QStringLiteral("item%1").arg(i), QStringLiteral("Item %1").arg(i),
                                     berlin(2026, 1, 1 + i % 3, 6 + i), berlin(2026, 1, 1 + i % 3, 7 + i), false,
                                     QStringLiteral("RRULE:FREQ=DAILY;INTERVAL=%1\r\n").arg(1 + i % 4)});
        }
    }

    QQmlEngine engine;
    TimerEvents timers;
    std::unique_ptr<StatusItemController> controller;
};

TEST_F(PanelAtRestTest, AHiddenPanelRunsNoAnimation) {
    writeLongAgenda();
    makeController();
    open();
    QQuickItem* list = panel().contentItem()->findChild<QQuickItem*>(QStringLiteral("agendaList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("count").toInt(), 100) << "the list holds the loaded range";
    close();
    expectAtRest();

    // Rows come and go while the panel is hidden: still nothing runs, and
    // a second opening and closing leave it at rest again.
    folder.writeEvent(work, {"early", "Early call", berlin(2026, 2, 1, 7), berlin(2026, 2, 1, 8)});
    settleStore();
    expectAtRest();
    open();
    close();
    expectAtRest();
}

// The list marks no row of its own: the highlight is the app model's, and
// with none the list has no current row and no highlight of its own.
TEST_F(PanelAtRestTest, TheListHasNoCurrentRowOrHighlightOfItsOwn) {
    makeController();
    open();
    QQuickItem* list = panel().contentItem()->findChild<QQuickItem*>(QStringLiteral("agendaList"));
    ASSERT_NE(list, nullptr);
    const auto expectNoCurrentRow = [&](const char* when) {
        EXPECT_EQ(list->property("currentIndex").toInt(), -1) << when;
        EXPECT_EQ(list->property("highlightItem").value<QQuickItem*>(), nullptr) << when;
        EXPECT_FALSE(list->property("keyNavigationEnabled").toBool()) << when;
    };
    expectNoCurrentRow("with today alone");
    // Rows come in above and below the rows shown.
    writeLongAgenda();
    settleStore();
    frames(600);
    EXPECT_GT(list->property("count").toInt(), 100);
    expectNoCurrentRow("with the loaded range");
    model->moveHighlight(1);
    frames(300);
    ASSERT_TRUE(model->highlightedRowID().has_value());
    expectNoCurrentRow("with the app's highlight on a row");
    // The keyboard's highlight is the rows' own drawing, shown on the row.
    QQuickItem* row = findItem(list, QStringLiteral("agendaRow-") + *model->highlightedRowID());
    ASSERT_NE(row, nullptr) << model->highlightedRowID()->toStdString();
    QQuickItem* fill = findItem(row, QStringLiteral("rowHighlightFill"));
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->isVisible());
    EXPECT_GT(fill->opacity(), 0.5);
}

// The quick entry's icon pulses while the language model thinks and a
// spinner turns while an addition waits for it; both stop with the panel
// and come back with it while the wait goes on.
TEST_F(PanelAtRestTest, TheQuickEntryPulseAndSpinnerStopWhileHidden) {
    RealQuickEntry real{time, defaults};
    real.backend->setAvailability(model::Availability::available);
    makeController(real.factory());
    ASSERT_NE(real.entry, nullptr);
    open();

    // Each opening reads the text again: one slow answer for each.
    for (int i = 0; i < 3; ++i) {
        real.backend->enqueue(model::FakeModelBackend::reply(
            R"({"title":"Lunch","location":"","startTime":"13:00","date":"2026-03-13","isAllDay":false,)"
            R"("calendar":"","alertMinutesBefore":0})",
            60s));
    }
    real.entry->setText(QStringLiteral("Lunch Fri 1pm"));
    frames(300);
    ASSERT_TRUE(real.entry->isThinking());
    EXPECT_TRUE(animates()) << "the icon pulses";
    close();
    expectAtRest();
    open();
    ASSERT_TRUE(real.entry->isThinking());
    EXPECT_TRUE(animates()) << "the icon pulses again";

    real.entry->commit([](std::optional<QuickEntryModel::Confirmation>) {});
    frames(100);
    ASSERT_TRUE(real.entry->isCommitting());
    close();
    expectAtRest();
    open();
    EXPECT_TRUE(animates()) << "the spinner turns again";
}

}  // namespace
}  // namespace quillet::test
