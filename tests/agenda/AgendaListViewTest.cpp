// The agenda list's view on the offscreen platform: its rows on a fixture
// day, updates that keep delegates and the scroll position, and screenshots
// under /tmp/agenda-shots/.

#include "AgendaRowFixtures.h"
#include "agenda/AgendaListModel.h"
#include "agenda/AgendaScrollCoordinator.h"
#include "agenda/TimeColumn.h"
#include "kit/QuickViewFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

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

// The list with stand-in row actions that record what the rows ask of
// them, in a light or dark palette.
const QByteArray kActionScene = R"(
import QtQuick
import QtQuick.Window
import Quillet.Agenda

Window {
    id: window
    property QtObject rows
    property bool dark: false
    property bool contrast: false
    width: 340
    height: 560
    color: dark ? "#1e1e20" : "#f3f3f5"
    palette.window: color
    palette.windowText: dark ? "#ffffff" : "#000000"
    palette.highlight: "#0a84ff"

    QtObject {
        id: fakeActions
        objectName: "fakeActions"
        property string highlightedID
        property var highlightedDay
        property var calls: []
        function record(call) { calls = calls.concat([call]) }
        function tap(id) { record("tap " + id) }
        function open(id) { record("open " + id) }
        function toggleCompletion(id) { record("toggleCompletion " + id) }
        function toggleOverdueReminders() { record("toggleOverdueReminders") }
        function join(id) { record("join " + id) }
        function dragText(id) { return "text of " + id }
        function menuEntries(id) {
            return [{ kind: "item", action: "editEvent", title: "Edit Event", enabled: true, destructive: false },
                    { kind: "divider" },
                    { kind: "item", action: "deleteEvent", title: "Delete Event", enabled: true, destructive: true }]
        }
        function trigger(id, action, argument) { record("trigger " + id + " " + action) }
    }

    AgendaListView {
        objectName: "agendaList"
        anchors.fill: parent
        listModel: window.rows
        actions: fakeActions
        increasedContrast: window.contrast
    }
}
)";

AgendaEvent withID(AgendaEvent event, const QString& id) {
    event.setId(id);
    return event;
}

QList<AgendaDay> fixtureDays() {
    AgendaDay today;
    today.date = dayStart(2026, 3, 5);
    today.setAllDay({withID(allDayEvent("Conference", {2026, 3, 4}, 3), "e-conference")});
    AgendaEvent standup = withID(timedEvent("Standup", wall(2026, 3, 5, 9, 30), 15), "e-standup");
    standup.mutableDetails().meetingLink = zoomLink();
    AgendaEvent html = withID(timedEvent("<b>Not bold</b>", wall(2026, 3, 5, 14, 0), 60), "e-html");
    html.mutableDetails().location = QStringLiteral("Room <i>4</i>");
    today.setTimed({withID(timedEvent("Breakfast", wall(2026, 3, 5, 8, 0), 30), "e-breakfast"), standup, html});
    today.reminders = {reminder("Pay rent", wall(2026, 3, 2, 0, 0), false), reminder("Call mum", wall(2026, 3, 5, 11, 0), true),
                       reminder("Buy milk", dayStart(2026, 3, 5), false)};
    today.overdueCount = 1;
    AgendaDay tomorrow;
    tomorrow.date = dayStart(2026, 3, 6);
    tomorrow.setTimed({withID(timedEvent("Review", wall(2026, 3, 6, 15, 0), 30), "e-review")});
    AgendaDay saturday;
    saturday.date = dayStart(2026, 3, 7);
    return {today, tomorrow, saturday};
}

