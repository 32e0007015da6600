// The settings window controller on the offscreen platform (one screen of
// 800 × 800, decorations of 2 on every side): the fitting rule as a table, the kept frame (read, refused,
// saved), the window it makes and keeps, the content dropped at a close and
// built again, its keys, and the answers to a re-open. The window manager's
// side (decorations, the taskbar) is tested end to end.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <limits>

#include "kit/settings/AppActivationPolicy.h"
#include "kit/settings/SettingsWindowController.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

// Checks the settings window from its pure rules up to its whole life. The table tests call static
// functions that turn a stored value into a frame and fit a frame to a screen. The
// SettingsWindowTest cases then run a controller with its own preferences, a fake clock and a
// callback that counts quits, and follow the frame from the preferences to the window and back.
// The last tests cover AppActivationPolicy, which tells ordinary windows from panels and pop-ups
// and on which the answers to a re-open depend.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)

namespace quillet {
namespace {

// Handling one event can post others, hence several rounds. The last call is needed because
// processEvents() outside a running event loop leaves objects given to deleteLater() alive;
// without it, checks that something is gone could fail.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The expected rule: the width is kept, and the height is cut to the screen's but not below the
// minimum. A frame whose centre lies on the screen is then only pushed inside its edges, while one
// whose centre lies elsewhere is centred first. Where the frame is larger than the screen, the
// left and top edges win.
TEST(FittedFrame, Table) {
    const QRectF screen(0, 25, 1280, 775);  // a bar of 25 at the top
    // Centring in the 1280 × 775 area that starts at y = 25 gives x = (1280 - 700) / 2 = 290 and y
    // = 25 + (775 - 600) / 2 = 112.5. A frame at 930 has its centre at 930 + 350 = 1280, the right
    // edge, which no longer counts as inside; one at -350 has it at 0, which does. In the case
    // wider and left of the screen, centring gives x = -50, and pushing it inside makes that 0.
    const struct {
        const char* what;
        QRectF frame;
        double minimumHeight;
        QRectF visible;
        QRectF fitted;
    } cases[] = {
        {"inside: kept", {100, 100, 700, 600}, 460, screen, {100, 100, 700, 600}},
        {"centre on another screen: centred", {1500, 100, 700, 600}, 460, screen, {290, 112.5, 700, 600}},
        {"centre on the right edge counts as outside", {930, 100, 700, 600}, 460, {0, 0, 1280, 800},
         {290, 100, 700, 600}},
        {"centre on the left edge counts as inside", {-350, 100, 700, 600}, 460, {0, 0, 1280, 800},
         {0, 100, 700, 600}},
        {"taller than the screen: shrinks, top clamped", {100, 50, 700, 900}, 460, screen, {100, 25, 700, 775}},
        {"shrunk: the top stays", {100, 40, 700, 780}, 460, {0, 40, 1280, 760}, {100, 40, 700, 760}},
        {"screen lower than the minimum: keeps it and hangs below", {100, 0, 700, 600}, 460, {0, 0, 1280, 400},
         {100, 0, 700, 460}},
        {"partly off the left, centre inside: only clamped", {-200, 100, 700, 600}, 460, screen, {0, 100, 700, 600}},
        {"partly off the bottom, centre inside: only clamped", {100, 400, 700, 600}, 460, screen,
         {100, 200, 700, 600}},
        {"partly off the right, centre inside", {700, 100, 700, 600}, 460, screen, {580, 100, 700, 600}},
        {"above the top, centre inside", {100, 0, 700, 600}, 460, screen, {100, 25, 700, 600}},
        {"wider than the screen: at its left edge", {100, 100, 700, 600}, 460, {0, 0, 600, 800},
         {0, 100, 700, 600}},
        {"wider and left of the screen", {-400, 100, 700, 600}, 460, {0, 0, 600, 800}, {0, 100, 700, 600}},
        {"on a screen to the right", {1400, 100, 700, 600}, 460, {1280, 0, 1920, 1080},
         {1400, 100, 700, 600}},
        {"onto a screen to the right", {100, 100, 700, 600}, 460, {1280, 0, 1920, 1080},
         {1890, 240, 700, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsWindowController::fittedFrame(c.frame, c.minimumHeight, c.visible), c.fitted) << c.what;
    }
}

TEST(StoredFrame, FourFiniteNumbersAtLeastTheSmallestWindow) {
    const QSize minimum(700, 460);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The limits are inclusive: 700 × 460 passes, while 699 or 459 is refused. Fractions are
    // rounded to the nearest whole number, so 20.6 becomes 21. Texts and truths are refused
    // although QVariant could convert them to numbers, and 1e30 is finite but does not fit an int.
    const struct {
        const char* what;
        QVariant stored;
        std::optional<QRect> frame;
    } cases[] = {
        {"numbers", QVariantList{10, 20, 702, 530}, QRect(10, 20, 702, 530)},
        {"fractions", QVariantList{10.4, 20.6, 700.0, 460.0}, QRect(10, 21, 700, 460)},
        {"negative places", QVariantList{-1200, -30, 700, 600}, QRect(-1200, -30, 700, 600)},
        {"nothing", QVariant(), std::nullopt},
        {"three numbers", QVariantList{10, 20, 700}, std::nullopt},
        {"five numbers", QVariantList{10, 20, 700, 600, 1}, std::nullopt},
        {"texts", QVariantList{"10", "20", "700", "600"}, std::nullopt},
        {"a text", QString("{{10, 20}, {700, 600}}"), std::nullopt},
        {"a map", QVariantMap{{"x", 10}}, std::nullopt},
        {"a truth", QVariantList{true, 20, 700, 600}, std::nullopt},
        {"not a number", QVariantList{nan, 20, 700, 600}, std::nullopt},
        {"infinite", QVariantList{10, 20, infinity, 600}, std::nullopt},
        {"huge", QVariantList{1e30, 20, 700, 600}, std::nullopt},
        {"too narrow", QVariantList{10, 20, 699, 600}, std::nullopt},
        {"too low", QVariantList{10, 20, 700, 459}, std::nullopt},
        {"no size", QVariantList{10, 20, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsWindowController::storedFrame(c.stored, minimum), c.frame) << c.what;
    }
    // The way back: the list has the order x, y, width, height that storedFrame() reads, and no
    // minimum is applied when writing.
    EXPECT_EQ(SettingsWindowController::frameValue(QRect(1, 2, 3, 4)), (QVariantList{1, 2, 3, 4}));
}

// A controller over a small content of its own, with the test's preferences
// and clock.
class SettingsWindowTest : public testing::Test {
protected:
    // Runs once, before the first window of this suite, because Qt Quick settles on its render
    // loop and graphics API when it sets up its first window. The software renderer lets the tests
    // run without a GPU.
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // The content is written to a real file because the controller is given a URL to load it from.
    // The file is closed before any controller is made, so that its text is complete on disk. The
    // qrc import path is where the engine finds the linked-in modules.
    SettingsWindowTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QString source = test::privateRoot() + QStringLiteral("/Content.qml");
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nRectangle { objectName: \"content\"; color: \"#f2f2f4\" }\n");
        file.close();
        options.title = QStringLiteral("Settings");
        options.source = QUrl::fromLocalFile(source);
    }
    // The controller goes first and the deletions it leaves pending are run here, while the
    // engine, the clock and the preferences it was given still exist.
    ~SettingsWindowTest() override {
        controller.reset();
        settle();
    }

    // Makes a controller on the fixture's services and keeps it; the reference is valid until the
    // next make() or reset. The new controller is built before the assignment destroys the old
    // one, so tests that imitate a new launch reset the old one first and never have two at work
    // on the same preferences.
    SettingsWindowController& make() {
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time, [this] { ++quits; }}, options);
        return *controller;
    }
    // Reads what is in the preferences now, through the controller's own parser. An empty QSize is
    // -1 × -1, so the minimum refuses nothing here, and a missing value gives nullopt.
    std::optional<QRect> storedFrame() const {
        return SettingsWindowController::storedFrame(
            defaults.value(QString::fromLatin1(SettingsWindowController::kFrameKey)), QSize());
    }
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A frame of the window whose inside is `width` × `height` at `at`:
    // the platform's decorations (offscreen, 2 on every side) around it.
    static QRect frame(QPoint at, int width, int height) {
        const QMargins m(2, 2, 2, 2);
        // An inside of 700 × 600 gives a frame of 704 × 604. The position is that of the frame,
        // not of the inside.
        return QRect(at, QSize(width + m.left() + m.right(), height + m.top() + m.bottom()));
    }

