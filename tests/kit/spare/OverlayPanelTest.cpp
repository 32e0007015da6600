// The overlay panel on the offscreen platform: where it goes, what it tells
// its content, its hit regions, the pointer, its keys, focus and fades.
// What only a real X server can show (clicks through to the window below)
// is in OverlayX11Test.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "kit/QuickViewFixture.h"
#include "kit/spare/FakeDisplays.h"
#include "kit/spare/GeometryPrinters.h"
#include "kit/spare/OverlayPanel.h"
#include "kit/spare/OverlayPanelWindow.h"
#include "kit/spare/VisibleRegion.h"
#include "platform/app/FakeTime.h"

// Static QML plugins are linked in only when something refers to them. These two imports do that
// and register the plugins, so that the tests' QML can import the kit's modules.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SparePlugin)

namespace quillet {
namespace {

using test::FakeDisplays;
using Kind = OverlayPanel::Placement::Kind;
using Input = OverlayPanel::Input;

// ---- the frame, a pure function

TEST(OverlayPanelFrame, PlacesByKindFootprintScreenAndAnchor) {
    // The full frame and the visible one both matter: a panel without an anchor starts at the
    // visible top, 24 here, while one under an anchor may reach down to the screen's own bottom,
    // 982.
    const QRectF laptop(0, 0, 1512, 982);
    const QRectF laptopVisible(0, 24, 1512, 958);
    // A desktop with its panel at the bottom (32 high).
    const QRectF bottomPanel(0, 0, 1280, 800);
    // Starts at 0 and ends at 768, so an anchor at y 770 lies wholly below it. That is the
    // situation in which a panel opens upwards.
    const QRectF bottomVisible(0, 0, 1280, 768);
    // Spans 656 to 856, so its middle is 756, the same as the screen's. Only the case with a notch
    // near the edge tells the two centres apart.
    const QRectF notch(656, 0, 200, 32);
    struct Case {
        const char* name;
        Kind kind;
        QSizeF footprint;
        QRectF screen, visible;
        std::optional<QRectF> notch, anchor;
        QRectF expected;
    };
    // The x is the middle of the anchor, notch or visible frame less half the width, then kept on
    // the screen. An anchor at 700, 40 wide, has its middle at 720, so a panel 300 wide starts at
    // 570. With the middle at 1500 it would start at 1350 and is held at 1512 - 300 = 1212; with
    // the middle at 12 it would start at -138 and is held at 0. Opening upwards from an anchor at
    // y 770, a panel 400 high starts at 370.
    const Case cases[] = {
        {"below the menu bar, centred",
         Kind::belowMenuBar,
         {400, 300},
         laptop,
         laptopVisible,
         {},
         {},
         {556, 24, 400, 300}},
        {"wider than the visible frame",
         Kind::belowMenuBar,
         {2000, 300},
         laptop,
         laptopVisible,
         {},
         {},
         {0, 24, 1512, 300}},
        {"taller than the visible frame",
         Kind::belowMenuBar,
         {400, 2000},
         laptop,
         laptopVisible,
         {},
         {},
         {556, 24, 400, 958}},
        {"hanging from an anchor",
         Kind::below,
         {300, 400},
         laptop,
         laptopVisible,
         {},
         QRectF(700, 0, 40, 24),
         {570, 24, 300, 400}},
        {"an anchor near the right edge",
         Kind::below,
         {300, 400},
         laptop,
         laptopVisible,
         {},
         QRectF(1490, 0, 20, 24),
         {1212, 24, 300, 400}},
        {"an anchor near the left edge",
         Kind::below,
         {300, 400},
         laptop,
         laptopVisible,
         {},
         QRectF(2, 0, 20, 24),
         {0, 24, 300, 400}},
        {"taller than the room below the anchor",
         Kind::below,
         {300, 600},
         laptop,
         laptopVisible,
         {},
         QRectF(700, 400, 40, 24),
         {570, 424, 300, 558}},
        {"no anchor: the top middle of the visible frame",
         Kind::below,
         {300, 400},
         laptop,
         laptopVisible,
         {},
         {},
         {606, 24, 300, 400}},
        // A tray at the bottom: the panel opens upwards from the anchor.
        {"an anchor in a bottom panel",
         Kind::below,
         {300, 400},
         bottomPanel,
         bottomVisible,
         {},
         QRectF(1200, 770, 24, 30),
         {980, 370, 300, 400}},
        {"taller than the room above a bottom anchor",
         Kind::below,
         {300, 1000},
         bottomPanel,
         bottomVisible,
         {},
         QRectF(600, 770, 24, 30),
         {462, 0, 300, 770}},
        {"no room at all: no height, never a negative one",
         Kind::below,
         {300, 400},
         bottomPanel,
         QRectF(0, 0, 1280, 300),
         {},
         QRectF(600, 350, 40, 20),
         {470, 370, 300, 0}},
        {"from the notch", Kind::notch, {300, 200}, laptop, QRectF(0, 32, 1512, 950), notch, {}, {606, -24, 300, 224}},
        {"from the notch, taller than the screen",
         Kind::notch,
         {300, 2000},
         laptop,
         QRectF(0, 32, 1512, 950),
         notch,
         {},
         {606, -24, 300, 1006}},
        {"from a notch near the edge",
         Kind::notch,
         {300, 200},
         laptop,
         QRectF(0, 32, 1512, 950),
         QRectF(1400, 0, 100, 32),
         {},
         {1212, -24, 300, 224}},
        {"the notch on a screen without one",
         Kind::notch,
         {400, 300},
         laptop,
         laptopVisible,
         {},
         {},
         {556, 24, 400, 300}},
    };
    for (const Case& c : cases) {
        // For the notch the frame starts 24 above the screen and is 24 taller than the footprint:
        // 200 becomes 224. The limit is the screen's bottom, so a footprint of 2000 gives 982 + 24
        // = 1006.
        const QRectF frame = OverlayPanel::frame(c.kind, c.footprint, c.screen, c.visible, c.notch, c.anchor);
        EXPECT_EQ(frame, c.expected) << c.name << ": " << frame;
        // Stated apart from the expected frames as a rule for every case. The one at risk has an
        // anchor ending at 370 and a visible frame ending at 300, where a plain subtraction would
        // give -70.
        EXPECT_GE(frame.height(), 0) << c.name;
    }
}

// The gap runs from the right end of the left area to the left end of the right one, and is as
// tall as the top inset. Here that is 800 to 1000, so 200 wide and 32 tall.
TEST(OverlayPanelFrame, TheNotchIsTheGapBetweenTheTopAreas) {
    const QRectF screen(0, 0, 1512, 982);
    const QRectF left(0, 0, 800, 32);
    const QRectF right(1000, 0, 512, 32);
    struct Case {
        const char* name;
        QRectF frame;
        qreal safeTop;
        std::optional<QRectF> left, right;
        std::optional<QRectF> expected;
    };
    // A result needs a positive inset, both areas, a left area that is not empty and a gap wider
    // than zero. Touching areas leave 800 - 800 = 0 and overlapping ones 700 - 800 = -100; both
    // give nothing. The display at y 1080 shows that the result is in the coordinates of the whole
    // desktop, not of its own screen.
    const Case cases[] = {
        {"a built-in display", screen, 32, left, right, QRectF(800, 0, 200, 32)},
        {"a display below another", QRectF(0, 1080, 1512, 982), 32, QRectF(0, 1080, 800, 32),
         QRectF(1000, 1080, 512, 32), QRectF(800, 1080, 200, 32)},
        {"no top inset", screen, 0, left, right, std::nullopt},
        {"a negative inset", screen, -1, left, right, std::nullopt},
        {"no left area", screen, 32, std::nullopt, right, std::nullopt},
        {"no right area", screen, 32, left, std::nullopt, std::nullopt},
        {"an empty left area", screen, 32, QRectF(0, 0, 0, 32), right, std::nullopt},
        {"areas that touch", screen, 32, left, QRectF(800, 0, 712, 32), std::nullopt},
        {"areas that overlap", screen, 32, left, QRectF(700, 0, 812, 32), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayPanel::notchGap(c.frame, c.safeTop, c.left, c.right), c.expected) << c.name;
    }
}

// The layout is the value by which a change notice can be judged real or not. Two lists with the
// same displays in another order count as different, since the first display is also the fallback.
TEST(OverlayPanelFrame, LayoutsDifferInOrderAndInEveryField) {
    const DisplayInfo a = test::display(QStringLiteral("A"), QRectF(0, 0, 100, 100), QRectF(0, 10, 100, 90));
    DisplayInfo b = test::display(QStringLiteral("B"), QRectF(100, 0, 100, 100), QRectF(100, 0, 100, 100));
    EXPECT_EQ(screenLayout({a, b}), screenLayout({a, b}));
    EXPECT_NE(screenLayout({a, b}), screenLayout({b, a}));
    // Each variant changes one field of a copy of b, so a failure points at the field that the
    // comparison missed.
    DisplayInfo scaled = b;
    scaled.scale = 2;
    EXPECT_NE(screenLayout({a, b}), screenLayout({a, scaled}));
    DisplayInfo inset = b;
    inset.safeTop = 32;
    EXPECT_NE(screenLayout({a, b}), screenLayout({a, inset}));
    // What the layout does not hold makes no difference.
    DisplayInfo faster = b;
    faster.refreshRate = 120;
    EXPECT_EQ(screenLayout({a, b}), screenLayout({a, faster}));
}

// ---- a panel on the offscreen platform

class OverlayPanelTest : public test::QuickViewTest {
protected:
    // A fixed start in UTC keeps the clock independent of the machine's own time and zone.
    OverlayPanelTest() : time(QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc())) {
        // The two displays sit side by side: the first covers x 0 to 1280 with 30 taken at the
        // top, the second 1280 to 2792. The second one's notch therefore lies at 2080 to 2280.
        left = test::display(QStringLiteral("DP-1"), QRectF(0, 0, 1280, 800), QRectF(0, 30, 1280, 770));
        right = test::notchedDisplay(QStringLiteral("eDP-1"), 1280);
        // The order matters: the first entry is the one chosen when the pointer is on no screen,
        // and tests address the notched display as index 1.
        displays.all = {left, right};
        displays.pointer = QPointF(100, 100);
    }