// Every day of March 2026 with four timed rows, "e-<day>-<hour>" from 9 to 12.
QList<AgendaDay> marchOfFourRowDays() {
    QList<AgendaDay> days;
    for (int d = 1; d <= 31; ++d) {
        AgendaDay day;
        day.date = dayStart(2026, 3, d);
        for (int h = 9; h < 13; ++h)
            day.events.append(withID(timedEvent(QStringLiteral("Item %1-%2").arg(d).arg(h), wall(2026, 3, d, h, 0), 30),
                                    QStringLiteral("e-%1-%2").arg(d).arg(h)));
        days.append(day);
    }
    return days;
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

    // The rows' children of the delegate `row`, by name.
    QQuickItem* part(const char* row, const char* name) const {
        QQuickItem* delegate = find(row);
        return delegate ? findItem(delegate, QString::fromLatin1(name)) : nullptr;
    }
    QStringList calls() const {
        QVariant calls = value("fakeActions", "calls");
        if (calls.metaType() == QMetaType::fromType<QJSValue>()) calls = calls.value<QJSValue>().toVariant();
        return calls.toStringList();
    }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    const QDateTime kNow = wall(2026, 3, 5, 9, 20);
    AgendaListModel rows;
};

TEST_F(AgendaListViewTest, EachRowKindDrawsItsParts) {
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    // The all-day row names its day of three; the join button is prominent
    // ten minutes before the standup; the past breakfast is dimmed.
    EXPECT_EQ(part("agendaRow-e-conference", "allDaySpan")->property("text"), "day 2/3");
    QQuickItem* join = part("agendaRow-e-standup", "joinButton");
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->isVisible());
    EXPECT_TRUE(join->property("prominent").toBool());
    EXPECT_EQ(join->property("help"), "Join Zoom");
    EXPECT_EQ(part("agendaRow-e-standup", "joinTitle")->property("text"), "Join");
    EXPECT_FALSE(part("agendaRow-e-html", "joinButton")->isVisible());
    EXPECT_DOUBLE_EQ(part("agendaRow-e-breakfast", "eventContent")->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(part("agendaRow-e-standup", "eventContent")->opacity(), 1);
    // Texts from the user's data are never read as markup.
    QQuickItem* html = part("agendaRow-e-html", "eventTitle");
    EXPECT_EQ(html->property("text"), "<b>Not bold</b>");
    EXPECT_EQ(html->property("textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_EQ(part("agendaRow-e-html", "eventSubtitle")->property("text"), "Room <i>4</i>");
    // The overdue reminder from Monday says so in red under today.
    QQuickItem* rent = part("agendaRow-list/Pay rent", "reminderSubtitle");
    ASSERT_TRUE(rent);
    EXPECT_TRUE(rent->property("text").toString().startsWith("Due "));
    EXPECT_EQ(rent->property("color").value<QColor>(), QColor("#ff3b30"));
    EXPECT_FALSE(part("agendaRow-list/Pay rent", "reminderTime")->isVisible());
    EXPECT_TRUE(part("agendaRow-list/Call mum", "reminderTime")->isVisible());
    // The open group's chevron points down.
    EXPECT_DOUBLE_EQ(part("agendaRow-overdue-reminders", "overdueChevron")->rotation(), 90);
}

TEST_F(AgendaListViewTest, HoverAndHighlightShareTheBackground) {
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}, {"contrast", true}}));
    QQuickItem* row = find("agendaRow-e-html");
    QQuickItem* hover = part("agendaRow-e-html", "rowHoverFill");
    QQuickItem* highlight = part("agendaRow-e-html", "rowHighlightFill");
    ASSERT_TRUE(hover && highlight);
    QTest::mouseMove(window.get(), centreOf(row));
    advance(60);
    EXPECT_GT(hover->opacity(), 0.05);
    EXPECT_LT(hover->opacity(), 0.45) << "eased in over 0.12 s";
    advance(200);
    EXPECT_NEAR(hover->opacity(), 0.45, 1e-6);
    EXPECT_EQ(part("agendaRow-e-standup", "rowHoverFill")->opacity(), 0);

    find<QObject>("fakeActions")->setProperty("highlightedDay", dayStart(2026, 3, 5));
    find<QObject>("fakeActions")->setProperty("highlightedID", "e-html");
    advance(300);
    EXPECT_NEAR(highlight->opacity(), 1, 1e-6);
    EXPECT_NEAR(hover->opacity(), 0, 1e-6) << "a highlighted row shows no hover fill";
    QQuickItem* outline = part("agendaRow-e-html", "rowHighlightOutline");
    ASSERT_TRUE(outline) << "increased contrast adds the outline";
    EXPECT_NEAR(outline->opacity(), 1, 1e-6);
    EXPECT_EQ(part("agendaRow-e-standup", "rowHighlightFill")->opacity(), 0);
    shot(QStringLiteral("agenda-list-hover-highlight"));
}

