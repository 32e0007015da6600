// The settings window's "Show reminders" over an app model on a real store
// folder: the switch goes through the reminder store, so the agenda drops
// the reminders and shows them again while the program runs, and the
// preference keeps the choice for the next launch.

#include "app/SettingsPage.h"
#include "app/SettingsWindowController.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "platform/app/FakeTime.h"
#include <QTimeZone>
#include "app/model/AppModelFixture.h"
#include "calendar/PreferenceDefaults.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet::test {
namespace {

// The about pane's model the settings window shows.
quillet::AboutPaneModel& aboutPane() {
    static quillet::FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    static quillet::AboutPaneModel model{{QStringLiteral("Quillet"), {}, QStringLiteral("1.0"), QStringLiteral("1"), {}},
                                         {}, quillet::Acknowledgement::loadAll(), {time}};
    return model;
}


const QString kShowReminders = QString(prefs::showReminders);

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

class SettingsRemindersTest : public AppModelTest {
protected:
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void SetUp() override {
        AppModelTest::SetUp();
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        folder.writeTodo(lists, IcsTodo{"late", "Call the bank", berlin(2026, 3, 6, 9)});
        folder.writeTodo(lists, IcsTodo{"plants", "Water the plants", berlin(2026, 3, 12), true});
        makeModel();
    }
    void TearDown() override {
        controller.reset();
        page.reset();
        AppModelTest::TearDown();
    }

    // The settings window over a page that reaches the model's reminders.
    QQuickItem* showSwitch() {
        page = std::make_unique<SettingsPage>(defaults, nullptr, &model->store().reminders());
        controller = std::make_unique<SettingsWindowController>(
            engine, SettingsWindowController::settingsOptions(
                        {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page.get())},
                         {QStringLiteral("about"), QVariant::fromValue<QObject*>(&aboutPane())}}));
        controller->show();
        QQuickView* view = controller->window();
        if (!view || !view->rootObject() || !QTest::qWaitForWindowExposed(view)) return nullptr;
        return findItem(view->rootObject(), kShowReminders);
    }
    void click(QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    QStringList reminderTitles() const {
        QStringList titles;
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaReminder& r : day.reminders) titles << r.title;
        return titles;
    }
    int events() const {
        int n = 0;
        for (const AgendaDay& day : model->agendaDays()) n += int(day.events.size());
        return n;
    }

    QQmlEngine engine;
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsRemindersTest, TheSwitchDropsAndBringsBackTheRemindersAtOnce) {
    const QStringList shown = reminderTitles();
    ASSERT_EQ(shown.size(), 3);
    QQuickItem* box = showSwitch();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->property("checked").toBool());
    QSignalSpy agenda(model.get(), &AppModel::agendaChanged);

    click(box);
    EXPECT_FALSE(model->store().reminders().isEnabled());
    EXPECT_TRUE(reminderTitles().isEmpty()) << "the agenda drops them while the program runs";
    EXPECT_GE(agenda.count(), 1) << "and tells its views";
    EXPECT_EQ(events(), 1) << "the events stay";
    EXPECT_EQ(defaults.boolValue(kShowReminders), false) << "kept for the next launch";
    EXPECT_FALSE(box->property("checked").toBool());

    click(box);
    EXPECT_TRUE(model->store().reminders().isEnabled());
    EXPECT_TRUE(waitFor([&] { return reminderTitles().size() == 3; })) << reminderTitles().join(", ").toStdString();
    EXPECT_EQ(reminderTitles(), shown);
    EXPECT_EQ(defaults.boolValue(kShowReminders), true);
    EXPECT_TRUE(box->property("checked").toBool());
}

TEST_F(SettingsRemindersTest, ThePageFollowsTheStoresSwitch) {
    SettingsPage settings(defaults, nullptr, &model->store().reminders());
    QSignalSpy switches(&settings, &SettingsPage::switchesChanged);
    EXPECT_TRUE(settings.switches().value(kShowReminders).toBool());

    // The page shows the store's switch, whoever changed it.
    model->store().reminders().setEnabled(false);
    EXPECT_FALSE(settings.switches().value(kShowReminders).toBool());
    EXPECT_GE(switches.count(), 1);

    // The other switches stay plain preferences.
    EXPECT_TRUE(settings.setSwitch(QStringLiteral("showsMeetingAlerts"), false));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), false);
    EXPECT_FALSE(model->store().reminders().isEnabled());
}

}  // namespace
}  // namespace quillet::test
