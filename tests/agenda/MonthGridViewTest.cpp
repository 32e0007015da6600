// The month grid's view on the offscreen platform: its layout, the page
// stack's position while paging, clicks and buttons reaching the model, and
// screenshots under /tmp/month-shots/.

#include "AgendaTestValues.h"
#include "FakeMonthGridHost.h"
#include "agenda/MonthGrid.h"
#include "agenda/MonthPage.h"
#include "kit/QuickViewFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <map>
#include <set>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;

const QByteArray kScene = R"(
import QtQuick
import QtQuick.Window
import Quillet.Agenda

Window {
    id: window
    property QtObject fakeHost
    property bool darkScene: false
    width: 320
    height: 290
    color: darkScene ? "#1e1e22" : "#f3f3f5"
    palette.window: darkScene ? "#1e1e22" : "#f3f3f5"
    palette.windowText: darkScene ? "#ffffff" : "#000000"

    MonthGridView {
        objectName: "monthGrid"
        x: 16
        y: 14
        width: 288
        host: window.fakeHost
        theme: "glass"
    }
}
)";

class MonthGridViewTest : public test::QuickViewTest {
protected:
    MonthGridViewTest() {
        host.displayedMonth = berlin(2026, 3, 1);
        host.selectedDate = berlin(2026, 3, 10);
        host.eventsByDay[berlin(2026, 3, 10)] = {test::event("a", QColor(0xe5, 0x39, 0x35)),
                                                 test::event("b", QColor(0x1e, 0x88, 0xe5)),
                                                 test::event("c", QColor(0x43, 0xa0, 0x47))};
        host.eventsByDay[berlin(2026, 3, 5)] = {test::event("d", QColor(0x8e, 0x24, 0xaa))};
        host.eventsByDay[berlin(2026, 3, 17)] = {test::event("e", QColor(0x1e, 0x88, 0xe5)),
                                                 test::event("f", QColor(0xfd, 0xa8, 0x35), true)};
        host.eventsByDay[berlin(2026, 4, 2)] = {test::event("g", QColor(0x43, 0xa0, 0x47))};
    }

    QQuickWindow* showGrid(bool dark = false) {
        QQuickWindow* shown = show(kScene, {{"fakeHost", QVariant::fromValue<QObject*>(&host)}, {"darkScene", dark}});
        grid = find<QQuickItem>("monthGrid")->property("grid").value<MonthGrid*>();
        return shown;
    }
    // Saves what the window shows as /tmp/month-shots/<name>.png.
    QImage shot(const QString& name) {
        const QString dir = QStringLiteral("/tmp/month-shots");
        QDir().mkpath(dir);
        const QImage image = grab();
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }
    // Runs the fake clock (the swipe's animations) and Qt's animations on
    // together.
    void run(std::chrono::milliseconds duration) {
        for (auto left = duration; left > 0ms; left -= 16ms) {
            time.advance(16ms);
            advance(16);
        }
    }
    QPointF centreOf(const char* name) {
        QQuickItem* item = find(name);
        EXPECT_TRUE(item) << name;
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)) : QPointF();
    }
    double stackX() { return number("pageStack", "x"); }
    // The cells drawn on the page of `month`; -1 when no page shows it.
    int drawnCells(const QDateTime& month) {
        for (QQuickItem* item : find("pageStack")->childItems()) {
            auto* page = item->property("monthPage").value<MonthPage*>();
            if (!page || page->month() != month) continue;
            int cells = 0;
            for (QQuickItem* child : item->childItems()) cells += child->objectName().startsWith(QStringLiteral("day"));
            return cells;
        }
        return -1;
    }

    FakeTime time{berlin(2026, 3, 5, 14)};
    test::FakeMonthGridHost host{time, test::sundayCalendar()};
    MonthGrid* grid = nullptr;
};

TEST_F(MonthGridViewTest, LaysOutTheMonthBetweenItsNeighbours) {
    ASSERT_TRUE(showGrid());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->displayedMonth(), berlin(2026, 3, 1));
    EXPECT_EQ(value("weekday0", "text").toString(), QStringLiteral("Sun"));
    EXPECT_EQ(value("weekday4", "color").value<QColor>(), QColor("#ff3b30")) << "today is a Thursday";
    EXPECT_EQ(number("pageArea", "height"), 204);
    EXPECT_EQ(grid->swipe()->pageWidth(), 300);
    // The middle page at the area's left edge (the clip starts 12 to its left).
    EXPECT_EQ(stackX(), 12 - 300);
    EXPECT_TRUE(grid->swipe()->hasMonitor());
    shot(QStringLiteral("march-light"));
}

