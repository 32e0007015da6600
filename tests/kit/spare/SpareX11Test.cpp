// The spare kit's windows in its gallery, on an X server of the test's own
// with a window manager and no compositing manager: clicks outside an
// overlay panel's hit regions reach the window below it, the pointer's
// entering and leaving the regions is told on changes only, the snap
// overlay stands directly below the window being dragged, and a show
// during a fade-out keeps the panel. The tour at the end saves what each
// page shows as /tmp/kit-shots/gallery-*.png.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "e2e/DesktopProbe.h"
#include "support/PrivateDisplay.h"
#include "support/ProbeProcess.h"
#include "support/X11Server.h"

namespace {

using quillet::test::PrivateDisplay;
using quillet::test::ProbeProcess;
using quillet::test::X11Server;

QRect rectOf(const QStringList& words, int from) {
    return QRect(words[from].toInt(), words[from + 1].toInt(), words[from + 2].toInt(), words[from + 3].toInt());
}

// The test's own server connection, with a window of its own that records
// the clicks it gets.
class Server : public X11Server {
public:
    using X11Server::X11Server;
    ~Server() {
        if (below_) xcb_destroy_window(connection(), below_);
        xcb_flush(connection());
    }

    // An ordinary window as large as the screen, mapped over what is
    // there; a window that stays on top maps above it.
    xcb_window_t mapWindowBelow() {
        xcb_connection_t* c = connection();
        below_ = xcb_generate_id(c);
        const uint32_t values[] = {screen()->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, below_, screen()->root, 0, 0, screen()->width_in_pixels,
                          screen()->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, below_);
        xcb_flush(c);
        return below_;
    }

    // The clicks the window below got since the last call, where on the
    // screen.
    QList<QPoint> clicksBelow() {
        QList<QPoint> clicks;
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection())) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                clicks.append(QPoint(press->root_x, press->root_y));
            }
            std::free(event);
        }
        return clicks;
    }

private:
    xcb_window_t below_ = 0;
};

class SpareX11 : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is missing";
        }
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{QStringLiteral("1280x800x24"), true});
        if (!display->isRunning()) GTEST_SKIP() << display->error().toStdString();
        env = QProcessEnvironment::systemEnvironment();
        display->apply(env);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        quillet::test::prepareXdotool(env);
        server = std::make_unique<Server>(display->display());
        ASSERT_TRUE(server->ok());
    }

    void startGallery(const QString& page = QStringLiteral("overlay")) {
        gallery = std::make_unique<ProbeProcess>(
            QStringLiteral(KIT_GALLERY), QStringList{QStringLiteral("--commands"), QStringLiteral("--page"), page},
            env);
        ASSERT_TRUE(gallery->isStarted());
        const QString line = gallery->lineStartingWith(QStringLiteral("gallery "));
        ASSERT_FALSE(line.isEmpty());
        galleryWindow = line.mid(8).toUInt();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(galleryWindow); }, 10000));
    }

    // Shows the overlay panel with `input` and `placement`; its window and
    // its regions on the screen.
    struct Shown {
        xcb_window_t window = 0;
        QRect frame;
        QList<QRect> regions;
    };
    Shown showOverlay(int input, int placement, int regions) {
        Shown shown;
        gallery->send(QStringLiteral("overlay %1 %2").arg(input).arg(placement));
        const QStringList overlay = gallery->lineStartingWith(QStringLiteral("overlay ")).split(QLatin1Char(' '));
        EXPECT_EQ(overlay.size(), 6);
        if (overlay.size() != 6) return shown;
        shown.window = overlay[1].toUInt();
        shown.frame = rectOf(overlay, 2);
        for (int i = 0; i < regions; ++i) {
            const QStringList region = gallery->lineStartingWith(QStringLiteral("region ")).split(QLatin1Char(' '));
            if (region.size() == 5) shown.regions.append(rectOf(region, 1));
        }
        EXPECT_EQ(shown.regions.size(), regions);
        return shown;
    }

    void click(QPoint at) {
        quillet::test::xdotool(env, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QStringLiteral("1")});
    }
    void moveTo(QPoint at) {
        quillet::test::xdotool(env, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }

    std::unique_ptr<PrivateDisplay> display;
    QProcessEnvironment env;
    std::unique_ptr<Server> server;
    std::unique_ptr<ProbeProcess> gallery;
    xcb_window_t galleryWindow = 0;
};

