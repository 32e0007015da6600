// The update prompt on screen with scripted values, phase by phase: its
// size, the visible buttons, the download bar; screenshots of every phase
// in the light and the dark look go to /tmp/kit-shots/.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QTimeZone>
#include <functional>

#include "kit/MotionSingleton.h"
#include "kit/QuickViewFixture.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/UpdatePromptState.h"
#include "platform/app/FakeTime.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"

// Puts the real QML prompt in an OnboardingWindow and checks what is drawn, finding items by their
// object names. showPrompt() makes the state, gives it to the view as its model and runs the
// opening to its end. A test then changes the phase through the prompt pointer, moves the
// animations by hand with advanceWindow() and reads item properties midway or at rest. Each
// onboarding.reset() takes the window down, after which the next showPrompt() starts afresh. The
// imports here pull in the static QML plugins.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet {
namespace {

using Phase = UpdatePromptState::Phase;
using K = Phase::Kind;

class UpdatePromptView : public test::QuickViewTest {
protected:
    // Takes the window down first, while the clock here and the engine of the base class, both of
    // which it was given, still exist.
    ~UpdatePromptView() override { onboarding.reset(); }

    // Shows a prompt that has notes and is not activated, and returns once its opening is over.
    // The window object is stored before show() is called because the callback uses it to create
    // the item. The callback moves the phase out of the parameter, so it can serve one call only.
    void showPrompt(Phase phase, Appearance* appearance = nullptr) {
        test::setTileIcon();
        onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, appearance});
        onboarding->show(false, {}, [&](const OnboardingWindow::Close&) {
            auto* state = new UpdatePromptState(
                {QStringLiteral("Quillet"), HeroIcon::appIcon(), QColor(0xe8, 0x59, 0x4f),
                 HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), QStringLiteral("1.0"),
                 QStringLiteral("1.1"),
                 {{QStringLiteral("1.1"),
                   {{Changelog::Kind::new_, QStringLiteral("Quick entry understands “next Friday”")},
                    {Changelog::Kind::fixed, QStringLiteral("The panel opens on the right screen")}}}},
                 {}, std::move(phase), {}},
                {time, appearance, [](FeedbackEvent) {}, {}});
            QQuickItem* item = onboarding->createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/UpdatePromptView.qml")),
                                                      {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state)}});
            // Ties the state's life to the item that displays it. The prompt pointer below
            // therefore must not be used once that item is gone.
            if (item) state->setParent(item);
            prompt = state;
            return item;
        });
        ASSERT_NE(onboarding->window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding->window()));
        // Two clocks have to move together: FakeTime drives the state's staged opening and the
        // driver drives the window's animations. The loop makes 75 steps of 16 ms, 1200 ms in all.
        // The last section of the notes is revealed at 490 ms, and the rest lets the animations
        // run out.
        for (int done = 0; done < 1200; done += 16) {
            time.advance(std::chrono::milliseconds(16));
            test::advanceWindow(driver, onboarding->window(), 16);
        }
    }
    QQuickItem* item(const char* name) const {
        return findItem(onboarding->window()->contentItem(), QString::fromLatin1(name));
    }
    void shot(const QString& name) {
        QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
        // A picture that cannot be saved fails the test. Names are reused, so a new run replaces
        // the pictures of the last one.
        EXPECT_TRUE(onboarding->window()->grabWindow().save(QStringLiteral("/tmp/kit-shots/") + name + ".png"));
    }

    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    std::unique_ptr<OnboardingWindow> onboarding;
    // Set by showPrompt() and not owned here.
    UpdatePromptState* prompt = nullptr;
};