TEST_F(AgendaListViewTest, RowsHandTheirClicksDragsAndMenusToTheActions) {
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    QQuickItem* review = find("agendaRow-e-html");
    ASSERT_TRUE(review);
    // A click beside the texts still counts.
    const QPoint beside = review->mapToScene(QPointF(review->width() - 40, review->height() / 2)).toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, beside);
    advance(50);
    EXPECT_EQ(calls(), QStringList{"tap e-html"});
    // The press took the drag's text from the actions.
    QObject* mouse = part("agendaRow-e-html", "rowMouseArea");
    ASSERT_TRUE(mouse);
    QObject* container = mouse->parent();
    EXPECT_EQ(container->property("dragText"), "text of e-html");

    QQuickItem* join = part("agendaRow-e-standup", "joinButton");
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(join));
    QQuickItem* circle = part("agendaRow-list/Call mum", "completionButton");
    // The circle takes clicks a little beyond its frame.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, circle->mapToScene(QPointF(-3, circle->height() / 2)).toPoint());
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(find("agendaRow-overdue-reminders")));
    advance(50);
    EXPECT_EQ(calls(), (QStringList{"tap e-html", "join e-standup", "toggleCompletion list/Call mum",
                                    "toggleOverdueReminders"}));

    QTest::mouseClick(window.get(), Qt::RightButton, {}, beside);
    advance(300);
    QObject* menu = find<QObject>("rowContextMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("opened").toBool());
    QQuickItem* remove = find("menuItem-deleteEvent");
    ASSERT_TRUE(remove);
    shot(QStringLiteral("agenda-list-menu"));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(remove));
    advance(300);
    EXPECT_EQ(calls().last(), "trigger e-html deleteEvent");
    EXPECT_FALSE(menu->property("opened").toBool());
}

