// The kit's welcome on screen with made-up steps: a list taller than the
// window scrolls to the current step and fades out at its edges, and a
// symbol hero follows the current step's tint. Screenshots go to
// /tmp/kit-shots/.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <memory>

#include "kit/MotionSingleton.h"
#include "kit/QuickViewFixture.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/WelcomeModel.h"
#include "platform/app/FakeTime.h"

// Opens the welcome in a real OnboardingWindow with made-up steps and reads the outcome back from
// QML items found by object name. open() builds a WelcomeModel and hands the QML view a pointer to
// it, new step lists then go in through the model, and advanceBoth() moves the fake clock and the
// animation driver together so that nothing waits on real time. The window must go before the
// model, which is the order close() keeps. Scroll position, pixels of grabbed images and tint
// properties are what the tests compare, two of them once with full and once with reduced motion.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet {
namespace {

// Everything but tint and done state derives from n, so step 9 has the id "step9". Odd numbers get
// the calendar symbol, even ones the checklist.
WelcomeStep step(int n, bool done, QColor tint = QColor(0x34, 0xc7, 0x59)) {
    WelcomeStep s;
    s.id = QStringLiteral("step%1").arg(n);
    s.title = QStringLiteral("Step number %1").arg(n);
    s.detail = QStringLiteral("What step %1 does.").arg(n);
    s.actionTitle = QStringLiteral("Allow");
    s.systemImage = n % 2 ? QStringLiteral("calendar") : QStringLiteral("checklist");
    s.tint = tint;
    s.isDone = done;
    // Reports back at once, so an action never leaves a step waiting.
    s.action = [](WelcomeStep::Finished finished) { finished(); };
    return s;
}

class WelcomeView : public test::QuickViewTest {
protected:
    // Covers a test that an ASSERT ends early, before its own close(). Closing twice does no harm,
    // since resetting an empty pointer does nothing.
    ~WelcomeView() override { close(); }

    // A test that opens more than once calls close() in between: assigning the new model destroys
    // the old one, which a window still open would point to. The ASSERTs in here leave only
    // open(), not the test that called it.
    void open(QList<WelcomeStep> steps, HeroIcon icon = HeroIcon::appIcon()) {
        model = std::make_unique<WelcomeModel>(
            WelcomeModel::Inputs{QStringLiteral("Quillet"), std::move(icon), QColor(0xe8, 0x59, 0x4f),
                                 HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave),
                                 QStringLiteral("A few steps."), std::move(steps), QStringLiteral("All done."),
                                 QStringLiteral("Show My Calendar"), [] {}, {}, {}},
            WelcomeModel::Services{time, nullptr, [](FeedbackEvent) {}});
        // Shares the model's clock, so one time.advance() drives the waits of both.
        onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, nullptr});
        onboarding->show(false, {}, [&](const OnboardingWindow::Close&) {
            return onboarding->createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/WelcomeView.qml")),
                                          {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}});
        });
        ASSERT_NE(onboarding->window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding->window()));
        // Lets the opening run out, so that the tests measure from rest.
        advanceBoth(1500);
    }
    // The window goes first because its items hold a bare pointer to the model.
    void close() {
        onboarding.reset();
        model.reset();
    }
    // Small steps let a timer that fires midway start an animation which the remaining steps then
    // carry on. 1000 ms becomes 62 steps of 16 and a last one of 8.
    void advanceBoth(int ms) {
        for (int done = 0; done < ms; done += 16) {
            const int step = std::min(16, ms - done);
            // The clock moves before the window, so a wait that ends in this step already shows in
            // its frame.
            time.advance(std::chrono::milliseconds(step));
            test::advanceWindow(driver, onboarding->window(), step);
        }
    }
    QQuickItem* item(const QString& name) const { return findItem(onboarding->window()->contentItem(), name); }
    // Where the n-th step's block stands in the list's viewport: its top
    // and bottom in the scroll view's own coordinates.
    std::pair<double, double> placeOf(int n) const {
        // Blocks are numbered from 1, like the steps. A negative top means that the block begins
        // above the visible part of the list.
        QQuickItem* block = item(QStringLiteral("stepBlock%1").arg(n));
        const QPointF top = block->mapToItem(item(QStringLiteral("stepList")), QPointF());
        return {top.y(), top.y() + block->height()};
    }
    // Marks the first `count` steps done, which makes the one after them current: markDone(9, 10)
    // leaves only step 10 open.
    void markDone(int count, int total) {
        QList<WelcomeStep> steps;
        for (int n = 1; n <= total; ++n) steps << step(n, n <= count);
        model->setSteps(steps);
    }
    QImage shot(const QString& name) {
        const QImage image = onboarding->window()->grabWindow();
        QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
        EXPECT_TRUE(image.save(QStringLiteral("/tmp/kit-shots/") + name + QStringLiteral(".png")));
        return image;
    }

    // Declared before the model and the window, and so destroyed after them, as both use it. The
    // fixed UTC start keeps runs independent of the machine's clock and zone.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    std::unique_ptr<WelcomeModel> model;
    std::unique_ptr<OnboardingWindow> onboarding;
};

