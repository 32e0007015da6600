// The quick-entry field in the running panel: the real app model, quick-entry
// model and store folder behind the panel window, driven by the keyboard
// alone; and the host that forwards the field's keys to the app model.

#include "app/model/AppQuickEntryHost.h"
#include "app/model/RealQuickEntry.h"
#include "app/panel/PanelViewFixture.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins need these references: without them the linker can drop a plugin, and the
// panel's imports then fail at run time.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

class AppQuickEntryTest : public PanelViewTest {
protected:
    // Members of this class are destroyed before those of the base, so a model left to the base
    // would outlive `real`, whose factory serves it. The panel goes first because it shows the
    // model.
    void TearDown() override {
        panel.reset();
        model.reset();
        PanelViewTest::TearDown();
    }

    // The app model with the real quick-entry model behind its port.
    AppModel& makeRealModel() {
        makeModel(real.factory());
        // Read only after makeModel, which uses the factory; until then there is no quick-entry
        // model to point to.
        entry = real.entry;
        model->setDismissPanel([this] { ++dismissed; });
        return *model;
    }

    // Sends one key click per character to the window, which passes it to the focused item. The
    // text must stay within Latin-1, since toLatin1 turns other characters into 0.
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(panel.get(), c.toLatin1());
        settle();
    }

    RealQuickEntry real{time, defaults};
    QuickEntryModel* entry = nullptr;
    // Counts dismissal requests. The callback closes nothing, so a test can go on using the panel
    // afterwards.
    int dismissed = 0;
};

TEST_F(AppQuickEntryTest, TypingLunchFriOnePmAndReturnAddItInTheRunningPanel) {
    makeRealModel();
    showPanel();
    QQuickItem* field = find("entryField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus()) << "the field has the keyboard when the panel opens";
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D"));

    type(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_EQ(entry->text(), QStringLiteral("Lunch Fri 1pm"));
    advance(400);
    EXPECT_TRUE(shows("draftPreview"));
    screenshot(QStringLiteral("quick-entry-draft"));

    QTest::keyClick(panel.get(), Qt::Key_Return);
    // Adding completes through work on the test's clock, so each poll runs what is due there
    // before it looks for the confirmation.
    ASSERT_TRUE(waitFor([&] {
        time.runDue();
        return entry->confirmation().has_value();
    }));
    // A copy, so the checks below do not depend on the confirmation staying set in the model.
    const QuickEntryModel::Confirmation added = *entry->confirmation();
    EXPECT_EQ(added.title, QStringLiteral("Lunch"));
    // Reads through a store opened on the folder, not through the app model, so the event must
    // really have been written.
    const std::optional<store::StoreEvent> onDisk = folder.open(false)->event(added.eventIdentifier);
    ASSERT_TRUE(onDisk) << "written to the store folder";
    // The fixture's day is Tuesday 10 March 2026, so "Fri" is the 13th and "1pm" is 13:00.
    EXPECT_EQ(onDisk->start(), berlin(2026, 3, 13, 13));
    EXPECT_EQ(entry->text(), QString());
    EXPECT_EQ(model->highlightedEventID(), added.agendaEventID) << "the agenda reveals the new event";
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 13));
    settleStore();
    advance(500);
    EXPECT_FALSE(shows("draftPreview"));
    screenshot(QStringLiteral("quick-entry-added"));

    // Escape: the highlight goes first, then the panel closes.
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_EQ(model->highlightedEventID(), std::nullopt);
    EXPECT_EQ(dismissed, 0);
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(AppQuickEntryTest, TheHostForwardsToTheAppModel) {
    AppModel& app = makeRealModel();
    AppQuickEntryHost host;
    EXPECT_EQ(host.quickEntry(), nullptr);
    // Connected before the model is set, so the count of 1 below covers exactly that change.
    QSignalSpy modelChanged(&host, &QuickEntryHost::quickEntryChanged);
    host.setAppModelObject(&app);
    EXPECT_EQ(host.quickEntry(), entry);
    EXPECT_EQ(host.property("quickEntry").value<QObject*>(), entry);
    EXPECT_EQ(modelChanged.count(), 1);

    QSignalSpy focus(&host, &QuickEntryHost::focusRequestChanged);
    app.requestFocus();
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(host.focusRequest(), app.focusRequest());

    AgendaEvent event;
    event.setId(QStringLiteral("occurrence"));
    event.mutableDetails().title = QStringLiteral("Standup");
    // Asking to delete an event also highlights it, which is why both checks below hold after one
    // call.
    app.requestDeletion(AppModel::PendingDeletion::event(event));
    EXPECT_TRUE(host.hasPendingDeletion());
    EXPECT_TRUE(host.hasHighlight());
    host.withdrawDeletion();
    EXPECT_FALSE(host.hasPendingDeletion());
    EXPECT_EQ(app.highlightedEventID(), QStringLiteral("occurrence")) << "only the question goes";
    host.clearHighlight();
    EXPECT_FALSE(host.hasHighlight());

    host.dismissPanel();
    EXPECT_EQ(dismissed, 1);

    QuickEntryModel::Confirmation confirmation;
    confirmation.title = QStringLiteral("Lunch");
    // Revealing selects the day without the time: 20 March 13:00 becomes 20 March. The highlight
    // comes from agendaEventID.
    confirmation.start = berlin(2026, 3, 20, 13);
    confirmation.agendaEventID = QStringLiteral("lunch-occurrence");
    host.reveal(confirmation);
    EXPECT_EQ(app.selectedDate(), berlin(2026, 3, 20));
    EXPECT_EQ(app.highlightedEventID(), QStringLiteral("lunch-occurrence"));

    // An object of another type counts as no app model. The host then lets go of the earlier one,
    // so its dismissPanel reaches nobody and the count stays at 1.
    QObject notAModel;
    host.setAppModelObject(&notAModel);
    EXPECT_EQ(host.appModel(), nullptr);
    EXPECT_EQ(host.quickEntry(), nullptr);
    host.dismissPanel();
    EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace quillet::test