    Defaults defaults;
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    QQmlEngine engine;
    SettingsWindowController::Options options;
    // Declared after the services it refers to, so that it would be destroyed before them in any
    // case.
    std::unique_ptr<SettingsWindowController> controller;
    int quits = 0;
};

TEST_F(SettingsWindowTest, AnOrdinaryWindowOfFixedWidthMadeAtOnceAndShownWhenAsked) {
    SettingsWindowController& settings = make();
    QQuickWindow* window = settings.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.content(), nullptr);  // built when first shown
    EXPECT_EQ(window->title(), QStringLiteral("Settings"));
    EXPECT_EQ(window->flags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(AppActivationPolicy::isOrdinary(*window));
    EXPECT_EQ(window->minimumSize(), QSize(700, 460));
    // With the minimum width also at 700 the width is fixed, while the height may grow practically
    // without limit.
    EXPECT_EQ(window->maximumWidth(), 700);
    EXPECT_GT(window->maximumHeight(), 10000);

    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The options name no size, so this is the controller's own default for the inside of the
    // window.
    EXPECT_EQ(window->size(), QSize(700, 600));
    // Centred on the screen under the pointer (the only one).
    EXPECT_EQ(window->frameGeometry().center(), screen().center());
    ASSERT_TRUE(settings.content());
    EXPECT_EQ(settings.content()->objectName(), QStringLiteral("content"));
    EXPECT_EQ(settings.content()->size(), QSizeF(700, 600));
    window->resize(700, 520);
    settle();
    EXPECT_EQ(settings.content()->height(), 520) << "the content fills the window";
}

TEST_F(SettingsWindowTest, AKeptFrameIsRestoredAndFittedAtTheShow) {
    // The kept frame's position and height; its width is the window's.
    const struct {
        QVariantList kept;
        QPoint at;
        int height;
    } cases[] = {
        {{10, 20, 704, 500}, QPoint(10, 20), 500},
        {{10, 20, 700, 500}, QPoint(10, 20), 500},
        // Partly off the left with its centre inside: moved in.
        {{-300, 20, 700, 500}, QPoint(0, 20), 500},
        // Taller than the screen: as high as the screen.
        {{0, 0, 700, 900}, QPoint(0, 0), 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QVariant(c.kept).toStringList().join(QLatin1Char(' ')).toStdString());
        defaults.setValue(QString::fromLatin1(SettingsWindowController::kFrameKey), c.kept);
        SettingsWindowController& settings = make();
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.window()));
        const QMargins m = settings.window()->frameMargins();
        // The kept numbers describe the frame with its decorations. The kept width is not used, so
        // 704 and 700 both lead to 700 + 2 + 2, whereas a kept height of 500 leaves 500 - 4 = 496
        // for the inside.
        EXPECT_EQ(settings.window()->frameGeometry(), QRect(c.at, QSize(700 + m.left() + m.right(), c.height)));
        EXPECT_EQ(settings.window()->height(), c.height - m.top() - m.bottom());
        // Ends this window before the next row writes its frame, so that each row starts like a
        // new launch with only its own value kept.
        controller.reset();
        settle();
    }
}