// A screen reader finds a way to join in every row whose event has a
// meeting link: the visible button while it shows, else (the meeting has
// ended) an element named "Join" that draws nothing; pressing either joins.
TEST_F(AgendaListViewTest, EveryRowWithAMeetingLinkOffersJoinToAssistiveTechnologies) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    AgendaEvent ended = withID(timedEvent("Early call", wall(2026, 3, 5, 8, 0), 30), "e-ended");
    ended.mutableDetails().meetingLink = zoomLink();
    AgendaEvent upcoming = withID(timedEvent("Standup", wall(2026, 3, 5, 9, 30), 15), "e-upcoming");
    upcoming.mutableDetails().meetingLink = zoomLink();
    AgendaEvent unlinked = withID(timedEvent("Lunch", wall(2026, 3, 5, 12, 0), 60), "e-unlinked");
    day.setTimed({ended, upcoming, unlinked});
    rows.update({day}, kNow, kNow);
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));

    // The buttons of the window's tree inside a row whose name begins with
    // "Join".
    const auto joinElements = [&](const char* row) {
        QQuickItem* delegate = find(row);
        std::vector<QAccessibleInterface*> found;
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* element) {
            for (int i = 0; i < element->childCount(); ++i) {
                QAccessibleInterface* child = element->child(i);
                if (!child) continue;
                auto* item = qobject_cast<QQuickItem*>(child->object());
                bool inRow = false;
                for (QQuickItem* up = item; up && !inRow; up = up->parentItem()) inRow = up == delegate;
                if (inRow && child->role() == QAccessible::Button && !child->state().invisible &&
                    child->text(QAccessible::Name).startsWith(QStringLiteral("Join")))
                    found.push_back(child);
                visit(child);
            }
        };
        if (delegate) visit(QAccessible::queryAccessibleInterface(window.get()));
        return found;
    };
    const struct {
        const char* row;
        QString name;  // none: no way to join
    } cases[] = {
        {"agendaRow-e-ended", QStringLiteral("Join")},
        {"agendaRow-e-upcoming", QStringLiteral("Join Zoom")},
        {"agendaRow-e-unlinked", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::vector<QAccessibleInterface*> elements = joinElements(c.row);
        if (c.name.isEmpty()) {
            EXPECT_TRUE(elements.empty());
            continue;
        }
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements.front()->text(QAccessible::Name), c.name);
        ASSERT_TRUE(elements.front()->actionInterface());
        elements.front()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    advance(50);
    EXPECT_EQ(calls(), (QStringList{"join e-ended", "join e-upcoming"}));
    // The ended meeting's element is not seen.
    QQuickItem* hidden = part("agendaRow-e-ended", "joinAction");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->childItems().isEmpty());
    EXPECT_FALSE(hidden->flags() & QQuickItem::ItemHasContents);
    EXPECT_FALSE(part("agendaRow-e-ended", "joinButton")->isVisible());
}

TEST_F(AgendaListViewTest, ALingeringReminderIsDrawnCompleted) {
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    QQuickItem* disc = part("agendaRow-list/Pay rent", "completionDisc");
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->opacity(), 0);
    // The panel's feed hands the store's completed set to the list model.
    rows.setCompletedIDs({QStringLiteral("list/Pay rent")});
    advance(600);
    EXPECT_NEAR(disc->opacity(), 1, 1e-6);
    // No red once completed, even though it was overdue.
    EXPECT_NE(part("agendaRow-list/Pay rent", "reminderSubtitle")->property("color").value<QColor>(),
              QColor("#ff3b30"));
    shot(QStringLiteral("agenda-list-completed"));
}

// A reminder that leaves fades out before its row goes; one that comes
// fades in. The other rows' delegates stay.
TEST_F(AgendaListViewTest, RemindersFadeInAndOut) {
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    QQuickItem* standup = find("agendaRow-e-standup");
    QList<AgendaDay> days = fixtureDays();
    days[0].reminders.removeAt(2);  // Buy milk
    rows.update(days, kNow, kNow);
    advance(48);
    QQuickItem* milk = find("agendaRow-list/Buy milk");
    ASSERT_TRUE(milk) << "still there while it fades";
    EXPECT_LT(milk->opacity(), 1);
    EXPECT_GT(milk->opacity(), 0);
    advance(1200);
    EXPECT_FALSE(find("agendaRow-list/Buy milk"));
    EXPECT_EQ(find("agendaRow-e-standup"), standup);

    rows.update(fixtureDays(), kNow, kNow);
    advance(48);
    milk = find("agendaRow-list/Buy milk");
    ASSERT_TRUE(milk);
    EXPECT_LT(milk->opacity(), 1);
    advance(1200);
    EXPECT_DOUBLE_EQ(milk->opacity(), 1);
}

