// The panel's resize handles on a real window (offscreen platform): which
// presses they take, the frame a drag gives on each handle, top and bottom
// panels, the size reported when the drag ends, and the cursor over them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWindow>

#include "app/panel/PanelResizeHandles.h"

namespace {

using namespace quillet;

// Counts the mouse events that reach the window's own handlers (the content).
class ContentWindow : public QWindow {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        ++releases;
        event->accept();
    }
};

class PanelResizeHandlesTest : public testing::Test {
protected:
    PanelResizeHandlesTest() : handles(new PanelResizeHandles(window)) {
        handles->setAvailableArea([this] { return available; });
        handles->setResizeEnded([this](const QSizeF& size) { ended.push_back(size); });
        window.setGeometry(QRect(500, 30, 360, 640));
        window.show();
        QCoreApplication::processEvents();
    }

    // Sends a mouse event at `local` (window coordinates at the time).
    void send(QEvent::Type type, QPointF local, Qt::MouseButtons buttons, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF global = local + QPointF(window.geometry().topLeft());
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&window, &event);
    }

    // Drags from `local` by `delta` (global) and releases.
    void drag(QPointF local, QPointF delta) {
        const QPoint origin = window.geometry().topLeft();
        const auto at = [&](QPointF global) { return global - QPointF(window.geometry().topLeft()); };
        const QPointF start = local + QPointF(origin);
        const auto post = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at(global), at(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        };
        post(QEvent::MouseButtonPress, start, Qt::LeftButton);
        ASSERT_TRUE(handles->isDragging()) << "no handle at " << local.x() << "," << local.y();
        post(QEvent::MouseMove, start + delta / 2, Qt::LeftButton);
        post(QEvent::MouseMove, start + delta, Qt::LeftButton);
        post(QEvent::MouseButtonRelease, start + delta, Qt::NoButton);
        EXPECT_FALSE(handles->isDragging());
    }

    QRectF available{0, 28, 1600, 872};  // a screen 900 high under a 28 px bar
    ContentWindow window;
    PanelResizeHandles* handles;
    std::vector<QSizeF> ended;
};

TEST_F(PanelResizeHandlesTest, FindsTheFiveHandles) {
    const struct {
        QPointF point;
        bool mirrored;
        std::optional<ResizeEdge> edge;
    } cases[] = {
        {{2, 300}, false, ResizeEdge::left},      {{357, 300}, false, ResizeEdge::right},
        {{180, 637}, false, ResizeEdge::bottom},  {{3, 636}, false, ResizeEdge::bottomLeft},
        {{356, 636}, false, ResizeEdge::bottomRight}, {{180, 2}, false, std::nullopt},  // no handle on the near edge
        {{180, 300}, false, std::nullopt},        {{2, 630}, false, ResizeEdge::bottomLeft},
        // Opening upwards, the far edge is the top.
        {{180, 2}, true, ResizeEdge::bottom},     {{3, 3}, true, ResizeEdge::bottomLeft},
        {{180, 637}, true, std::nullopt},         {{2, 600}, true, ResizeEdge::left},
    };
    for (const auto& c : cases) {
        handles->setMirrored(c.mirrored);
        EXPECT_EQ(handles->edgeAt(c.point), c.edge) << c.point.x() << "," << c.point.y() << " mirrored " << c.mirrored;
    }
}

TEST_F(PanelResizeHandlesTest, DragsKeepTheLimits) {
    const struct {
        const char* name;
        QPointF handle;
        QPointF delta;
        QRect frame;
    } cases[] = {
        {"left outwards", {2, 300}, {-100, 40}, QRect(400, 30, 460, 640)},
        {"left far outwards", {2, 300}, {-400, 0}, QRect(300, 30, 560, 640)},
        {"left past the minimum", {2, 300}, {200, 0}, QRect(520, 30, 340, 640)},
        {"right outwards", {357, 300}, {50, -30}, QRect(500, 30, 410, 640)},
        {"bottom down to the margin", {180, 637}, {0, 500}, QRect(500, 30, 360, 862)},
        {"bottom up to the minimum", {180, 637}, {0, -300}, QRect(500, 30, 360, 520)},
        {"bottom-right corner", {356, 636}, {60, 100}, QRect(500, 30, 420, 740)},
        {"bottom-left corner", {3, 636}, {-60, 100}, QRect(440, 30, 420, 740)},
    };
    for (const auto& c : cases) {
        window.setGeometry(QRect(500, 30, 360, 640));
        QCoreApplication::processEvents();
        ended.clear();
        drag(c.handle, c.delta);
        EXPECT_EQ(window.geometry(), c.frame) << c.name;
        ASSERT_EQ(ended.size(), 1u) << c.name;
        EXPECT_EQ(ended.front(), QSizeF(c.frame.size())) << c.name;
    }
}

TEST_F(PanelResizeHandlesTest, ABottomPanelGrowsUpwards) {
    handles->setMirrored(true);
    available = QRectF(0, 0, 1600, 872);  // a bar at the bottom
    window.setGeometry(QRect(500, 200, 360, 640));  // its bottom 6 above the bar
    QCoreApplication::processEvents();
    drag({180, 2}, {0, -500});
    EXPECT_EQ(window.geometry(), QRect(500, 8, 360, 832));  // the bottom stays, 8 before the top
    drag({3, 3}, {40, 400});
    EXPECT_EQ(window.geometry(), QRect(520, 320, 340, 520));  // the right and bottom edges stay
}

TEST_F(PanelResizeHandlesTest, LeavesTheContentItsPresses) {
    send(QEvent::MouseButtonPress, {180, 300}, Qt::LeftButton);
    EXPECT_FALSE(handles->isDragging());
    send(QEvent::MouseButtonRelease, {180, 300}, Qt::NoButton);
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.releases, 1);
    // The right button on a handle starts nothing and goes on to the content.
    send(QEvent::MouseButtonPress, {2, 300}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(handles->isDragging());
    EXPECT_EQ(window.presses, 2);
    // A drag on a handle never reaches it.
    drag({2, 300}, {-10, 0});
    EXPECT_EQ(window.presses, 2);
    EXPECT_EQ(window.releases, 1);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(PanelResizeHandlesTest, ShowsTheHandlesCursor) {
    send(QEvent::MouseMove, {2, 300}, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    send(QEvent::MouseMove, {356, 636}, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeFDiagCursor);
    send(QEvent::MouseMove, {180, 300}, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