TEST_F(SettingsWindowTest, AKeptFrameThatIsNoFrameIsIgnored) {
    // The last value is well formed, but 400 × 300 is below the smallest window. All three have to
    // lead to the same result as no kept frame at all: the default size, centred.
    for (const QVariant& bad : {QVariant(QVariantList{10, 20, 700}), QVariant(QStringLiteral("10 20 700 600")),
                                QVariant(QVariantList{10, 20, 400, 300})}) {
        SCOPED_TRACE(bad.toString().toStdString());
        defaults.setValue(QString::fromLatin1(SettingsWindowController::kFrameKey), bad);
        SettingsWindowController& settings = make();
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.window()));
        EXPECT_EQ(settings.window()->size(), QSize(700, 600));
        EXPECT_EQ(settings.window()->frameGeometry().center(), screen().center());
        controller.reset();
        settle();
    }
}

TEST_F(SettingsWindowTest, MovesAndResizesAreSavedAMomentAfterTheLastOne) {
    SettingsWindowController& settings = make();
    settings.show();
    QQuickWindow* window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Showing the window already sets a save going. Moving the fake clock runs it without any real
    // waiting.
    time.advance(std::chrono::seconds(1));
    const std::optional<QRect> first = storedFrame();
    // Centred on the 800 × 800 screen, the 704 × 604 frame starts at (800 - 704) / 2 = 48 and (800
    // - 604) / 2 = 98.
    EXPECT_EQ(first, frame(QPoint(48, 98), 700, 600)) << "the frame of the first show";

    window->resize(700, 500);
    window->setFramePosition(QPoint(40, 30));
    settle();
    EXPECT_EQ(storedFrame(), first) << "not at each step of a drag";
    // The clock has stood still since the changes, so the delay counts from them and has to be
    // over after exactly this step.
    time.advance(SettingsWindowController::kSaveDelay);
    EXPECT_EQ(storedFrame(), frame(QPoint(40, 30), 700, 500));

    // A close saves at once.
    window->setFramePosition(QPoint(60, 50));
    settle();
    window->close();
    settle();
    const QRect closedAt = frame(QPoint(60, 50), 700, 500);
    // The clock was not moved after this last change, so the frame can only have been written by
    // the close itself.
    EXPECT_EQ(storedFrame(), closedAt);
    // And the next controller (the next launch) opens there.
    controller.reset();
    settle();
    make().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    EXPECT_EQ(controller->window()->frameGeometry(), closedAt);
}