TEST_F(SpareX11, ClicksOutsideTheHitRegionsReachTheWindowBelow) {
    startGallery();
    const xcb_window_t below = server->mapWindowBelow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(below); }, 10000));
    const Shown panel = showOverlay(1, 1, 2);
    ASSERT_EQ(panel.regions.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(panel.window); }, 5000));
    server->clicksBelow();

    // On the panel's card, outside the regions.
    const QPoint card = panel.frame.topLeft() + QPoint(30, panel.frame.height() - 30);
    click(card);
    QTest::qWait(300);
    EXPECT_EQ(server->clicksBelow(), QList<QPoint>{card});

    // A pixel right of region A's edge goes through; its last pixel does not.
    const QRect a = panel.regions[0];
    const QPoint outside(a.right() + 1, a.center().y());
    click(outside);
    QTest::qWait(300);
    EXPECT_EQ(server->clicksBelow(), QList<QPoint>{outside});

    click(QPoint(a.right(), a.center().y()));
    EXPECT_EQ(gallery->lineStartingWith(QStringLiteral("clicked ")), QStringLiteral("clicked Region A"));
    EXPECT_EQ(server->clicksBelow(), QList<QPoint>{});
    click(panel.regions[1].center());
    EXPECT_EQ(gallery->lineStartingWith(QStringLiteral("clicked ")), QStringLiteral("clicked Region B"));
    EXPECT_EQ(server->clicksBelow(), QList<QPoint>{});

    // With no input at all, even the regions let clicks through.
    const Shown none = showOverlay(0, 1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(none.window); }, 5000));
    server->clicksBelow();
    click(none.regions[0].center());
    QTest::qWait(300);
    EXPECT_EQ(server->clicksBelow(), QList<QPoint>{none.regions[0].center()});
}

TEST_F(SpareX11, ThePointerEnteringAndLeavingTheRegionsIsToldOnChangesOnly) {
    startGallery();
    const Shown panel = showOverlay(1, 1, 2);
    ASSERT_EQ(panel.regions.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(panel.window); }, 5000));
    const QRect a = panel.regions[0];
    const QRect b = panel.regions[1];
    struct Step {
        QPoint to;
        const char* told;  // nothing when null
    };
    const Step steps[] = {
        {panel.frame.topLeft() + QPoint(30, panel.frame.height() - 30), nullptr},  // on the card: not a region
        {a.center(), "inside true"},
        {a.center() + QPoint(5, 3), nullptr},
        {b.center(), nullptr},  // from region to region: still inside
        {panel.frame.topLeft() + QPoint(20, 20), "inside false"},
        {QPoint(5, 790), nullptr},
        {b.center(), "inside true"},
    };
    for (const Step& step : steps) {
        moveTo(step.to);
        QStringList seen;
        if (step.told) {
            EXPECT_EQ(gallery->lineStartingWith(QStringLiteral("inside ")), QString::fromLatin1(step.told));
            EXPECT_TRUE(gallery->staysQuiet(300, &seen)) << seen.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(gallery->staysQuiet(400, &seen)) << seen.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(SpareX11, TheSnapOverlayStandsDirectlyBelowTheDraggedWindow) {
    startGallery(QStringLiteral("snap"));
    gallery->send(QStringLiteral("snap-open"));
    const QStringList opened = gallery->lineStartingWith(QStringLiteral("snap-window ")).split(QLatin1Char(' '));
    ASSERT_EQ(opened.size(), 6);
    const xcb_window_t dragged = opened[1].toUInt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(dragged); }, 5000));
    QTest::qWait(300);
    // Where the window is now (the manager may have placed it).
    const std::optional<QRect> frame = quillet::test::windowFrame(env, QStringLiteral("^Drag me$"));
    ASSERT_TRUE(frame);
    const QPoint start = frame->center();
    moveTo(start);
    quillet::test::xdotool(env, {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 6; ++i) {
        moveTo(start + QPoint(i * 8, i * 5));
        QTest::qWait(30);
    }
    const QString overlayLine = gallery->lineStartingWith(QStringLiteral("snap-overlay "));
    ASSERT_FALSE(overlayLine.isEmpty());
    const xcb_window_t overlay = overlayLine.mid(13).toUInt();
    const auto directlyBelow = [&] {
        const std::vector<xcb_window_t> order = server->stacking();
        const auto o = std::find(order.begin(), order.end(), overlay);
        const auto d = std::find(order.begin(), order.end(), server->frameOf(dragged));
        return o != order.end() && d != order.end() && o + 1 == d;
    };
    EXPECT_TRUE(QTest::qWaitFor(directlyBelow, 5000));
    EXPECT_TRUE(server->isViewable(overlay));
    EXPECT_TRUE(server->isViewable(galleryWindow));

    // Thrown down and right: it comes to rest at the bottom right corner.
    for (int i = 1; i <= 4; ++i) {
        moveTo(start + QPoint(48 + i * 40, 30 + i * 25));
        QTest::qWait(15);
    }
    quillet::test::xdotool(env, {QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(
        gallery->lineStartingWith(QStringLiteral("settled ")).startsWith(QStringLiteral("settled bottomRight")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server->isViewable(overlay); }, 5000));
}

TEST_F(SpareX11, AShowDuringAFadeOutKeepsThePanel) {
    startGallery();
    const Shown panel = showOverlay(0, 1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->isViewable(panel.window); }, 5000));
    gallery->send(QStringLiteral("overlay-fade-show 60"));
    QTest::qWait(600);
    EXPECT_TRUE(server->isViewable(panel.window));
    gallery->send(QStringLiteral("overlay-fade"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server->isViewable(panel.window); }, 5000));
}