// Folding the group turns the chevron with the standard spring, or with the
// short ease-in-out when motion is reduced.
TEST_F(AgendaListViewTest, TheChevronTurnsWithTheToggle) {
    for (const bool reduced : {false, true}) {
        MotionSingleton::instance()->setReducedMotion(reduced);
        rows.update(fixtureDays(), kNow, kNow);
        ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
        QQuickItem* chevron = part("agendaRow-overdue-reminders", "overdueChevron");
        ASSERT_TRUE(chevron);
        EXPECT_DOUBLE_EQ(chevron->rotation(), 90);
        QList<AgendaDay> days = fixtureDays();
        days[0].isOverdueCollapsed = true;
        rows.update(days, kNow, kNow);
        advance(80);
        EXPECT_GT(chevron->rotation(), 0);
        EXPECT_LT(chevron->rotation(), 90);
        advance(reduced ? 100 : 1000);
        EXPECT_DOUBLE_EQ(chevron->rotation(), 0) << (reduced ? "reduced: done after 0.15 s" : "spring");
    }
}

// Long titles take at most two lines in timed rows and one in all-day
// pills and subtitles; the rest is elided.
TEST_F(AgendaListViewTest, LongTextsStayInTheirLines) {
    const QString longTitle = QStringLiteral("Quarterly planning with the whole product team and our friends from "
                                             "the design studio across the river");
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    day.setAllDay({withID(allDayEvent(longTitle, {2026, 3, 5}, 1), "e-long-all-day")});
    AgendaEvent timed = withID(timedEvent(longTitle, wall(2026, 3, 5, 11, 0), 90), "e-long");
    timed.mutableDetails().location = longTitle;
    day.setTimed({timed});
    day.reminders = {reminder(longTitle, wall(2026, 3, 5, 12, 0), true, longTitle)};
    rows.update({day}, kNow, kNow);
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));
    QQuickItem* title = part("agendaRow-e-long", "eventTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("lineCount").toInt(), 2);
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_EQ(part("agendaRow-e-long", "eventSubtitle")->property("lineCount").toInt(), 1);
    EXPECT_EQ(part("agendaRow-e-long-all-day", "allDayTitle")->property("lineCount").toInt(), 1);
    QQuickItem* pill = part("agendaRow-e-long-all-day", "allDayPill");
    EXPECT_LE(pill->mapToScene(QPointF(pill->width(), 0)).x(), 340 - 12 + 0.5) << "the pill stays inside the row";
    EXPECT_EQ(part(("agendaRow-" + reminder(longTitle, {}, false).id).toUtf8().constData(), "reminderTitle")
                  ->property("lineCount").toInt(),
              2);
    shot(QStringLiteral("agenda-list-long-texts"));
}

TEST_F(AgendaListViewTest, ScreenshotsLightAndDark) {
    for (const bool dark : {false, true}) {
        ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}, {"dark", dark}}));
        find<QObject>("fakeActions")->setProperty("highlightedDay", dayStart(2026, 3, 5));
        find<QObject>("fakeActions")->setProperty("highlightedID", "e-standup");
        advance(300);
        // Red follows the scheme.
        EXPECT_EQ(part("agendaRow-now", "nowDot")->property("color").value<QColor>(),
                  QColor(dark ? "#ff453a" : "#ff3b30"));
        shot(dark ? QStringLiteral("agenda-list-dark") : QStringLiteral("agenda-list-light"));
    }
}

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
    days[0].events[days[0].allDayCount + 2].mutableDetails().title = QStringLiteral("Planning");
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
    rows.update(marchOfFourRowDays(), wall(2026, 3, 1, 8, 0), wall(2026, 3, 1, 8, 0));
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