TEST_F(UpdatePromptView, EveryPhaseInBothLooks) {
    Defaults defaults(test::privateRoot() + QStringLiteral("/prompt-prefs.json"));
    // showPrompt() passes notes in every phase, so the 640 rows are exactly those whose phase
    // shows them. Installing keeps its primary button on screen although it takes no clicks.
    const struct {
        const char* name;
        Phase phase;
        int height;
        bool primary, ok;
    } phases[] = {
        {"checking", Phase::of(K::checking), 330, false, false},
        {"available", Phase::of(K::available), 640, true, false},
        {"downloading", Phase::downloading(0.5), 640, true, false},
        {"ready", Phase::of(K::ready), 330, true, false},
        {"installing", Phase::of(K::installing), 330, true, false},
        {"up-to-date", Phase::of(K::upToDate), 330, false, true},
        {"failed", Phase::failed(QStringLiteral("The download could not be verified.")), 330, false, true},
    };
    for (const char* scheme : {"light", "dark"}) {
        // The look is written before the Appearance is built on these defaults, so each pass
        // starts in its own look and never switches while a window is open.
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QString::fromLatin1(scheme));
        Appearance appearance(&defaults);
        for (const auto& p : phases) {
            SCOPED_TRACE(p.name);
            // The phase is passed as a copy, which leaves the table whole for the second look.
            showPrompt(p.phase, &appearance);
            EXPECT_EQ(onboarding->window()->width(), 460);
            EXPECT_EQ(onboarding->window()->height(), p.height);
            EXPECT_EQ(item("primaryButton")->isVisible(), p.primary);
            EXPECT_EQ(item("okButton")->isVisible(), p.ok);
            // This width belongs to the 0.5 in the table, the only row with a progress bar to
            // measure.
            if (p.phase.kind == K::downloading) EXPECT_EQ(item("primaryProgress")->width(), 48);
            shot(QStringLiteral("update-prompt-%1-%2").arg(QString::fromLatin1(p.name), QString::fromLatin1(scheme)));
            // The window holds a pointer to this pass's Appearance, so it has to go before that
            // object leaves its scope.
            onboarding.reset();
        }
    }
}

// The texts of every title on screen, the old one among them while it fades.
QStringList titlesOnScreen(QQuickItem* root) {
    QStringList texts;
    // A std::function, because the lambda has to call itself. Each item is visited before its
    // children, so the texts come out in the order of the item tree. An item under a hidden parent
    // counts as not visible and is left out.
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("promptTitleText") && item->isVisible()) {
            texts << item->property("text").toString();
        }
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(root);
    return texts;
}

// The box that carries a text's transition: the text's grandparent (the
// box draws its content in an inner item).
QQuickItem* transitionOf(QQuickItem* text) { return text->parentItem()->parentItem(); }

TEST_F(UpdatePromptView, ANewTitleBlurRisesInOverTheOldOneWhichFadesOut) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        // The setting belongs to a singleton that outlives each window, so both passes set it
        // explicitly, before the view is created.
        MotionSingleton::instance()->setReducedMotion(reduced);
        showPrompt(Phase::downloading(0.5));
        const QString downloading = QStringLiteral("A new version of Quillet is available");
        ASSERT_EQ(titlesOnScreen(onboarding->window()->contentItem()), QStringList{downloading});
        prompt->setPhase(Phase::of(K::ready));
        // After 80 ms the change is under way but not finished, the moment at which both titles
        // are on screen.
        test::advanceWindow(driver, onboarding->window(), 80);
        const QStringList mid = titlesOnScreen(onboarding->window()->contentItem());
        // The order matters as well as the texts: the old title comes first in the tree, and the
        // pieces picked by index below rely on that.
        ASSERT_EQ(mid, (QStringList{downloading, QStringLiteral("Quillet 1.1 is ready")}));
        // The old title only fades; the new one comes in low and blurred,
        // or under reduced motion by a plain fade as well.
        QList<QQuickItem*> pieces;
        // Gathers the items themselves and does not ask whether they are visible, so the count of
        // two also rules out a hidden third title.
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("promptTitleText")) pieces << item;
            for (QQuickItem* child : item->childItems()) visit(child);
        };
        visit(onboarding->window()->contentItem());
        ASSERT_EQ(pieces.size(), 2);
        QQuickItem* old = transitionOf(pieces[0]);
        QQuickItem* fresh = transitionOf(pieces[1]);
        // Strictly between 0 and 1: the old title has begun to fade and is not gone yet.
        EXPECT_GT(old->property("contentOpacity").toDouble(), 0);
        EXPECT_LT(old->property("contentOpacity").toDouble(), 1);
        EXPECT_EQ(old->property("offsetY").toDouble(), 0);
        EXPECT_LT(fresh->property("contentOpacity").toDouble(), 1);
        if (reduced) {
            EXPECT_EQ(fresh->property("offsetY").toDouble(), 0);
            EXPECT_EQ(fresh->property("blur").toDouble(), 0);
        } else {
            EXPECT_GT(fresh->property("offsetY").toDouble(), 0);
            EXPECT_GT(fresh->property("blur").toDouble(), 0);
        }
        shot(reduced ? QStringLiteral("update-prompt-title-change-reduced")
                     : QStringLiteral("update-prompt-title-change"));
        // One second is enough for the change to end, and the old title must then be off the
        // screen.
        test::advanceWindow(driver, onboarding->window(), 1000);
        EXPECT_EQ(titlesOnScreen(onboarding->window()->contentItem()), QStringList{QStringLiteral("Quillet 1.1 is ready")});
        onboarding.reset();
    }
}