constexpr int kSteps = 10;

TEST_F(WelcomeView, AListTallerThanTheWindowShowsTheCurrentStepAndFollowsIt) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionSingleton::instance()->setReducedMotion(reduced);
        QList<WelcomeStep> steps;
        // Eight done steps make the ninth current, which leaves the tenth for the list to move on
        // to.
        for (int n = 1; n <= kSteps; ++n) steps << step(n, n <= 8);
        open(steps);
        QQuickItem* list = item(QStringLiteral("stepList"));
        ASSERT_NE(list, nullptr);
        // The window is held below the view's height: the list scrolls.
        ASSERT_LT(list->height() - 24, model->reservedHeight());
        EXPECT_TRUE(list->property("interactive").toBool());
        // The current step is clear of the fades at both edges.
        auto [top, bottom] = placeOf(9);
        EXPECT_GE(top, 12);
        EXPECT_LE(bottom, list->height() - 12);
        EXPECT_GT(list->property("contentY").toDouble(), -12) << "scrolled from the top";
        if (!reduced) shot(QStringLiteral("welcome-scrolled-to-current"));

        // The last step becomes current: the list follows it, animated
        // unless motion is reduced.
        const double before = list->property("contentY").toDouble();
        markDone(9, kSteps);
        // Three frames: enough for an animation to have moved, too few for it to have arrived.
        // Under reduced motion the list must already stand at its end position.
        advanceBoth(48);
        const double mid = list->property("contentY").toDouble();
        advanceBoth(1000);
        const double after = list->property("contentY").toDouble();
        EXPECT_GT(after, before);
        if (reduced) {
            EXPECT_EQ(mid, after) << "jumps";
        } else {
            EXPECT_GT(mid, before);
            EXPECT_LT(mid, after);
        }
        std::tie(top, bottom) = placeOf(10);
        EXPECT_GE(top, 12);
        EXPECT_LE(bottom, list->height() - 12);
        // At the end of the list its last row stands at the bottom of its
        // place, the fade falling in the margin under it.
        EXPECT_NEAR(bottom, list->height() - 12, 1);
        // The next round opens a new model, so this window has to be gone by then.
        close();
    }
}

// Mean darkness of `area`: 0 for white, 255 for black.
double ink(const QImage& image, const QRect& area) {
    // right() and bottom() of a QRect are inclusive, hence the <= in both loops. A rectangle 20
    // wide and 4 high gives 80 pixels, which is also the divisor, so `area` must not be empty.
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) sum += 255 - qGray(image.pixel(x, y));
    }
    return sum / (area.width() * area.height());
}

