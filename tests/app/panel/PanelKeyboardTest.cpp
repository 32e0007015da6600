// The panel as the keyboard and the pointer move through it: the month grid
// and the agenda stay together (the grid selects the highlighted row's day,
// a day scrolled to keeps its header at the list's top edge), the control
// that holds the keyboard focus shows a ring and is scrolled into view, and
// context menus fit inside the panel's rounded outline.

#include "agenda/MonthGrid.h"
#include "app/panel/PanelViewFixture.h"
#include "kit/MenuPlacement.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

class PanelKeyboardTest : public PanelViewTest {
protected:
    // Tuesday 10 March 2026, 10:00 in Berlin. Events on most days from
    // January to April, one to four a day, so that rows of unknown height
    // lie between far days.
    void writeBusyMonths() {
        int n = 0;
        for (int month = 1; month <= 4; ++month)
            for (int day = 1; day <= 28; ++day) {
                if (day % 4 == 1) continue;
                for (int h = 0; h < (day * 7 + month) % 4 + 1; ++h) {
                    const QString uid = QStringLiteral("e%1").arg(++n);
                    folder.writeEvent(work, {uid, QStringLiteral("Event %1/%2 %3").arg(month).arg(day).arg(h),
                                             berlin(2026, month, day, 8 + 2 * h), berlin(2026, month, day, 9 + 2 * h)});
                }
            }
    }

    QQuickItem* list() const { return find("agendaList"); }
    double contentY() const { return list()->property("contentY").toDouble(); }
    // The laid-out delegate of `day`'s header, or of the row `rowID` in it.
    QQuickItem* delegate(const QDateTime& day, const QString& rowID = {}) const {
        for (QQuickItem* child : list()->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (!child->isVisible() || child->property("day").toDateTime() != day) continue;
            const bool isHeader = child->property("kind").toInt() == 0;
            if (rowID.isEmpty() ? isHeader : (!isHeader && child->property("rowID").toString() == rowID)) return child;
        }
        return nullptr;
    }
    // Where `day`'s header stands below the list's top edge; none when it is
    // not laid out.
    std::optional<double> headerOffset(const QDateTime& day) const {
        QQuickItem* header = delegate(day);
        if (!header) return std::nullopt;
        return header->y() - contentY();
    }
    // The delegate's span lies within the list's visible part.
    bool inView(QQuickItem* item) const {
        return item && item->y() >= contentY() - 0.5 && item->y() + item->height() <= contentY() + list()->height() + 0.5;
    }
    QString idOfEvent(const QString& title, const QDateTime& day) const {
        for (const AgendaDay& d : model->agendaDays())
            if (d.date == day)
                for (const AgendaItem& item : d.items())
                    if (item.event() && item.event()->title() == title) return item.id();
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }
    // What the month grid does when a day is clicked.
    void pick(const QDateTime& day) {
        auto* grid = qobject_cast<MonthGrid*>(find("monthGrid")->property("grid").value<QObject*>());
        ASSERT_TRUE(grid);
        grid->select(day);
        advance(50);
        advance(1200);
    }
    // Today's overdue group and, below the list's edge, a meeting to join.
    void writeTodayWithAMeetingBelow() {
        for (int i = 0; i < 3; ++i)
            folder.writeTodo(lists, IcsTodo{QStringLiteral("late%1").arg(i), QStringLiteral("Overdue %1").arg(i + 1),
                                            berlin(2026, 3, 6 + i, 9)});
        for (int h = 11; h < 17; ++h)
            folder.writeEvent(work, {QStringLiteral("busy%1").arg(h), QStringLiteral("Busy %1").arg(h),
                                     berlin(2026, 3, 10, h), berlin(2026, 3, 10, h, 45)});
        folder.writeEvent(work, {"sync", "Design sync", berlin(2026, 3, 10, 17), berlin(2026, 3, 10, 17, 30), false,
                                 QStringLiteral("URL:https://meet.google.com/abc-defg-hij\r\n")});
    }
    static QQuickItem* ringOf(QQuickItem* control) {
        if (!control) return nullptr;
        for (QQuickItem* child : control->childItems())
            if (child->objectName() == QLatin1String("focusRing")) return child;
        return nullptr;
    }
    static std::string text(const QRectF& r) {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
    // Where a menu's popup stands in the window.
    static QRectF popupFrame(QObject* menu) {
        auto* content = menu->property("contentItem").value<QQuickItem*>();
        QQuickItem* popup = content ? content->parentItem() : nullptr;
        if (!popup) return {};
        return popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
    }
    // The entry of `menu` that opens its submenu.
    QQuickItem* submenuEntry(QObject* menu) const {
        for (QQuickItem* item : panel->contentItem()->findChildren<QQuickItem*>())
            if (QObject* sub = item->property("subMenu").value<QObject*>(); sub && item->property("menu").value<QObject*>() == menu)
                return item;
        return nullptr;
    }
    // The item that holds the keyboard focus.
    QQuickItem* focused() const { return panel->activeFocusItem(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(panel.get(), key, modifiers);
        advance(50);
        advance(600);
    }
};

// After paging back, the list has laid out the new month's rows above its
// content's zero; a day picked there must still come to the top, not stop
// at zero with the day's header hidden above the edge.
TEST_F(PanelKeyboardTest, APickedDayKeepsItsHeaderAtTheTop) {
    writeBusyMonths();
    makeModel();
    showPanel();
    model->stepMonth(-1);
    model->stepMonth(-1);
    settleStore();
    advance(600);
    for (int day : {14, 20, 3, 26, 9}) {
        SCOPED_TRACE(day);
        pick(berlin(2026, 1, day));
        EXPECT_EQ(model->selectedDate(), berlin(2026, 1, day));
        EXPECT_EQ(headerOffset(berlin(2026, 1, day)), 0.0);
    }
    for (int day : {14, 2, 25}) {
        SCOPED_TRACE(day);
        pick(berlin(2026, 3, day));
        EXPECT_EQ(headerOffset(berlin(2026, 3, day)), 0.0);
    }
}

// A trip that began weeks ago has a row in every day since. Stepping onto
// today's row keeps today in view and selected: neither the list nor the
// grid goes back to the trip's first day, and the next step goes on from
// today.
TEST_F(PanelKeyboardTest, TheHighlightStaysOnTheDayOfItsRow) {
    writeBusyMonths();
    folder.writeEvent(work, {"trip", "Trip", berlin(2026, 2, 20), berlin(2026, 3, 14), true});
    makeModel();
    showPanel();
    QQuickItem* field = find("entryField");
    ASSERT_TRUE(field);
    field->forceActiveFocus();
    advance(50);
    ASSERT_EQ(headerOffset(berlin(2026, 3, 10)), 0.0);

    press(Qt::Key_Down);  // the first event still to come today, at 10:00
    EXPECT_EQ(model->highlightedEventIDText(), idOfEvent("Event 3/10 1", berlin(2026, 3, 10)));
    press(Qt::Key_Up);    // 8:00
    press(Qt::Key_Up);    // today's row of the trip, the first of the day
    const QString trip = idOfEvent("Trip", berlin(2026, 3, 10));
    EXPECT_EQ(model->highlightedEventIDText(), trip);
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 10));
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(headerOffset(berlin(2026, 3, 10)), 0.0) << "today's header stays at the top";
    EXPECT_TRUE(inView(delegate(berlin(2026, 3, 10), trip)));
    screenshot(QStringLiteral("keyboard-trip-today"));

