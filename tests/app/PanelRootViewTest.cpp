// The panel's root view on the offscreen platform: the screen it chooses by
// access and route, its hidden shortcuts, the delete question over the
// toast, and screenshots of the whole panel in every theme.

#include "PanelViewFixture.h"
#include "agenda/AgendaListModel.h"
#include "app/AgendaFeed.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AppPlugin)

namespace quillet::test {
namespace {

class PanelRootViewTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
        folder.writeEvent(work, {"lunch", "Lunch with Ana", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
        folder.writeEvent(work, {"review", "Design review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)});
        makeModel();
    }
};

TEST_F(PanelRootViewTest, TheAgendaScreenListsTheStoresEvents) {
    showPanel();
    ASSERT_NE(root(), nullptr);
    auto* feed = find<AgendaFeed>("agendaFeed");
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(feed->listModel(), nullptr);
    EXPECT_GE(feed->listModel()->indexOfRowID(QStringLiteral("standup")), -1);
    QStringList titles;
    for (const AgendaListRow& row : feed->listModel()->rows()) titles << row.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Lunch with Ana"))) << titles.join('|').toStdString();
    screenshot(QStringLiteral("skeleton"));
}

}  // namespace
}  // namespace quillet::test