TEST_F(WelcomeView, RowsFadeOutAtTheEdgesOfTheList) {
    QList<WelcomeStep> steps;
    // With no step done the first one is current, so the list starts at its top with row 1 in full
    // view.
    for (int n = 1; n <= kSteps; ++n) steps << step(n, false);
    open(steps);
    QQuickItem* list = item(QStringLiteral("stepList"));
    ASSERT_NE(list, nullptr);
    // Searched within row 1, because the title's name does not carry the step's number.
    QQuickItem* title = findItem(item(QStringLiteral("stepRow1")), QStringLiteral("stepTitle"));
    ASSERT_NE(title, nullptr);
    const QImage full = shot(QStringLiteral("welcome-list-top"));
    // The band 3 to 7 points into the first row's title, in full view.
    const QPoint at = title->mapToScene(QPointF(0, 3)).toPoint();
    const QRect shown(at.x(), at.y(), int(title->width()), 4);
    // The window's bare margin beside it.
    const double background = ink(full, QRect(2, at.y(), 20, 4));
    // Scrolled until that band lies at the list's top edge.
    const double into = title->mapToItem(list, QPointF(0, 3)).y();
    // Raising contentY moves the rows up by the same amount: a band 20 below the list's top edge
    // lands on the edge after adding 20.
    list->setProperty("contentY", list->property("contentY").toDouble() + into);
    advanceBoth(32);
    const QImage scrolled = shot(QStringLiteral("welcome-list-scrolled"));
    // Same width and height as the band measured in full view, so both means cover the same part
    // of the letters.
    const QRect underTheEdge(at.x(), int(list->mapToScene(QPointF(0, 0)).y()), int(title->width()), 4);
    // Without this check a title that was never drawn would leave nothing to compare. With 30 of
    // ink in full view, less than 10 may remain at the edge.
    EXPECT_GT(ink(full, shown) - background, 15.0) << "the title has ink";
    EXPECT_LT(ink(scrolled, underTheEdge) - background, (ink(full, shown) - background) / 3)
        << "the title has faded at the edge";
}

TEST_F(WelcomeView, ASymbolHerosTintFollowsTheCurrentStepAnimatedUnlessMotionIsReduced) {
    const QColor green(0x34, 0xc7, 0x59);
    const QColor blue(0x00, 0x7a, 0xff);
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionSingleton::instance()->setReducedMotion(reduced);
        // Step 1 is current at first, so the hero starts out green.
        open({step(1, false, green), step(2, false, blue)}, HeroIcon::fromSymbol(QStringLiteral("calendar")));
        QQuickItem* tile = item(QStringLiteral("heroTile"));
        QQuickItem* backdrop = item(QStringLiteral("heroBackdrop"));
        ASSERT_TRUE(tile && backdrop);
        EXPECT_EQ(tile->property("tint").value<QColor>(), green);
        EXPECT_EQ(backdrop->property("tint").value<QColor>(), green);
        model->setSteps({step(1, true, green), step(2, false, blue)});
        // Four frames into the change, a running animation must have left green without reaching
        // blue, while a jump is already at blue.
        advanceBoth(64);
        // Tile and backdrop are checked apart, since each has its own tint property that could lag
        // behind.
        for (QQuickItem* painted : {tile, backdrop}) {
            const QColor mid = painted->property("tint").value<QColor>();
            if (reduced) {
                EXPECT_EQ(mid, blue) << painted->objectName().toStdString();
            } else {
                EXPECT_NE(mid, green) << painted->objectName().toStdString();
                EXPECT_NE(mid, blue) << painted->objectName().toStdString();
            }
        }
        if (!reduced) shot(QStringLiteral("welcome-symbol-tint-changing"));
        advanceBoth(1000);
        EXPECT_EQ(tile->property("tint").value<QColor>(), blue);
        EXPECT_EQ(backdrop->property("tint").value<QColor>(), blue);
        if (!reduced) shot(QStringLiteral("welcome-symbol-tint-changed"));
        close();
    }
}

}  // namespace
}  // namespace quillet