TEST_F(UpdatePromptView, TheNotesLeaveWithTheBlurReplaceAlsoUnderReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionSingleton::instance()->setReducedMotion(reduced);
        showPrompt(Phase::downloading(0.5));
        // The pointer is kept through all the phase changes below: the area is hidden and shown
        // again, not created anew.
        QQuickItem* notes = item("promptNotesArea");
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(notes->isVisible());
        EXPECT_EQ(notes->property("contentScale").toDouble(), 1);
        prompt->setPhase(Phase::of(K::ready));
        test::advanceWindow(driver, onboarding->window(), 80);
        EXPECT_TRUE(notes->isVisible()) << "still leaving";
        // These checks have no branch for reduced motion, unlike those for the title: the notes
        // shrink and blur in both passes.
        EXPECT_LT(notes->property("contentScale").toDouble(), 1);
        EXPECT_GT(notes->property("blur").toDouble(), 0);
        test::advanceWindow(driver, onboarding->window(), 1000);
        EXPECT_FALSE(notes->isVisible());
        // Notes that come late grow back in the same way.
        prompt->setPhase(Phase::of(K::available));
        test::advanceWindow(driver, onboarding->window(), 80);
        EXPECT_TRUE(notes->isVisible());
        // Below 1 again at 80 ms and exactly 1 at the end, so the area grows back and does not
        // just appear.
        EXPECT_LT(notes->property("contentScale").toDouble(), 1);
        test::advanceWindow(driver, onboarding->window(), 1000);
        EXPECT_EQ(notes->property("contentScale").toDouble(), 1);
        onboarding.reset();
    }
}

TEST_F(UpdatePromptView, AScreenReaderHearsTheTitleAndEveryNoteButNotALeavingTitle) {
    // Accessibility is switched on before the window is built, so the view is created with it
    // active.
    QAccessible::setActive(true);
    showPrompt(Phase::of(K::available));
    const QStringList heard = test::heardTexts(onboarding->window());
    EXPECT_TRUE(heard.contains(QStringLiteral("A new version of Quillet is available"))) << heard.join('|').toStdString();
    // The pill with the two versions is heard as a sentence.
    EXPECT_TRUE(heard.contains(QStringLiteral("Update from 1.0 to 1.1"))) << heard.join('|').toStdString();
    // The notes as their words, without the markup they are drawn with.
    EXPECT_TRUE(heard.contains(QStringLiteral("Quick entry understands “next Friday”"))) << heard.join('|').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("The panel opens on the right screen"))) << heard.join('|').toStdString();

    // While a new title rises in over the old one, only the new one is heard.
    prompt->setPhase(Phase::of(K::ready));
    test::advanceWindow(driver, onboarding->window(), 80);
    // Makes sure the old title is still drawn at this moment. Without this, its absence from the
    // heard texts could just mean that it had already gone.
    ASSERT_EQ(titlesOnScreen(onboarding->window()->contentItem()).size(), 2);
    const QStringList during = test::heardTexts(onboarding->window());
    EXPECT_TRUE(during.contains(QStringLiteral("Quillet 1.1 is ready"))) << during.join('|').toStdString();
    EXPECT_FALSE(during.contains(QStringLiteral("A new version of Quillet is available"))) << during.join('|').toStdString();
    onboarding.reset();
    // The switch is global to the process, so it is turned back off once the window is gone.
    QAccessible::setActive(false);
}

}  // namespace
}  // namespace quillet