TEST_F(SettingsWindowTest, ClosingDropsTheContentAndTheNextShowBuildsItAgain) {
    SettingsWindowController& settings = make();
    settings.show();
    QQuickWindow* window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A QPointer becomes null when its object is destroyed, which tells a deleted content from one
    // that the controller merely no longer returns.
    QPointer<QQuickItem> first = settings.content();
    ASSERT_TRUE(first);

    window->close();
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.content(), nullptr);
    EXPECT_TRUE(first.isNull()) << "the content and everything in it is gone";
    EXPECT_EQ(settings.window(), window) << "the window stays";

    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(settings.window(), window);
    ASSERT_TRUE(settings.content());
    EXPECT_TRUE(settings.content()->isVisible());
}

TEST_F(SettingsWindowTest, CtrlWClosesAndCtrlQQuits) {
    SettingsWindowController& settings = make();
    settings.show();
    QQuickWindow* window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Ctrl+Q comes first because it only calls the quit callback and leaves the window open, while
    // Ctrl+W hides the window that the keys are sent to.
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.content(), nullptr);
}

TEST_F(SettingsWindowTest, ShowingAMinimisedWindowRestoresItWhereItWas) {
    SettingsWindowController& settings = make();
    settings.show();
    QQuickWindow* window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The centre is still on the screen, at -300 + 352 = 52. Placing the window would therefore
    // push it to x = 0, which makes a restored window easy to tell from a placed one.
    window->setFramePosition(QPoint(-300, 20));  // partly off the screen
    settle();
    ASSERT_EQ(window->framePosition(), QPoint(-300, 20));
    window->showMinimized();
    EXPECT_TRUE(AppActivationPolicy::isMinimised(*window));
    EXPECT_FALSE(AppActivationPolicy::isOnScreen(*window));
    // For a minimised window show() only undoes the minimising and leaves the position to the
    // window system.
    settings.show();
    EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(AppActivationPolicy::isOnScreen(*window));
    // (The offscreen platform's restoring moves a window by its decoration.)
    EXPECT_LT(window->framePosition().x(), -290) << "restored, not placed";
    // A show of the window on screen places it again.
    settings.show();
    EXPECT_EQ(window->framePosition(), QPoint(0, 20));
}