    press(Qt::Key_Down);
    EXPECT_EQ(model->highlightedEventIDText(), idOfEvent("Event 3/10 0", berlin(2026, 3, 10)));
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 10));

    // Down through the days: the grid follows the highlighted row.
    for (int i = 0; i < 12; ++i) {
        press(Qt::Key_Down);
        const QDateTime day = model->selectedDate();
        SCOPED_TRACE(day.toString().toStdString());
        EXPECT_TRUE(inView(delegate(day, model->highlightedEventIDText())));
        EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1));
    }
    EXPECT_GT(model->selectedDate(), berlin(2026, 3, 11));
}

// Return in quick entry adds the event and reveals it: the list scrolls to
// its day while the store reads the new file, and the row that arrives late
// is brought in under its day's header, or alone when its day is too long
// for both.
TEST_F(PanelKeyboardTest, ARevealedAdditionShowsItsDaysHeaderAndRow) {
    writeBusyMonths();
    for (int h = 0; h < 7; ++h)
        folder.writeEvent(work, {QStringLiteral("busy%1").arg(h), QStringLiteral("Busy %1").arg(h),
                                 berlin(2026, 3, 27, 9 + h), berlin(2026, 3, 27, 9 + h, 30)});
    makeModel();
    showPanel();
    struct Case {
        QDateTime day;
        bool headerFits;
    } cases[] = {{berlin(2026, 3, 24), true}, {berlin(2026, 3, 27), false}, {berlin(2026, 2, 14), true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        const QDateTime start = c.day.addSecs(21 * 3600);
        const QString uid = QStringLiteral("added%1").arg(++n);
        folder.writeEvent(work, {uid, QStringLiteral("Added late"), start, start.addSecs(1800)});
        QuickEntryConfirmation added;
        added.id = QUuid::createUuid();
        added.title = QStringLiteral("Added late");
        added.start = start;
        added.agendaEventID = AgendaEvent::occurrenceId(QStringLiteral("Work/") + uid, start);
        model->reveal(added);
        advance(50);
        settleStore();
        advance(1200);
        EXPECT_EQ(model->selectedDate(), c.day);
        EXPECT_TRUE(inView(delegate(c.day, *added.agendaEventID)));
        if (c.headerFits) {
            EXPECT_EQ(headerOffset(c.day), 0.0);
        }
    }
}

// Tab walks from the field through the month's buttons to the rows'
// controls; only the control that the keyboard reached wears the ring, and a
// Join button below the list's edge is scrolled into view.
TEST_F(PanelKeyboardTest, TheKeyboardFocusShowsARingAndComesIntoView) {
    writeTodayWithAMeetingBelow();
    makeModel();
    showPanel();
    find("entryField")->forceActiveFocus();
    advance(50);
    const QString sync = idOf("Design sync");
    QQuickItem* syncRow = delegate(berlin(2026, 3, 10), sync);
    ASSERT_TRUE(syncRow) << "laid out, though below the edge";
    EXPECT_FALSE(inView(syncRow));

    const QStringList expected = {"previousMonth", "todayButton", "nextMonth", "agendaRow-overdue-reminders",
                                  "joinButton"};
    QStringList reached;
    std::vector<QQuickItem*> controls;
    for (int i = 0; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        QQuickItem* item = focused();
        ASSERT_TRUE(item);
        // The overdue header is a button inside its row's delegate.
        QString name = item->objectName();
        for (QQuickItem* up = item; name.isEmpty() && up; up = up->parentItem()) name = up->objectName();
        reached << name;
        controls.push_back(item);
        QQuickItem* ring = ringOf(item);
        ASSERT_TRUE(ring) << name.toStdString();
        EXPECT_TRUE(ring->isVisible()) << name.toStdString();
        EXPECT_EQ(ring->property("border").value<QObject*>()->property("width").toDouble(), 2);
        for (size_t k = 0; k + 1 < controls.size(); ++k) EXPECT_FALSE(ringOf(controls[k])->isVisible());
        if (name == "joinButton") screenshot(QStringLiteral("keyboard-focus-join-light"));
        if (name == "todayButton") screenshot(QStringLiteral("keyboard-focus-today-light"));
    }
    EXPECT_EQ(reached, expected);
    EXPECT_TRUE(inView(delegate(berlin(2026, 3, 10), sync))) << "the Join button's row came into view";
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 10));

    // Focus that a click gives draws no ring.
    QQuickItem* today = find("todayButton");
    today->forceActiveFocus(Qt::MouseFocusReason);
    advance(50);
    EXPECT_TRUE(today->hasActiveFocus());
    EXPECT_FALSE(ringOf(today)->isVisible());
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, today->mapToScene({today->width() / 2, 10}).toPoint());
    advance(400);
    EXPECT_FALSE(ringOf(today)->isVisible());
}