    // A panel whose content is `qml` (an Item); `content` is its root.
    std::unique_ptr<OverlayPanel> make(Input input, OverlayPanel::Placement placement,
                                       OverlayPanel::Display display = OverlayPanel::Display::pointer(),
                                       const QByteArray& qml = "import QtQuick\nItem {}",
                                       QSizeF footprint = QSizeF(400, 300)) {
        // Shared because the build callback below captures it by value, which keeps the component
        // alive for as long as the panel holds the callback.
        auto component = std::make_shared<QQmlComponent>(&engine);
        // The source is given inline, and the URL serves as its base for relative names and as the
        // file name in error messages. No such file has to exist.
        component->setData(qml, QUrl::fromLocalFile(test::privateRoot() + QStringLiteral("/Content.qml")));
        const auto build = [component] {
            QObject* made = component->create();
            // A QML mistake yields a null object, and the component's error string is then the
            // only hint of where it is, so it goes into the failure message.
            EXPECT_TRUE(made) << component->errorString().toStdString();
            return qobject_cast<QQuickItem*>(made);
        };
        // The panel works with this fixture's displays and clock, so a test can change either
        // after the panel is made and see it react.
        return std::make_unique<OverlayPanel>(input, std::move(placement), std::move(display),
                                              OverlayPanel::Spaces::all, footprint, build, displays, time);
    }

