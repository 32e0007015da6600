// The agenda list's view on the offscreen platform: its rows on a fixture
// day, updates that keep delegates and the scroll position, and screenshots
// under /tmp/agenda-shots/.

#include "AgendaRowFixtures.h"
#include "agenda/AgendaListModel.h"
#include "agenda/AgendaScrollCoordinator.h"
#include "kit/QuickViewFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)

namespace quillet {
namespace {

using namespace quillet::test;

const QByteArray kScene = R"(
import QtQuick
import QtQuick.Window
import Quillet.Agenda

Window {
    property QtObject rows
    property QtObject scroller
    property int sceneHeight: 460
    width: 340
    height: sceneHeight
    color: "#f3f3f5"
    palette.window: "#f3f3f5"
    palette.windowText: "#000000"

    AgendaListView {
        objectName: "agendaList"
        anchors.fill: parent
        listModel: rows
        coordinator: scroller
    }
}
)";

AgendaEvent withID(AgendaEvent event, const QString& id) {
    event.id = id;
    return event;
}

QList<AgendaDay> fixtureDays() {
    AgendaDay today;
    today.date = dayStart(2026, 3, 5);
    today.allDay = {withID(allDayEvent("Conference", {2026, 3, 4}, 3), "e-conference")};
    AgendaEvent standup = withID(timedEvent("Standup", wall(2026, 3, 5, 9, 30), 15), "e-standup");
    standup.meetingLink = zoomLink();
    AgendaEvent html = withID(timedEvent("<b>Not bold</b>", wall(2026, 3, 5, 14, 0), 60), "e-html");
    html.location = QStringLiteral("Room <i>4</i>");
    today.timed = {withID(timedEvent("Breakfast", wall(2026, 3, 5, 8, 0), 30), "e-breakfast"), standup, html};
    today.reminders = {reminder("Pay rent", wall(2026, 3, 2, 0, 0), false), reminder("Call mum", wall(2026, 3, 5, 11, 0), true),
                       reminder("Buy milk", dayStart(2026, 3, 5), false)};
    today.overdueCount = 1;
    AgendaDay tomorrow;
    tomorrow.date = dayStart(2026, 3, 6);
    tomorrow.timed = {withID(timedEvent("Review", wall(2026, 3, 6, 15, 0), 30), "e-review")};
    AgendaDay saturday;
    saturday.date = dayStart(2026, 3, 7);
    return {today, tomorrow, saturday};
}

class AgendaListViewTest : public QuickViewTest {
protected:
    AgendaListViewTest() : rows(rowCalendar()) { rows.update(fixtureDays(), kNow, kNow); }