TEST_F(MonthGridViewTest, ClickingADaySelectsIt) {
    ASSERT_TRUE(showGrid());
    // Thursday 19 March: row 3, column 4 of the displayed page.
    const int index = int(grid->displayedPage()->days().indexOf(berlin(2026, 3, 19)));
    QQuickItem* page = nullptr;
    for (QQuickItem* item : find("pageStack")->childItems()) {
        if (item->property("monthPage").value<MonthPage*>() == grid->displayedPage()) page = item;
    }
    ASSERT_TRUE(page);
    const QPointF point = page->mapToScene(QPointF((index % 7 + 0.5) * page->width() / 7, (index / 7 + 0.5) * 34));
    QTest::mouseMove(window.get(), point.toPoint());
    settle();
    EXPECT_EQ(grid->displayedPage()->hoveredIndex(), index);
    advance(200);
    shot(QStringLiteral("march-hover"));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    settle();
    ASSERT_FALSE(host.calls.isEmpty());
    EXPECT_EQ(host.calls.first(), QStringLiteral("selectedDate 2026-03-19T00:00:00+01:00"));
    EXPECT_EQ(grid->displayedPage()->selectedIndex(), index);
    advance(400);
    shot(QStringLiteral("march-select-19"));
}

TEST_F(MonthGridViewTest, NextMonthSlidesOnePage) {
    ASSERT_TRUE(showGrid());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centreOf("nextMonth").toPoint());
    settle();
    EXPECT_EQ(host.calls, QStringList{"stepMonth 1"});
    EXPECT_EQ(grid->monthName(), QStringLiteral("April"));
    // March is still in view until the slide starts.
    EXPECT_EQ(stackX(), 12 - 300 + 300);
    run(96ms);
    const double mid = stackX();
    EXPECT_LT(mid, 12);
    EXPECT_GT(mid, 12 - 300);
    shot(QStringLiteral("slide-to-april"));
    run(1000ms);
    EXPECT_EQ(stackX(), 12 - 300);
    shot(QStringLiteral("april-light"));
}

// A month change from elsewhere (the agenda scrolled on) slides the old
// month out with its days; at rest only the displayed month has cells.
TEST_F(MonthGridViewTest, TheOldMonthSlidesOutWithItsDays) {
    ASSERT_TRUE(showGrid());
    EXPECT_EQ(drawnCells(berlin(2026, 2, 1)), 0);
    EXPECT_EQ(drawnCells(berlin(2026, 3, 1)), 42);
    EXPECT_EQ(drawnCells(berlin(2026, 4, 1)), 0);
    host.setDisplayedMonth(berlin(2026, 4, 1));
    settle();
    run(96ms);
    const double mid = stackX();
    ASSERT_LT(mid, 12);
    ASSERT_GT(mid, 12 - 300);
    EXPECT_EQ(drawnCells(berlin(2026, 3, 1)), 42);
    EXPECT_EQ(drawnCells(berlin(2026, 4, 1)), 42);
    // March's last days are still in view on the left, drawn.
    const QImage image = shot(QStringLiteral("slide-out-march"));
    const int marchRight = int(16 + mid + 300 - 12);  // where March's page ends in the window
    EXPECT_GT(test::ink(image, QRect(16, 120, std::max(1, marchRight - 16), 150)), 5);
    run(1000ms);
    EXPECT_EQ(stackX(), 12 - 300);
    EXPECT_EQ(drawnCells(berlin(2026, 3, 1)), 0);
    EXPECT_EQ(drawnCells(berlin(2026, 4, 1)), 42);
    EXPECT_EQ(drawnCells(berlin(2026, 5, 1)), 0);
}