    QQuickItem* item(OverlayPanel& panel, const char* name) {
        // Searches from the window's content item, so it finds the content's root as well as its
        // descendants. The result is null when the name is missing or belongs to something that is
        // not an item.
        return qobject_cast<QQuickItem*>(findItem(panel.window()->contentItem(), QString::fromLatin1(name)));
    }

    // Brings the panel's scene up to date before a test looks at it. Several rounds are run
    // because handling one event can post another.
    void settlePanel(OverlayPanel& panel) {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // Grabbing renders a frame at once, which also polishes and synchronises the scene. The
        // image is dropped; the round after it delivers what the rendering posted.
        panel.window()->grabWindow();
        QCoreApplication::processEvents();
    }

    FakeTime time;
    FakeDisplays displays;
    DisplayInfo left, right;
};

TEST_F(OverlayPanelTest, ChoosesItsScreenByDisplayAnchorAndPointer) {
    // Anchors are passed as functions, so the panel can ask for the current rectangle when it
    // places itself. This one lies within the second display, which begins at 1280; the other two
    // stand for no anchor and for one on no screen.
    const auto onRight = [] { return std::optional(QRectF(1900, 0, 30, 24)); };
    const auto nowhere = [] { return std::optional<QRectF>(); };
    const auto off = [] { return std::optional(QRectF(5000, 5000, 10, 10)); };
    struct Case {
        const char* name;
        OverlayPanel::Placement placement;
        OverlayPanel::Display display;
        QPointF pointer;
        QString expected;
    };
    // Pointer and expected screen differ wherever the display choice should win, as in the lookup
    // by name with the pointer at 100. Where the choice cannot be met, the pointer is put so that
    // the fallback to its screen shows.
    const Case cases[] = {
        {"under the pointer",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::pointer(),
         {1500, 400},
         QStringLiteral("eDP-1")},
        {"the pointer off every screen: the first",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::pointer(),
         {-50, -50},
         QStringLiteral("DP-1")},
        // The line between the screens belongs to the right one.
        {"the pointer on the line between them",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::pointer(),
         {1280, 400},
         QStringLiteral("eDP-1")},
        {"by name",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::withId(QStringLiteral("eDP-1")),
         {100, 100},
         QStringLiteral("eDP-1")},
        {"by a name that is gone",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::withId(QStringLiteral("HDMI-9")),
         {1500, 100},
         QStringLiteral("eDP-1")},
        {"the anchor's",
         OverlayPanel::Placement::below(onRight),
         OverlayPanel::Display::anchor(),
         {100, 100},
         QStringLiteral("eDP-1")},
        {"no anchor: the pointer's",
         OverlayPanel::Placement::below(nowhere),
         OverlayPanel::Display::anchor(),
         {1500, 100},
         QStringLiteral("eDP-1")},
        {"an anchor on no screen: the pointer's",
         OverlayPanel::Placement::below(off),
         OverlayPanel::Display::anchor(),
         {100, 100},
         QStringLiteral("DP-1")},
        {"anchor without an anchored placement",
         OverlayPanel::Placement::belowMenuBar(),
         OverlayPanel::Display::anchor(),
         {1500, 100},
         QStringLiteral("eDP-1")},
    };
    for (const Case& c : cases) {
        // Set before the panel places itself, because the choice of screen is made from the
        // pointer's position at that moment.
        displays.pointer = c.pointer;
        auto panel = make(Input::none, c.placement, c.display);
        panel->place();
        // An assertion rather than an expectation, since the next lines dereference the optional.
        // A failure ends the whole test, including the remaining cases.
        ASSERT_TRUE(panel->placed()) << c.name;
        EXPECT_EQ(panel->placed()->screen, c.expected) << c.name;
        // The name of the screen and the identifier kept with the placement must agree, whether
        // the screen was asked for by name or found as a fallback.
        EXPECT_EQ(panel->placed()->displayID, std::optional(c.expected)) << c.name;
    }
}

TEST_F(OverlayPanelTest, TellsTheContentAboutTheNotch) {
    auto atNotch =
        make(Input::none, OverlayPanel::Placement::notch(), OverlayPanel::Display::withId(QStringLiteral("eDP-1")),
             "import QtQuick\nimport Quillet.Kit.Spare\nItem { objectName: 'root'\n"
             "  property real inset: OverlayPanel.environment ? OverlayPanel.environment.topInset : -1\n"
             "  property bool atNotch: OverlayPanel.environment ? OverlayPanel.environment.isAtNotch : false }");
    atNotch->place();
    EXPECT_EQ(atNotch->environment().notch(), std::optional(QSizeF(200, 32)));
    // The part of the panel that content must keep clear: the notch's 32 plus the 24 by which the
    // frame starts above the screen.
    EXPECT_EQ(atNotch->environment().topInset(), 32 + 24);
    EXPECT_TRUE(atNotch->environment().isAtNotch());
    EXPECT_EQ(atNotch->placed()->notch, std::optional(QRectF(2080, 0, 200, 32)));
    // Centred on the notch, not on the screen: the middle is 2080 + 100 = 2180, less half of 400
    // gives 1980. The screen's own middle, 2036, would give 1836.
    EXPECT_EQ(atNotch->placed()->frame, QRectF(1980, -24, 400, 324));
    QQuickItem* root = item(*atNotch, "root");
    ASSERT_TRUE(root);
    // Read through the QML binding, so this also checks that the attached environment reaches the
    // content and that its change signals update bindings. The content falls back to -1 if no
    // environment is found.
    EXPECT_EQ(root->property("inset").toReal(), 56);
    EXPECT_TRUE(root->property("atNotch").toBool());

    // Below the menu bar on the notched screen: the notch is known, the
    // panel does not hang from it.
    auto below = make(Input::none, OverlayPanel::Placement::belowMenuBar(),
                      OverlayPanel::Display::withId(QStringLiteral("eDP-1")));
    below->place();
    EXPECT_EQ(below->environment().notch(), std::optional(QSizeF(200, 32)));
    // The inset depends on how the panel is placed, not on the screen having a notch. A panel
    // below the menu bar starts under the notch and has nothing to keep clear.
    EXPECT_EQ(below->environment().topInset(), 0);

    // A screen without a notch: like below the menu bar.
    auto plain =
        make(Input::none, OverlayPanel::Placement::notch(), OverlayPanel::Display::withId(QStringLiteral("DP-1")));
    plain->place();
    EXPECT_EQ(plain->environment().notch(), std::nullopt);
    EXPECT_EQ(plain->environment().topInset(), 0);
    EXPECT_FALSE(plain->environment().isAtNotch());
    // The middle of a screen 1280 wide is 640, less 200 gives 440, and the top is the visible one
    // at 30. The 24 above the screen is not added, so the height stays 300.
    EXPECT_EQ(plain->placed()->frame, QRectF(440, 30, 400, 300));
    // The window must really be where the recorded placement says, not only the record be right.
    EXPECT_EQ(plain->window()->geometry(), QRect(440, 30, 400, 300));
}

TEST_F(OverlayPanelTest, TheEnvironmentTellsObserversOnlyOfChanges) {
    OverlayEnvironment environment;
    int notches = 0;
    int insets = 0;
    QObject::connect(&environment, &OverlayEnvironment::notchChanged, [&] { ++notches; });
    QObject::connect(&environment, &OverlayEnvironment::topInsetChanged, [&] { ++insets; });
    // No notch and an inset of zero are the starting values, so setting them again must be silent.
    // Bindings in the content would otherwise be evaluated anew at each placement.
    environment.setNotch(std::nullopt);
    environment.setTopInset(0);
    EXPECT_EQ(notches + insets, 0);
    environment.setNotch(QSizeF(200, 32));
    environment.setNotch(QSizeF(200, 32));
    environment.setTopInset(56);
    environment.setTopInset(56);
    // Two equal calls in a row count once for each property.
    EXPECT_EQ(notches, 1);
    EXPECT_EQ(insets, 1);
    // Going back to no notch is a change like any other, so the count goes up to 2.
    environment.setNotch(std::nullopt);
    EXPECT_EQ(notches, 2);
}

TEST_F(OverlayPanelTest, WithoutScreensNothingMovesAndShowStillShows) {
    auto panel = make(Input::none, OverlayPanel::Placement::belowMenuBar());
    // Emptied after the panel is made and without a notice: the panel reads the list afresh when
    // it is told to place itself.
    displays.all.clear();
    panel->place();
    EXPECT_FALSE(panel->placed());
    panel->show();
    // Having no place to go does not keep the panel from being shown, so a caller can rely on
    // visibility after a show even while no display is connected.
    EXPECT_TRUE(panel->isVisible());
    displays.all = {left, right};
    // Once displays are back, an explicit call is enough to give the panel a frame; nothing from
    // the time without screens stands in the way.
    panel->place();
    EXPECT_TRUE(panel->placed());
}

TEST_F(OverlayPanelTest, FollowsRealDisplayChangesOnly) {
    // On the second display, so that a later move of the pointer to the first can show whether the
    // panel stays or follows.
    displays.pointer = QPointF(1500, 400);
    auto panel = make(Input::none, OverlayPanel::Placement::belowMenuBar());
    panel->show();
    ASSERT_EQ(panel->placed()->screen, QStringLiteral("eDP-1"));
    const QRectF shown = panel->placed()->frame;

    // A notice that changes nothing it places by moves nothing, even with a
    // new footprint waiting.
    panel->setFootprint(QSizeF(200, 100));
    // The footprint set just before takes effect only at the next placement. With the layout
    // unchanged the notice leads to none, so the old frame stays.
    displays.notify();
    EXPECT_EQ(panel->placed()->frame, shown);

    // A real change re-places it, on the display it was shown on although
    // the pointer has gone elsewhere.
    displays.pointer = QPointF(100, 100);
    // Moves the visible top from 32 to 40, which is part of the layout and so makes the next
    // notice count.
    displays.all[1].visible = QRectF(1280, 40, 1512, 942);
    displays.notify();
    EXPECT_EQ(panel->placed()->screen, QStringLiteral("eDP-1"));
    // Shows both changes at once: the new top, 40, and the waiting footprint. The display's middle
    // is 2036, less half of 200 gives 1936.
    EXPECT_EQ(panel->placed()->frame, QRectF(1936, 40, 200, 100));
    // Staying on the display it was shown on is kept apart from the caller's choice, which still
    // reads as the pointer.
    EXPECT_EQ(panel->display(), OverlayPanel::Display::pointer());

    // That display gone: the pointer's.
    displays.all.removeAt(1);
    displays.notify();
    // The remembered display can no longer be found, so the choice falls back to the pointer, now
    // at 100, 100 on the first display.
    EXPECT_EQ(panel->placed()->screen, QStringLiteral("DP-1"));

    // Hidden, it follows nothing.
    panel->hide();
    displays.all = {left, right};
    displays.notify();
    EXPECT_EQ(panel->placed()->screen, QStringLiteral("DP-1"));
}

TEST_F(OverlayPanelTest, AShowDuringAFadeOutKeepsThePanel) {
    auto panel = make(Input::none, OverlayPanel::Placement::belowMenuBar());
    panel->show();
    panel->fadeOut();
    // Partway through the fade: the panel is still visible but already less than opaque.
    advance(80);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->window()->opacity(), 1.0);
    panel->show();
    // Full opacity returns at once, with no fade in. Left at the value the fade had reached, the
    // panel would stay half transparent.
    EXPECT_EQ(panel->window()->opacity(), 1.0);
    // Goes well past the time at which the interrupted fade would have ended. If its end were
    // still pending, it would hide the panel here.
    advance(400);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->window()->opacity(), 1.0);

    // Left alone, the fade ends with the panel gone.
    panel->fadeOut();
    advance(100);
    EXPECT_TRUE(panel->isVisible());
    // Makes 300 in all since the fade began. The step at 100 and this one bracket its length
    // without fixing the exact duration.
    advance(200);
    EXPECT_FALSE(panel->isVisible());

    // A hide during the fade: gone at once, and the fade's end changes
    // nothing after a new show.
    panel->show();
    panel->fadeOut();
    advance(50);
    panel->hide();
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    // Again past the end of the fade that was cut short by the hide. The panel shown since then
    // must not be taken away by it.
    advance(300);
    EXPECT_TRUE(panel->isVisible());
}