// What each page shows, saved for people to look at.
TEST_F(SpareX11, GalleryTour) {
    startGallery();
    const QString shots = QStringLiteral("/tmp/kit-shots/");
    const auto save = [&](const char* name, int waitMs = 500) {
        QTest::qWait(waitMs);
        EXPECT_TRUE(quillet::test::saveScreen(display->display(),
                                              shots + QStringLiteral("gallery-%1.png").arg(QLatin1String(name))));
    };
    // The overlay panel hanging from the page's anchor, the pointer on a region.
    moveTo(QPoint(700, 500));
    gallery->send(QStringLiteral("overlay 1 1"));
    const QStringList region = gallery->lineStartingWith(QStringLiteral("region ")).split(QLatin1Char(' '));
    ASSERT_EQ(region.size(), 5);
    moveTo(rectOf(region, 1).center());
    save("overlay");
    // Hanging from the page's anchor button, taking the keyboard.
    gallery->send(QStringLiteral("overlay 2 0"));
    gallery->lineStartingWith(QStringLiteral("overlay "));
    quillet::test::xdotool(env, {QStringLiteral("type"), QStringLiteral("typed into the panel")});
    save("overlay-anchor");
    gallery->send(QStringLiteral("overlay-hide"));

    gallery->send(QStringLiteral("page screens"));
    save("screens");

    gallery->send(QStringLiteral("page store"));
    gallery->send(QStringLiteral("store lossy"));
    gallery->send(QStringLiteral("store load"));
    gallery->lineStartingWith(QStringLiteral("store "));
    save("store");

    gallery->send(QStringLiteral("page surface"));
    gallery->send(QStringLiteral("surface expanded"));
    save("surface");

    gallery->send(QStringLiteral("page number"));
    gallery->send(QStringLiteral("number 999"));
    QTest::qWait(800);
    gallery->send(QStringLiteral("number 1000"));
    // Under way: the new digits come up from below.
    save("number-rolling", 90);
    save("number");
    gallery->send(QStringLiteral("number-locale 2"));
    gallery->send(QStringLiteral("number 1234567"));
    save("number-de");

    gallery->send(QStringLiteral("page snap"));
    gallery->send(QStringLiteral("snap-open"));
    gallery->lineStartingWith(QStringLiteral("snap-window "));
    QTest::qWait(500);
    const std::optional<QRect> frame = quillet::test::windowFrame(env, QStringLiteral("^Drag me$"));
    ASSERT_TRUE(frame);
    const QPoint start = frame->center();
    moveTo(start);
    quillet::test::xdotool(env, {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 10; ++i) {
        moveTo(start + QPoint(i * 30, i * 14));
        QTest::qWait(30);
    }
    save("snap");
    quillet::test::xdotool(env, {QStringLiteral("mouseup"), QStringLiteral("1")});
    gallery->lineStartingWith(QStringLiteral("settled "));
    save("snap-settled");
}

}  // namespace