    // Shows `qml` once it compiles (the fixture cannot report the errors of a
    // scene that does not).
    QQuickWindow* showScene(const QByteArray& qml, const QVariantMap& initial) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl::fromLocalFile(privateRoot() + QStringLiteral("/ViewTest.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        return component.isReady() ? show(qml, initial) : nullptr;
    }

    QImage shot(const QString& name) {
        const QString dir = QStringLiteral("/tmp/agenda-shots");
        QDir().mkpath(dir);
        const QImage image = grab();
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    const QDateTime kNow = wall(2026, 3, 5, 9, 20);
    AgendaListModel rows;
};

TEST_F(AgendaListViewTest, ShowsTheDaysRows) {
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    for (const char* name : {"agendaRow-e-conference", "agendaRow-overdue-reminders", "agendaRow-e-breakfast",
                             "agendaRow-now", "agendaRow-e-standup", "agendaRow-e-html"}) {
        EXPECT_TRUE(find(name)) << name;
    }
    // The now line stands between the breakfast that is over and the standup.
    EXPECT_LT(find("agendaRow-e-breakfast")->y(), find("agendaRow-now")->y());
    EXPECT_LT(find("agendaRow-now")->y(), find("agendaRow-e-standup")->y());
    shot(QStringLiteral("agenda-list"));
}

TEST_F(AgendaListViewTest, UpdatesKeepDelegatesAndScrollPosition) {
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    auto* list = find("agendaList");
    list->setProperty("contentY", 60);
    settle();
    QQuickItem* standup = find("agendaRow-e-standup");
    ASSERT_TRUE(standup);

    QList<AgendaDay> days = fixtureDays();
    days[0].timed[2].title = QStringLiteral("Planning");
    rows.update(days, wall(2026, 3, 5, 9, 21), wall(2026, 3, 5, 9, 21));
    settle();
    EXPECT_EQ(list->property("contentY").toDouble(), 60);
    EXPECT_EQ(find("agendaRow-e-standup"), standup);
    shot(QStringLiteral("agenda-list-scrolled"));
}

TEST_F(AgendaListViewTest, ExecutesTheCoordinatorsScrolls) {
    AgendaScrollCoordinator scroller(rowCalendar());
    QList<QDateTime> reported;
    QObject::connect(&scroller, &AgendaScrollCoordinator::didScroll,
                     [&](const QDateTime& day) { reported.append(day); });
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)},
                              {"scroller", QVariant::fromValue<QObject*>(&scroller)},
                              {"sceneHeight", 200}}));
    settle();
    auto* list = find("agendaList");
    ASSERT_FALSE(scroller.layout().sections.isEmpty());
    EXPECT_FALSE(scroller.reduceMotion());
    MotionSingleton::instance()->setReducedMotion(true);
    EXPECT_TRUE(scroller.reduceMotion());  // follows the kit's setting
    MotionSingleton::instance()->setReducedMotion(false);

    // The highlighted review, far below, is brought up to the bottom edge.
    scroller.highlightChanged(QStringLiteral("e-review"));
    advance(600);
    QQuickItem* review = find("agendaRow-e-review");
    ASSERT_TRUE(review);
    const double contentY = list->property("contentY").toDouble();
    EXPECT_NEAR(contentY, review->y() + review->height() - 200, 0.5);
    shot(QStringLiteral("agenda-list-highlight"));

    // The user's scrolling is reported with the earliest visible day.
    list->setProperty("contentY", 0);
    settle();
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), dayStart(2026, 3, 5));

    // A jump to a day puts its header at the top.
    scroller.scrollRequestChanged(AgendaScrollRequest{QUuid::createUuid(), wall(2026, 3, 6, 12, 0), false});
    settle();
    QQuickItem* header = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, header),
                              Q_ARG(int, rows.indexOfDay(dayStart(2026, 3, 6))));
    ASSERT_TRUE(header);
    EXPECT_EQ(list->property("contentY").toDouble(), header->y());
    EXPECT_FALSE(scroller.isProgrammaticScroll());
}

TEST_F(AgendaListViewTest, JumpsToADayFarOutsideTheLaidOutRows) {
    QList<AgendaDay> days;
    for (int d = 1; d <= 31; ++d) {
        AgendaDay day;
        day.date = dayStart(2026, 3, d);
        for (int h = 9; h < 13; ++h)
            day.timed.append(withID(timedEvent(QStringLiteral("Item %1-%2").arg(d).arg(h), wall(2026, 3, d, h, 0), 30),
                                    QStringLiteral("e-%1-%2").arg(d).arg(h)));
        days.append(day);
    }
    rows.update(days, wall(2026, 3, 1, 8, 0), wall(2026, 3, 1, 8, 0));
    AgendaScrollCoordinator scroller(rowCalendar());
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)},
                              {"scroller", QVariant::fromValue<QObject*>(&scroller)},
                              {"sceneHeight", 200}}));
    settle();
    ASSERT_FALSE(find("agendaRow-e-28-9"));  // not laid out yet

    scroller.scrollRequestChanged(AgendaScrollRequest{QUuid::createUuid(), wall(2026, 3, 28, 12, 0), false});
    settle();
    settle();
    QQuickItem* first = find("agendaRow-e-28-9");
    ASSERT_TRUE(first);
    auto* list = find("agendaList");
    const double top = list->property("contentY").toDouble();
    EXPECT_LE(top, first->y());
    EXPECT_GT(top, first->y() - 60);  // the header just above the first row
    EXPECT_FALSE(scroller.isProgrammaticScroll());
    shot(QStringLiteral("agenda-list-far-jump"));
}

}  // namespace
}  // namespace quillet