// Without a compositor the window cannot be translucent, so its shape has to be cut to the drawn
// pixels. Of the seven rectangles three count; those with zero opacity, hidden, or transparent
// without a border draw nothing and must leave no trace in the mask.
TEST_F(OverlayPanelTest, WithoutACompositorItIsCutToWhatItDrawsAndFadesWithoutTranslucency) {
    auto panel = make(Input::none, OverlayPanel::Placement::belowMenuBar(), OverlayPanel::Display::pointer(),
                      "import QtQuick\nItem {\n"
                      "  Rectangle { x: 10; y: 10; width: 100; height: 50; color: 'white' }\n"
                      "  Rectangle { objectName: 'ring'; x: 200; y: 10; width: 40; height: 40; color: 'transparent';"
                      "    border.width: 2; border.color: 'white' }\n"
                      "  Rectangle { x: 10; y: 100; width: 30; height: 30; color: 'white'; opacity: 0 }\n"
                      "  Rectangle { x: 10; y: 150; width: 30; height: 30; color: 'white'; visible: false }\n"
                      "  Rectangle { x: 300; y: 100; width: 50; height: 50; color: 'transparent' }\n"
                      "  Rectangle { x: 400; y: 100; width: 40; height: 40; radius: 8; color: 'white' }\n"
                      "}");
    // Replaces the check for a compositor, so the test decides the answer whatever the platform
    // offers. Set before the show, so that the panel is cut from its first frame.
    panel->setCompositorProbe([] { return false; });
    panel->show();
    settlePanel(*panel);
    QRegion expected(10, 10, 100, 50);
    // Only the border of the ring is drawn. It is 2 wide, so a hole of 40 - 4 = 36 is left,
    // starting 2 further in at 202, 12.
    expected += QRegion(200, 10, 40, 40) - QRegion(202, 12, 36, 36);
    // Rounded, so antialiased: its fading outermost pixel is left out.
    expected += roundedRegion(QRect(401, 101, 38, 38), 7);
    EXPECT_EQ(panel->window()->mask(), expected);

    panel->fadeOut();
    advance(100);
    // Opacity stays at 1 although the fade is running. The timing is the same as with a
    // compositor: still visible after 100, gone after 300.
    EXPECT_EQ(panel->window()->opacity(), 1.0);
    EXPECT_TRUE(panel->isVisible());
    advance(200);
    EXPECT_FALSE(panel->isVisible());

    // With a compositor again, no cut.
    panel->setCompositorProbe([] { return true; });
    panel->show();
    settlePanel(*panel);
    // An empty mask means that the window has its full rectangular shape. The cut from the earlier
    // show must be lifted, or the panel would stay clipped.
    EXPECT_TRUE(panel->window()->mask().isEmpty());
}