// The view makes the delegates of its cache in the background; one that is
// done becomes a child of the list before the view places it. Such a row,
// still at 0, is not reported: its day would seem to begin at the top, and
// the scroll that keeps a day at the top would jump there.
TEST_F(AgendaListViewTest, ARowTheViewHasNotPlacedYetIsNotReported) {
    rows.update(marchOfFourRowDays(), wall(2026, 3, 1, 8, 0), wall(2026, 3, 1, 8, 0));
    AgendaScrollCoordinator scroller(rowCalendar());
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)},
                              {"scroller", QVariant::fromValue<QObject*>(&scroller)},
                              {"sceneHeight", 200}}));
    settle();
    scroller.scrollRequestChanged(AgendaScrollRequest{QUuid::createUuid(), wall(2026, 3, 20, 12, 0), false});
    settle();
    settle();
    auto* list = find("agendaList");
    const double top = list->property("contentY").toDouble();
    ASSERT_GT(top, 1000);
    const auto sectionTop = [&](const QDateTime& day) -> std::optional<double> {
        for (const AgendaScrollLayout::Section& section : scroller.layout().sections)
            if (section.day == day) return section.top;
        return std::nullopt;
    };
    const std::optional<double> twentieth = sectionTop(dayStart(2026, 3, 20));
    ASSERT_TRUE(twentieth);
    EXPECT_NEAR(*twentieth, top, 0.5);

    // A delegate of the 20th's second row, done but not yet placed.
    const int index = rows.indexOfDay(dayStart(2026, 3, 20)) + 2;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Item {
    property int index
    property int kind: 5
    property var day
    property string rowID: "e-20-10"
    width: 340
    height: 42
})", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{"index", index}, {"day", dayStart(2026, 3, 20)}}));
    auto* stray = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(stray) << component.errorString().toStdString();
    stray->setParentItem(list->property("contentItem").value<QQuickItem*>());
    QMetaObject::invokeMethod(list, "reportItems");
    settle();
    EXPECT_NEAR(*sectionTop(dayStart(2026, 3, 20)), top, 0.5);
    EXPECT_EQ(list->property("contentY").toDouble(), top) << "the list stays on the 20th";
    stray->setParentItem(nullptr);
}

