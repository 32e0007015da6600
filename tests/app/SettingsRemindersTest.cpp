// The settings' "Show reminders" over an app model on a real store folder:
// the switch goes through the reminder store, so the agenda drops the
// reminders and shows them again while the program runs, and the preference
// keeps the choice for the next launch.

#include "app/model/AppModelFixture.h"
#include "calendar/PreferenceDefaults.h"
#include "settings/SettingsModel.h"

#include <QSignalSpy>

namespace quillet::test {
namespace {

const QString kShowReminders = QString(prefs::showReminders);

class SettingsRemindersTest : public AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        folder.writeTodo(lists, IcsTodo{"late", "Call the bank", berlin(2026, 3, 6, 9)});
        folder.writeTodo(lists, IcsTodo{"plants", "Water the plants", berlin(2026, 3, 12), true});
        makeModel();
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

};

TEST_F(SettingsRemindersTest, TheSwitchDropsAndBringsBackTheRemindersAtOnce) {
    const QStringList shown = reminderTitles();
    ASSERT_EQ(shown.size(), 3);
    SettingsModel settings(SettingsModel::Services{defaults, nullptr, &model->store().reminders()});
    EXPECT_TRUE(settings.switches().value(kShowReminders).toBool());
    QSignalSpy agenda(model.get(), &AppModel::agendaChanged);

    EXPECT_TRUE(settings.setSwitch(kShowReminders, false));
    EXPECT_FALSE(model->store().reminders().isEnabled());
    EXPECT_TRUE(reminderTitles().isEmpty()) << "the agenda drops them while the program runs";
    EXPECT_GE(agenda.count(), 1) << "and tells its views";
    EXPECT_EQ(events(), 1) << "the events stay";
    EXPECT_EQ(defaults.boolValue(kShowReminders), false) << "kept for the next launch";
    EXPECT_FALSE(settings.switches().value(kShowReminders).toBool());

    EXPECT_TRUE(settings.setSwitch(kShowReminders, true));
    EXPECT_TRUE(model->store().reminders().isEnabled());
    EXPECT_TRUE(waitFor([&] { return reminderTitles().size() == 3; })) << reminderTitles().join(", ").toStdString();
    EXPECT_EQ(reminderTitles(), shown);
    EXPECT_EQ(defaults.boolValue(kShowReminders), true);
    EXPECT_TRUE(settings.switches().value(kShowReminders).toBool());
}

TEST_F(SettingsRemindersTest, ThePageFollowsTheStoresSwitch) {
    SettingsModel settings(SettingsModel::Services{defaults, nullptr, &model->store().reminders()});
    QSignalSpy switches(&settings, &SettingsModel::switchesChanged);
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