// ---- hit regions

constexpr const char* kRegions = R"(
import QtQuick
import Quillet.Kit.Spare
Item {
    objectName: "root"
    Item {
        objectName: "group"
        x: 20; y: 30
        Rectangle {
            objectName: "exact"
            x: 10; y: 10; width: 100; height: 40
            OverlayHitRegion.padding: 0
        }
        Rectangle {
            objectName: "padded"
            x: 200; y: 10; width: 50; height: 20
            OverlayHitRegion.padding: 8
        }
    }
    Rectangle {
        objectName: "inactive"
        x: 300; y: 200; width: 10; height: 10
        OverlayHitRegion.active: false
    }
    Rectangle { objectName: "unmarked"; x: 0; y: 250; width: 10; height: 10 }
}
)";

// Follows one set of regions through moving, deactivating, resizing, hiding and deletion. Each
// step starts from the state the one before it left, so the order of the steps matters.
TEST_F(OverlayPanelTest, RegionsFollowTheirItemsPaddingAndActivity) {
    auto panel =
        make(Input::pointer, OverlayPanel::Placement::belowMenuBar(), OverlayPanel::Display::pointer(), kRegions);
    // The panel is never shown in this test; settling alone is enough for the marked items to
    // register.
    settlePanel(*panel);
    int changes = 0;
    panel->hitRegion().setOnChange([&] { ++changes; });
    // Keeps only the rectangles of the entries, in the order of the registry, so the comparisons
    // below check order too.
    const auto rects = [&] {
        QList<QRectF> out;
        for (const OverlayHitRegion::Entry& e : panel->hitRegion().rects()) out.append(e.rect);
        return out;
    };
    // Rectangles are in the panel's coordinates with the padding added on every side. The padded
    // item is at 20 + 200 = 220 and 30 + 10 = 40; 8 of padding gives 212, 32 and a size of 50 + 16
    // by 20 + 16. The inactive and the unmarked rectangle do not appear.
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(30, 40, 100, 40), QRectF(212, 32, 66, 36)}));

    // An ancestor moving moves both.
    item(*panel, "group")->setX(40);
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(50, 40, 100, 40), QRectF(232, 32, 66, 36)}));
    // At least one notice for each of the two regions. The exact number is left open, as a move
    // may be reported in more than one step.
    EXPECT_GE(changes, 2);

    // Deactivating removes at once; activating again waits for a move.
    QObject* padded = qmlAttachedPropertiesObject<OverlayHitRegion>(item(*panel, "padded"), false);
    // Looked up without creating it, so null would mean that the QML above never attached the
    // properties to this item.
    ASSERT_TRUE(padded);
    changes = 0;
    padded->setProperty("active", false);
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(50, 40, 100, 40)}));
    EXPECT_EQ(changes, 1);
    padded->setProperty("active", true);
    // Setting the flag back does not bring the region back by itself, and since nothing was
    // registered, no change is told either.
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(50, 40, 100, 40)}));
    EXPECT_EQ(changes, 1);
    item(*panel, "padded")->setWidth(60);
    // The resize registers the item again, with its new width: 60 + 16 = 76. It would equally be
    // too wide or too narrow if the padding were lost on the way.
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(50, 40, 100, 40), QRectF(232, 32, 76, 36)}));

    // Hidden and destroyed items leave.
    item(*panel, "exact")->setVisible(false);
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(232, 32, 76, 36)}));
    item(*panel, "exact")->setVisible(true);
    // An item that is shown again joins at the end, so the exact region now comes after the padded
    // one.
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(232, 32, 76, 36), QRectF(50, 40, 100, 40)}));
    changes = 0;
    // Deleted directly rather than later, so the region has to leave during the item's
    // destruction. A leftover entry would keep catching the pointer where nothing is drawn.
    delete item(*panel, "padded");
    EXPECT_EQ(rects(), (QList<QRectF>{QRectF(50, 40, 100, 40)}));
    EXPECT_EQ(changes, 1);

    // On the screen: from the panel's top left corner.
    panel->place();
    // The pointer is at 100, 100, so the panel is on the first display with its corner at 440, 30.
    // The remaining region is thus at 490, 70 on the screen.
    const QPointF origin = panel->window()->position();
    EXPECT_EQ(panel->hitRegionOnScreen(), (QList<QRectF>{QRectF(50, 40, 100, 40).translated(origin)}));
}