// A true answer means that an ordinary window is on screen and that the caller should bring it
// forward. False means the controller has dealt with the request: it restored its minimised
// window, ran the fallback or, without a fallback, showed the settings. The steps share one count
// of fallbacks and the state of the windows, so their order matters.
TEST_F(SettingsWindowTest, TheAnswersToAReopen) {
    SettingsWindowController& settings = make();
    QQuickWindow* window = settings.window();
    int fallbacks = 0;
    const auto fallback = [&fallbacks] { ++fallbacks; };

    // Never shown: the fallback (the panel).
    EXPECT_FALSE(settings.handleReopen(fallback));
    EXPECT_EQ(fallbacks, 1);
    EXPECT_FALSE(window->isVisible());

    // A tool window (the panel) does not count.
    QQuickWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    panel.show();
    EXPECT_FALSE(settings.handleReopen(fallback));
    EXPECT_EQ(fallbacks, 2);
    panel.hide();

    // On screen: left to the caller, which brings the topmost forward.
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(settings.handleReopen(fallback));
    EXPECT_EQ(fallbacks, 2);
    EXPECT_EQ(AppActivationPolicy::topmostOrdinaryWindow(), window);

    // Minimised: restored.
    window->showMinimized();
    EXPECT_FALSE(settings.handleReopen(fallback));
    EXPECT_EQ(fallbacks, 2);
    EXPECT_TRUE(AppActivationPolicy::isOnScreen(*window));

    // Another ordinary window on screen counts as well.
    window->close();
    settle();
    QQuickWindow welcome;
    welcome.setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    welcome.show();
    EXPECT_TRUE(settings.handleReopen(fallback));
    EXPECT_EQ(AppActivationPolicy::topmostOrdinaryWindow(), &welcome);
    welcome.close();

    // Closed: the fallback; without one, the settings window shows.
    EXPECT_FALSE(settings.handleReopen(fallback));
    EXPECT_EQ(fallbacks, 3);
    EXPECT_FALSE(window->isVisible());
    // An empty fallback cannot be called, so the settings window itself is shown and its content
    // built again.
    EXPECT_FALSE(settings.handleReopen({}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(settings.content());
}

TEST(AppActivationPolicy, OrdinaryWindowsAreDecoratedTopLevelWindowsAndDialogs) {
    // Qt's window types share bits: Qt::Tool contains those of both Qt::Dialog and Qt::Popup. The
    // type has to be compared as a whole, since a test for the dialog bits alone would take the
    // decorated tool window for an ordinary one.
    const struct {
        const char* what;
        Qt::WindowFlags flags;
        bool ordinary;
    } cases[] = {
        {"a window", Qt::Window, true},
        {"a titled window without resizing", Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, true},
        {"a dialog", Qt::Dialog, true},
        {"a frameless window", Qt::Window | Qt::FramelessWindowHint, false},
        {"a tool window (the panel)", Qt::Tool | Qt::FramelessWindowHint, false},
        {"a decorated tool window", Qt::Tool, false},
        {"a pop-up", Qt::Popup, false},
        {"a tool tip (the pill)", Qt::ToolTip, false},
        {"a window the manager does not see", Qt::Window | Qt::BypassWindowManagerHint, false},
        {"a splash screen", Qt::SplashScreen, false},
    };
    for (const auto& c : cases) {
        // The window is never shown or created, so the answer has to come from its flags alone.
        QWindow window;
        window.setFlags(c.flags);
        EXPECT_EQ(AppActivationPolicy::isOrdinary(window), c.ordinary) << c.what;
    }
}

TEST(AppActivationPolicy, TheTopmostIsTheOneStackedHighest) {
    QWindow a, b, c;
    // Creating the windows gives them platform identifiers without showing them.
    for (QWindow* w : {&a, &b, &c}) w->create();
    const auto id = [](QWindow& w) { return quintptr(w.winId()); };
    // The identifiers run from the bottom of the stack to the top, so the last one that belongs to
    // a candidate wins. In the next check c is on top but not a candidate, and 99 belongs to no
    // window, which leaves b.
    EXPECT_EQ(AppActivationPolicy::topmostOf({&a, &b, &c}, {id(b), id(c), id(a)}), &a);
    EXPECT_EQ(AppActivationPolicy::topmostOf({&a, &b}, {id(a), 99, id(b), id(c)}), &b);
    // None of them known to the window manager: the first.
    EXPECT_EQ(AppActivationPolicy::topmostOf({&b, &a}, {}), &b);
    // With no candidates there is nothing to return, whatever the stack holds.
    EXPECT_EQ(AppActivationPolicy::topmostOf({}, {id(a)}), nullptr);
}

// The pending identifier belongs to the whole process and not to a window, so it would carry over
// into later tests. Each step therefore starts from an empty one, and the last activation leaves
// it empty again.
TEST(AppActivationPolicy, APendingLaunchIsKeptUntilItEnds) {
    AppActivationPolicy::setPendingStartup("launcher-1_TIME123");
    EXPECT_EQ(AppActivationPolicy::pendingStartup(), QByteArray("launcher-1_TIME123"));
    AppActivationPolicy::finishStartup();
    EXPECT_TRUE(AppActivationPolicy::pendingStartup().isEmpty());
    AppActivationPolicy::setPendingStartup("with space");
    EXPECT_TRUE(AppActivationPolicy::pendingStartup().isEmpty()) << "an invalid identifier is dropped";

    // An activation takes it.
    AppActivationPolicy::setPendingStartup("launcher-2_TIME5");
    QWindow window;
    window.show();
    AppActivationPolicy::activateApp(window);
    EXPECT_TRUE(AppActivationPolicy::pendingStartup().isEmpty());
}

}  // namespace
}  // namespace quillet