// Days of unequal height (empty ones, all-day rows, untimed reminders, up to
// six timed rows): the list cannot know where a far day lies before it lays
// it out. A jump there, forwards and back, puts exactly that day's header at
// the top, and it stays there while the rows around it are laid out; the
// user's scrolling is not reported for it.
TEST_F(AgendaListViewTest, AJumpPutsTheFarDaysHeaderExactlyAtTheTop) {
    QList<AgendaDay> days;
    for (int d = 1; d <= 31; ++d) {
        AgendaDay day;
        day.date = dayStart(2026, 3, d);
        if (d % 4 == 0) {
            days.append(day);  // "No events"
            continue;
        }
        if (d % 3 == 0) day.setAllDay({withID(allDayEvent(QStringLiteral("Trip %1").arg(d), {2026, 3, d}, 1),
                                             QStringLiteral("a-%1").arg(d))});
        if (d % 5 == 0) day.reminders = {reminder(QStringLiteral("Task %1").arg(d), day.date, false)};
        for (int h = 0; h < d % 7; ++h)
            day.events.append(withID(timedEvent(QStringLiteral("Item %1-%2").arg(d).arg(h), wall(2026, 3, d, 8 + h, 0), 30),
                                    QStringLiteral("e-%1-%2").arg(d).arg(h)));
        days.append(day);
    }
    rows.update(days, wall(2026, 3, 1, 7, 0), wall(2026, 3, 1, 7, 0));
    AgendaScrollCoordinator scroller(rowCalendar());
    QStringList reported;
    QObject::connect(&scroller, &AgendaScrollCoordinator::didScroll,
                     [&](const QDateTime& day) { reported.append(day.toString(Qt::ISODate)); });
    ASSERT_TRUE(showScene(kScene, {{"rows", QVariant::fromValue<QObject*>(&rows)},
                              {"scroller", QVariant::fromValue<QObject*>(&scroller)}}));
    settle();
    auto* list = find("agendaList");
    ASSERT_TRUE(list);
    reported.clear();

    // The item at the list's top edge, and the content position.
    const auto topItem = [&] {
        const double y = list->property("contentY").toDouble();
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, y + 0.5));
        return item;
    };
    // An animated request to a day that is not laid out jumps as well.
    const auto jumpTo = [&](int d, bool animated) {
        scroller.scrollRequestChanged(AgendaScrollRequest{QUuid::createUuid(), wall(2026, 3, d, 12, 0), animated});
        settle();
        advance(300);
        settle();
    };

    for (int d : {24, 27, 3, 18, 2, 26}) {
        SCOPED_TRACE(d);
        jumpTo(d, d % 2 == 0);
        QQuickItem* header = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, header),
                                  Q_ARG(int, rows.indexOfDay(dayStart(2026, 3, d))));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->objectName(), "agendaRow-header");
        EXPECT_EQ(topItem(), header) << "top: " << (topItem() ? topItem()->property("day").toDateTime().toString().toStdString() : "none");
        EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), header->y());
        EXPECT_FALSE(scroller.isProgrammaticScroll());
        if (d == 27) shot(QStringLiteral("agenda-list-jump-27"));
    }
    EXPECT_EQ(reported, QStringList{});

    // The last day cannot come to the top: the list stops at its end, with
    // earlier days above. That is no scroll of the user's to an earlier day.
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        jumpTo(12, false);
        jumpTo(31, animated);
        QQuickItem* last = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                  Q_ARG(int, rows.indexOfDay(dayStart(2026, 3, 31))));
        ASSERT_TRUE(last);
        EXPECT_GT(last->y(), list->property("contentY").toDouble());
        EXPECT_EQ(reported, QStringList{});
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Every start time is drawn whole at 12 and every end at 11, in one column
// as wide as the locale's widest time needs (at least 47): "12:00 PM" and
// "10:30 PM" are as large as "9:05 AM", and the colour bars, the all-day
// pills and the reminders' circles line up along it.
TEST_F(AgendaListViewTest, TheTimeColumnFitsEveryTimeAtItsOwnSize) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    day.setAllDay({withID(allDayEvent("Offsite", {2026, 3, 5}, 1), "e-offsite")});
    day.setTimed({withID(timedEvent("Early", wall(2026, 3, 5, 9, 5), 25), "e-early"),
                 withID(timedEvent("Lunch", wall(2026, 3, 5, 12, 0), 45), "e-lunch"),
                 withID(timedEvent("Late call", wall(2026, 3, 5, 22, 30), 88), "e-late")});
    day.reminders = {reminder("Water plants", wall(2026, 3, 5, 12, 0), true)};
    rows.update({day}, kNow, kNow);
    ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&rows)}}));

    const qreal column = rows.timeColumnWidth();
    EXPECT_EQ(column, TimeColumn::width(rowCalendar()));
    for (const char* id : {"agendaRow-e-early", "agendaRow-e-lunch", "agendaRow-e-late"}) {
        SCOPED_TRACE(id);
        for (const auto& [name, font] : {std::pair("eventStart", TimeColumn::startFont()),
                                         std::pair("eventEnd", TimeColumn::endFont())}) {
            QQuickItem* time = part(id, name);
            ASSERT_TRUE(time) << name;
            const QString text = time->property("text").toString();
            EXPECT_EQ(time->width(), column) << name;
            // Laid out at its own size, and inside the column.
            EXPECT_EQ(time->property("font").value<QFont>().pixelSize(), font.pixelSize()) << name;
            EXPECT_NEAR(time->property("contentWidth").toReal(), TimeColumn::textWidth(text, font), 0.5)
                << name << " " << text.toStdString();
            EXPECT_LE(time->property("contentWidth").toReal(), column) << name << " " << text.toStdString();
        }
        EXPECT_DOUBLE_EQ(part(id, "eventColorBar")->x(), column + 5 + (14 - 3) / 2.0);
    }
    // The now line's dot sits on the colour bars.
    QQuickItem* bar = part("agendaRow-e-lunch", "eventColorBar");
    QQuickItem* dot = part("agendaRow-now", "nowDot");
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->mapToScene(QPointF(dot->width() / 2, 0)).x(), bar->mapToScene(QPointF(bar->width() / 2, 0)).x());
    EXPECT_EQ(part("agendaRow-e-lunch", "eventStart")->property("text"), QStringLiteral("12:00\u202FPM"));
    EXPECT_EQ(part("agendaRow-e-late", "eventEnd")->property("text"), QStringLiteral("11:58\u202FPM"));
    EXPECT_EQ(part("agendaRow-e-offsite", "allDaySpan")->width(), column);
    EXPECT_DOUBLE_EQ(part("agendaRow-e-offsite", "allDayPill")->x(), column + 10.5);
    const QByteArray plants = ("agendaRow-" + reminder("Water plants", {}, false).id).toUtf8();
    QQuickItem* reminderTime = part(plants.constData(), "reminderTime");
    ASSERT_TRUE(reminderTime);
    EXPECT_EQ(reminderTime->width(), column);
    EXPECT_NEAR(reminderTime->property("contentWidth").toReal(),
                TimeColumn::textWidth(reminderTime->property("text").toString(), TimeColumn::startFont()), 0.5);
    EXPECT_DOUBLE_EQ(part(plants.constData(), "completionButton")->x(), column + 5);
    shot(QStringLiteral("agenda-time-column"));
}