// The attached properties may be used in content that is also shown in an ordinary window. There
// is no registry to join there, and that must be harmless.
TEST_F(OverlayPanelTest, AnItemOutsideAnyPanelRegistersNothing) {
    show(
        "import QtQuick\nimport Quillet.Kit.Spare\nWindow { width: 200; height: 200\n"
        "  Rectangle { objectName: 'lone'; width: 50; height: 50; OverlayHitRegion.padding: 4\n"
        "    property bool hasRegistry: OverlayPanel.hitRegion !== null } }");
    ASSERT_TRUE(find("lone"));
    EXPECT_FALSE(find("lone")->property("hasRegistry").toBool());
    // A move is what makes a marked item update its region, so this runs the path that would use
    // the missing registry.
    find("lone")->setX(20);
    settle();
}

TEST_F(OverlayPanelTest, ThePointerInsideARegionIsToldOnChangesOnly) {
    // Outside the panel at first, which spans 440 to 840 across and 30 to 330 down.
    displays.pointer = QPointF(5, 500);
    auto panel = make(Input::pointer, OverlayPanel::Placement::belowMenuBar(),
                      OverlayPanel::Display::withId(QStringLiteral("DP-1")), kRegions);
    QList<bool> told;
    panel->setOnPointerInside([&](bool inside) { told.append(inside); });
    panel->show();
    settlePanel(*panel);
    // Being outside is the starting state and not a change, so showing the panel reports nothing.
    EXPECT_TRUE(told.isEmpty());
    // With the pointer in no region the panel lets the mouse through. The two states are opposites
    // throughout this test.
    EXPECT_TRUE(panel->ignoresMouseEvents());
    const QPointF origin = panel->window()->position();

    // Into the exact region (the crossing of the input shape's edge).
    displays.pointer = origin + QPointF(40, 50);
    // The fake pointer and the event give the same position on the screen. The point 40, 50 in the
    // panel lies in the exact region, which spans 30 to 130 and 40 to 80.
    QEnterEvent enter(QPointF(40, 50), QPointF(40, 50), displays.pointer);
    QCoreApplication::sendEvent(panel->window(), &enter);
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_TRUE(panel->isPointerInside());
    EXPECT_FALSE(panel->ignoresMouseEvents());

    // A region that changes under a pointer still inside tells nothing.
    item(*panel, "group")->setX(22);
    // The region now starts at 32, and the pointer at 40 is still within it, so the list does not
    // grow.
    EXPECT_EQ(told, QList<bool>{true});

    // One that moves away from it is re-tested.
    item(*panel, "group")->setX(400);
    // No event was sent here. The change of the regions alone leads to the new test, which matters
    // when content moves away from a pointer at rest.
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_TRUE(panel->ignoresMouseEvents());

    // Back inside, then hidden: out.
    item(*panel, "group")->setX(20);
    EXPECT_EQ(told, (QList<bool>{true, false, true}));
    panel->hide();
    // Hiding reports the pointer as out, so that callers see every entry matched by a leave, even
    // though the pointer itself has not moved.
    EXPECT_EQ(told, (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(panel->isPointerInside());
}

TEST_F(OverlayPanelTest, KeyboardPanelsSendEditKeysToTheFocusedItemAndEscapeToCancel) {
    // The focused item has the functions and the root keeps the log. This shows that an edit key
    // calls a function of that name on whichever item has the focus.
    const QByteArray qml = R"(
import QtQuick
Item {
    property var log: []
    Item {
        objectName: "field"
        focus: true
        function cut() { log.push("cut") }
        function copy() { log.push("copy") }
        function paste() { log.push("paste") }
        function selectAll() { log.push("selectAll") }
        function undo() { log.push("undo") }
        function redo() { log.push("redo") }
    }
}
)";
    // A null action means that the key must call nothing at all.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    // Modifiers have to match exactly: Control with Shift turns undo into redo, but makes copy do
    // nothing, and Alt or Meta beside Control rules an action out.
    const Case cases[] = {
        {Qt::Key_X, Qt::ControlModifier, "cut"},
        {Qt::Key_C, Qt::ControlModifier, "copy"},
        {Qt::Key_V, Qt::ControlModifier, "paste"},
        {Qt::Key_A, Qt::ControlModifier, "selectAll"},
        {Qt::Key_Z, Qt::ControlModifier, "undo"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "redo"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, nullptr},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, nullptr},
        {Qt::Key_C, Qt::ControlModifier | Qt::MetaModifier, nullptr},
        {Qt::Key_C, Qt::NoModifier, nullptr},
        {Qt::Key_B, Qt::ControlModifier, nullptr},
    };
    // The same keys go to both kinds of panel. Only the keyboard kind passes on edit actions,
    // while Escape cancels either one.
    for (const Input input : {Input::keyboard, Input::pointer}) {
        auto panel = make(input, OverlayPanel::Placement::belowMenuBar(), OverlayPanel::Display::pointer(), qml);
        int cancels = 0;
        panel->setOnCancel([&] { ++cancels; });
        panel->show(true);
        settlePanel(*panel);
        QObject* root = panel->content();
        for (const Case& c : cases) {
            // Emptied before each key, so that an action left from the case before cannot count
            // for this one.
            root->setProperty("log", QVariantList());
            // Delivered straight to the given window, so the panel that does not take the focus
            // can be tested in the same way.
            QTest::keyClick(panel->window(), c.key, c.modifiers);
            const QStringList log = root->property("log").toStringList();
            const bool expected = c.action && input == Input::keyboard;
            EXPECT_EQ(log, expected ? QStringList{QString::fromLatin1(c.action)} : QStringList{})
                << int(input) << " " << c.key << " " << c.modifiers;
        }
        QTest::keyClick(panel->window(), Qt::Key_Escape);
        // Exactly one, counted anew for each panel, so none of the earlier keys was taken for a
        // cancel.
        EXPECT_EQ(cancels, 1);
    }
    EXPECT_EQ(overlayEditAction(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), std::optional("redo"));
    // The keypad modifier tells where a key sits and is no part of the shortcut, so it is ignored
    // in the match.
    EXPECT_EQ(overlayEditAction(Qt::Key_Z, Qt::ControlModifier | Qt::KeypadModifier), std::optional("undo"));
}