TEST_F(MonthGridViewTest, ASwipeMovesThePages) {
    ASSERT_TRUE(showGrid());
    QTest::mouseMove(window.get(), centreOf("pageArea").toPoint());
    settle();
    MonthSwipe* swipe = grid->swipe();
    ASSERT_TRUE(swipe->isHovering());
    // The pointer over the grid readies both neighbours for the swipe.
    EXPECT_EQ(drawnCells(berlin(2026, 2, 1)), 42);
    EXPECT_EQ(drawnCells(berlin(2026, 4, 1)), 42);
    double t = 1;
    for (int i = 0; i < 6; ++i) swipe->scroll(-25, 0, i == 0 ? MonthSwipe::Began : MonthSwipe::Changed, false, t += 0.05);
    settle();
    EXPECT_EQ(stackX(), 12 - 300 - 150);
    shot(QStringLiteral("swipe-halfway"));
    swipe->scroll(0, 0, MonthSwipe::Ended, false, t += 0.02);
    run(1000ms);
    EXPECT_EQ(host.calls, QStringList{"stepMonth 1"});
    EXPECT_EQ(stackX(), 12 - 300);
    EXPECT_EQ(grid->monthName(), QStringLiteral("April"));
}

TEST_F(MonthGridViewTest, DarkAndReducedMotion) {
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(showGrid(true));
    EXPECT_EQ(grid->pages()->count(), 1);
    EXPECT_EQ(stackX(), 12);
    grid->goToToday();
    settle();
    advance(300);
    shot(QStringLiteral("march-dark-today"));
    EXPECT_EQ(grid->displayedPage()->isSelectionToday(), true);
}


// A title that arrives in an empty text (the month name once the grid has
// its host) takes its full width at once, so the year beside it never
// starts over it; a new month's name then glides to its width.
TEST_F(MonthGridViewTest, TheFirstTitleTakesItsWidthAtOnceAndLaterOnesGlide) {
    show(R"(
import QtQuick
import QtQuick.Window
import Quillet.Agenda
Window {
    width: 200
    height: 40
    Row {
        CrossFadeText { objectName: "name"; font.pixelSize: 15; font.weight: Font.DemiBold }
        Text { id: probe; objectName: "probe"; visible: false; font.pixelSize: 15; font.weight: Font.DemiBold }
    }
}
)");
    QQuickItem* name = find("name");
    QQuickItem* probe = find("probe");
    ASSERT_TRUE(name && probe);
    EXPECT_EQ(name->width(), 0);

    name->setProperty("text", QStringLiteral("December"));
    probe->setProperty("text", QStringLiteral("December"));
    settle();
    EXPECT_GT(probe->implicitWidth(), 40);
    EXPECT_DOUBLE_EQ(name->width(), probe->implicitWidth()) << "no glide from nothing";

    name->setProperty("text", QStringLiteral("May"));
    probe->setProperty("text", QStringLiteral("May"));
    advance(32);
    EXPECT_GT(name->width(), probe->implicitWidth()) << "still gliding";
    advance(600);
    EXPECT_DOUBLE_EQ(name->width(), probe->implicitWidth());
}

// The day numbers are drawn with digits of one width, also in a font whose
// "1" is narrower than its "0" (GNOME's Cantarell): "11" is as wide as
// "20", every number of two digits as wide as every other.
TEST_F(MonthGridViewTest, DayNumbersHaveDigitsOfOneWidth) {
    const QFont before = QGuiApplication::font();
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(before); });
    QGuiApplication::setFont(QFont(QStringLiteral("Cantarell")));
    ASSERT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Cantarell")) << "install fonts-cantarell";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(showGrid(dark));
        QQuickItem* page = nullptr;
        for (QQuickItem* item : find("pageStack")->childItems()) {
            if (item->property("monthPage").value<MonthPage*>() == grid->displayedPage()) page = item;
        }
        ASSERT_TRUE(page);
        std::map<qsizetype, std::set<qreal>> widthsByDigits;  // digit count → the widths seen
        for (int index = 0; index < int(grid->displayedPage()->days().size()); ++index) {
            QQuickItem* cell = findItem(page, QStringLiteral("day%1").arg(index));
            QQuickItem* number = cell ? findItem(cell, QStringLiteral("number")) : nullptr;
            ASSERT_TRUE(number) << index;
            const QString text = number->property("text").toString();
            // Regular or semibold (today, the selection) alike.
            if (number->property("font").value<QFont>().weight() != QFont::Normal) continue;
            widthsByDigits[text.size()].insert(number->property("contentWidth").toReal());
        }
        ASSERT_EQ(widthsByDigits.size(), 2u);
        for (const auto& [digits, widths] : widthsByDigits) EXPECT_EQ(widths.size(), 1u) << digits << " digits";
        shot(dark ? QStringLiteral("march-cantarell-dark") : QStringLiteral("march-cantarell-light"));
    }
}

}  // namespace
}  // namespace quillet