// In a font whose "1" is narrower than its "0" (GNOME's Cantarell) the
// times still line up: their digits stand in cells of one width, and the
// column is measured with them.
TEST_F(AgendaListViewTest, TimesLineUpInAFontWithNarrowOnes) {
    const QFont before = QGuiApplication::font();
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(before); });
    QGuiApplication::setFont(QFont(QStringLiteral("Cantarell")));
    ASSERT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Cantarell")) << "install fonts-cantarell";

    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    day.setTimed({withID(timedEvent("Planning", wall(2026, 3, 5, 10, 0), 30), "e-ten"),
                 withID(timedEvent("Sync", wall(2026, 3, 5, 11, 11), 30), "e-eleven"),
                 withID(timedEvent("Review", wall(2026, 3, 5, 11, 28), 30), "e-late")});
    day.reminders = {reminder("Call back", wall(2026, 3, 5, 11, 11), true)};
    AgendaListModel cantarell(rowCalendar());
    cantarell.update({day}, kNow, kNow);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(showScene(kActionScene, {{"rows", QVariant::fromValue<QObject*>(&cantarell)}, {"dark", dark}}));
        const qreal column = cantarell.timeColumnWidth();
        EXPECT_EQ(column, TimeColumn::width(rowCalendar()));
        const auto widthOf = [&](const char* row, const char* name) {
            QQuickItem* time = part(row, name);
            EXPECT_TRUE(time) << row << " " << name;
            return time ? time->property("contentWidth").toReal() : -1;
        };
        // "10:00 AM", "11:11 AM" and "11:28 AM" take one width, and so do
        // their ends; each ends at the column's edge.
        for (const char* name : {"eventStart", "eventEnd"}) {
            SCOPED_TRACE(name);
            const qreal ten = widthOf("agendaRow-e-ten", name);
            EXPECT_DOUBLE_EQ(widthOf("agendaRow-e-eleven", name), ten);
            EXPECT_DOUBLE_EQ(widthOf("agendaRow-e-late", name), ten);
            EXPECT_LE(ten, column);
            EXPECT_EQ(part("agendaRow-e-eleven", name)->width(), column);
        }
        const QByteArray call = ("agendaRow-" + reminder("Call back", {}, false).id).toUtf8();
        EXPECT_DOUBLE_EQ(widthOf(call.constData(), "reminderTime"), widthOf("agendaRow-e-eleven", "eventStart"));
        shot(dark ? QStringLiteral("agenda-tabular-times-dark") : QStringLiteral("agenda-tabular-times-light"));
    }
}

}  // namespace
}  // namespace quillet