TEST_F(PanelKeyboardTest, TheFocusRingInTheDarkPanel) {
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("dark"));
    writeTodayWithAMeetingBelow();
    makeModel();
    showPanel();
    find("entryField")->forceActiveFocus();
    advance(50);
    for (const char* name : {"todayButton", "joinButton"}) {
        while (focused() && focused()->objectName() != QLatin1String(name)) press(Qt::Key_Tab);
        ASSERT_TRUE(ringOf(focused())) << name;
        EXPECT_TRUE(ringOf(focused())->isVisible()) << name;
        // The dark scheme's focus colour.
        EXPECT_EQ(ringOf(focused())->property("border").value<QObject*>()->property("color").value<QColor>(),
                  QColor("#0a84ff"));
        screenshot(QStringLiteral("keyboard-focus-%1-dark").arg(QString::fromLatin1(name).remove("Button")));
    }
}

// A menu opened near the panel's bottom or side stays inside its rounded
// outline, flipping up or to the left, and "Move to Calendar" opens beside
// it, not over it.
TEST_F(PanelKeyboardTest, MenusFitInsideThePanel) {
    writeTodayWithAMeetingBelow();
    folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
    makeModel();
    showPanel();
    const QRectF safe = MenuPlacement::safeArea(panel->size(), CalendarPanel::kCornerRadius);
    auto* menu = find<QObject>("rowContextMenu");
    ASSERT_TRUE(menu);

    struct Case {
        const char* name;
        const char* title;
        double x;  // in the row
    } cases[] = {{"bottom-right", "Busy 16", 330}, {"bottom-left", "Busy 16", 20}, {"middle", "Busy 12", 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* r = row(idOf(QString::fromUtf8(c.title)));
        ASSERT_TRUE(r);
        QTest::mouseClick(panel.get(), Qt::RightButton, {}, r->mapToScene(QPointF(c.x, r->height() / 2)).toPoint());
        advance(400);
        ASSERT_TRUE(menu->property("opened").toBool());
        const QRectF frame = popupFrame(menu);
        EXPECT_TRUE(safe.contains(frame)) << text(frame);

        QQuickItem* opener = submenuEntry(menu);
        ASSERT_TRUE(opener);
        QTest::mouseClick(panel.get(), Qt::LeftButton, {},
                          opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
        advance(600);
        QObject* sub = opener->property("subMenu").value<QObject*>();
        ASSERT_TRUE(sub && sub->property("opened").toBool());
        const QRectF subFrame = popupFrame(sub);
        EXPECT_TRUE(safe.contains(subFrame)) << text(subFrame);
        EXPECT_LE(subFrame.intersected(frame).width(), sub->property("overlap").toDouble()) << "beside its parent";
        EXPECT_NEAR(subFrame.top() + sub->property("topPadding").toDouble(), opener->mapToScene({0, 0}).y(), 0.5)
            << "lined up with its entry";
        screenshot(QStringLiteral("menu-%1").arg(QString::fromUtf8(c.name)));
        QMetaObject::invokeMethod(menu, "close");
        advance(400);
        ASSERT_FALSE(menu->property("opened").toBool());
        ASSERT_FALSE(sub->property("opened").toBool());
    }

    // The grid's day menu at the panel's right side: the displayed page's
    // Saturday of the second week.
    QQuickItem* saturday = nullptr;
    const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        const QPointF at = item->mapToScene({0, 0});
        if (item->objectName() == QLatin1String("day13") && at.x() > 0 && at.x() < panel->width()) saturday = item;
        for (QQuickItem* child : item->childItems()) look(child);
    };
    look(panel->contentItem());
    ASSERT_TRUE(saturday);
    QTest::mouseClick(panel.get(), Qt::RightButton, {},
                      saturday->mapToScene(QPointF(saturday->width() - 4, saturday->height() / 2)).toPoint());
    advance(400);
    QObject* dayMenu = nullptr;
    for (QObject* candidate : saturday->parentItem()->findChildren<QObject*>(QStringLiteral("dayMenu")))
        if (candidate->property("opened").toBool()) dayMenu = candidate;
    ASSERT_TRUE(dayMenu);
    const QRectF dayFrame = popupFrame(dayMenu);
    EXPECT_TRUE(safe.contains(dayFrame)) << text(dayFrame);
    EXPECT_LE(dayFrame.right(), saturday->mapToScene({saturday->width() - 4, 0}).x() + 0.5) << "flipped to the left";
    screenshot(QStringLiteral("menu-day-right"));
}

// The month header's tooltips, the rightmost at the panel's edge, stay
// inside its rounded outline, above their buttons.
TEST_F(PanelKeyboardTest, HeaderToolTipsFitInsideThePanel) {
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        defaults.setValue(QStringLiteral("panelMode"), QString::fromLatin1(mode));
        makeModel();
        showPanel();
        const QRectF safe = MenuPlacement::safeArea(panel->size(), CalendarPanel::kCornerRadius);
        for (const char* name : {"previousMonth", "todayButton", "nextMonth"}) {
            SCOPED_TRACE(name);
            QQuickItem* button = find(name);
            ASSERT_TRUE(button);
            auto* tip = button->findChild<QObject*>(QStringLiteral("toolTip"));
            ASSERT_TRUE(tip);
            // The delay runs on the real clock; the placement is what counts.
            tip->setProperty("delay", 0);
            QTest::mouseMove(panel.get(), button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
            ASSERT_TRUE(waitFor([&] { return tip->property("opened").toBool(); }));
            advance(400);
            const QRectF frame = popupFrame(tip);
            const QRectF control = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            EXPECT_TRUE(safe.contains(frame)) << text(frame);
            EXPECT_LE(frame.bottom(), control.top()) << "above its button";
            EXPECT_GT(frame.right(), control.left());
            EXPECT_LT(frame.left(), control.right()) << "beside its button, not far from it";
            if (QByteArray(name) == "nextMonth") screenshot(QStringLiteral("tooltip-next-month-%1").arg(mode));
            QTest::mouseMove(panel.get(), {180, 500});
            advance(400);
            ASSERT_TRUE(waitFor([&] { return !tip->property("visible").toBool(); }));
        }
        panel.reset();
    }
}

}  // namespace
}  // namespace quillet::test