TEST_F(OverlayPanelTest, EscapeThatAnItemTakesIsNoCancel) {
    // The focused item sees the key first and accepts it. The panel treats Escape as a cancel only
    // when the content has left it unhandled.
    auto panel = make(Input::keyboard, OverlayPanel::Placement::belowMenuBar(), OverlayPanel::Display::pointer(),
                      "import QtQuick\nItem { Item { focus: true; Keys.onEscapePressed: (e) => e.accepted = true } }");
    int cancels = 0;
    panel->setOnCancel([&] { ++cancels; });
    panel->show(true);
    settlePanel(*panel);
    QTest::keyClick(panel->window(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 0);
}

TEST_F(OverlayPanelTest, LosingTheFocusToAChildWindowIsNoResign) {
    auto panel = make(Input::keyboard, OverlayPanel::Placement::belowMenuBar());
    int resigned = 0;
    panel->setOnResignKey([&] { ++resigned; });
    panel->show(true);
    // Activation arrives through events, so it has to be waited for. Without the focus to start
    // with, there would be nothing to lose below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
    EXPECT_TRUE(panel->isKey());

    QWindow child;
    // The transient parent is what makes this window count as belonging to the panel; the other
    // window has none.
    child.setTransientParent(panel->window());
    QWindow other;
    for (QWindow* w : {&child, &other}) {
        w->resize(100, 100);
        w->show();
    }
    // The focus moves to `to`; the panel decides on the next turn.
    const auto focus = [&](QWindow* to) {
        to->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(to));
        // Runs the decision that the panel put off. Waiting a turn lets it see which window gained
        // the focus, not just that its own lost it.
        time.runDue();
        // The count runs on through the whole test and is not reset, so the expectations below are
        // totals.
        return resigned;
    };
    EXPECT_EQ(focus(&child), 0);
    // The focus goes from the child to a stranger. The panel itself did not have it, yet this is
    // the moment when the panel and its windows lose it, so one resign is told.
    EXPECT_EQ(focus(&other), 1);
    // Straight from the panel to another window.
    EXPECT_EQ(focus(panel->window()), 1);
    // The return to the panel before this added nothing; leaving it adds the second.
    EXPECT_EQ(focus(&other), 2);
    // A hidden panel has nothing to resign.
    EXPECT_EQ(focus(panel->window()), 2);
    panel->hide();
    // Hiding clears the way for the focus to move on, but the total stays at 2: a panel that is no
    // longer shown does not report the loss.
    EXPECT_EQ(focus(&other), 2);

    // Non-keyboard panels never take the focus.
    auto pointer = make(Input::pointer, OverlayPanel::Placement::belowMenuBar());
    pointer->show(true);
    // The flag is checked even though the show asked for the focus: the kind of input decides, not
    // the argument.
    EXPECT_TRUE(pointer->window()->flags() & Qt::WindowDoesNotAcceptFocus);
}

}  // namespace
}  // namespace quillet
